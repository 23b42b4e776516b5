#include "platform/render/FrameDamage.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <glm/common.hpp>

namespace ff {

namespace {

bool IsEmpty(Rect r) { return r.max.x <= r.min.x || r.max.y <= r.min.y; }

Rect Grow(Rect r, float by) { return {r.min - by, r.max + by}; }

Rect Intersect(Rect a, Rect b) {
    const Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    return IsEmpty(r) ? Rect{} : r;
}

Rect Union(Rect a, Rect b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// A glyph reaches at most this many font sizes from its pen on the baseline
// in any direction (a wide CJK glyph is one, a capital with an accent rises
// about as far, and the distance field's margin adds a fifth).
constexpr float kGlyphReach = 1.5f;

Rect ShapeBounds(const UiDrawCommand& c) {
    if (const auto* fill = std::get_if<UiFill>(&c.shape)) {
        if (IsEmpty(fill->rect)) return {};
        // One pixel of anti-aliased edge; a shadow fades out over its blur.
        return Grow(fill->rect, std::max(fill->blur, 1.0f) + 1.0f);
    }
    if (const auto* picture = std::get_if<UiPicture>(&c.shape)) {
        if (IsEmpty(picture->rect)) return {};
        // A turned picture reaches as far as its turned corners.
        const glm::vec2 half = picture->rect.size() * 0.5f;
        const float c = std::abs(std::cos(picture->angle)), s = std::abs(std::sin(picture->angle));
        const glm::vec2 reach{c * half.x + s * half.y, s * half.x + c * half.y};
        const glm::vec2 centre = picture->rect.centre();
        return Grow({centre - reach, centre + reach}, 2.0f);
    }
    const auto& run = std::get<UiGlyphRun>(c.shape);
    if (run.layout->glyphs.empty()) return {};
    glm::vec2 lo = run.layout->glyphs.front().pen, hi = lo;
    for (const LaidGlyph& g : run.layout->glyphs) {
        lo = glm::min(lo, g.pen);
        hi = glm::max(hi, g.pen);
    }
    return Grow({run.box.min + lo, run.box.min + hi}, run.layout->fontPx * kGlyphReach + run.blur + 1.0f);
}

} // namespace

Rect CommandBounds(const UiDrawCommand& command) {
    const Rect shape = ShapeBounds(command);
    if (IsEmpty(shape)) return {};
    return command.clip ? Intersect(shape, Grow(*command.clip, 1.0f)) : shape;
}

Rect DamagedArea(const UiDrawList& before, const UiDrawList& after) {
    const Rect screen{glm::vec2(0.0f), after.screen};
    if (before.screen != after.screen || before.commands.size() != after.commands.size()) return screen;
    Rect damage;
    for (std::size_t i = 0; i < after.commands.size(); ++i) {
        const UiDrawCommand& was = before.commands[i];
        const UiDrawCommand& is = after.commands[i];
        // The object and button a command came from do not show.
        if (was.shape == is.shape && was.clip == is.clip) continue;
        damage = Union(damage, Union(CommandBounds(was), CommandBounds(is)));
    }
    if (IsEmpty(damage)) return {};
    damage = Intersect({glm::floor(damage.min), glm::ceil(damage.max)}, screen);
    return damage;
}

std::size_t FirstChangedCommand(const UiDrawList& before, const UiDrawList& after) {
    if (before.screen != after.screen || before.commands.size() != after.commands.size()) return 0;
    for (std::size_t i = 0; i < after.commands.size(); ++i) {
        const UiDrawCommand& was = before.commands[i];
        const UiDrawCommand& is = after.commands[i];
        if (!(was.shape == is.shape && was.clip == is.clip)) return i;
    }
    return after.commands.size();
}

} // namespace ff
