/*
 * Turns the UI objects of an engine into a flat list of fills, pictures and glyph runs in screen
 * pixels. Build empties the list and sends each drawn object through AddObject, which adds its
 * image and then its label by way of AddLabel. CaptureClosing next records panels that have just
 * closed, using the same AddObject, and AddClosing replays those records fading and shrinking.
 * AddObject sets `current_`, whose clip, source and button state are copied into each command it
 * adds. Text layouts and the closing records live on between builds.
 */
#include "platform/render/UiDrawList.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Engine.hpp"
#include "platform/text/Utf8.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/ClosingPanels.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {

// Layouts unused for this many builds are dropped, so changing texts do not pile up.
constexpr int kLayoutKeptBuilds = 120;
// Below this opacity nothing is worth drawing.
constexpr float kInvisible = 0.002f;

glm::vec4 Rgba(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The clamp matters for factors above 1: a channel of 0.95 shaded by 1.1 would be 1.045 and stops
// at 1. Opacity is left alone.
glm::vec4 Shade(glm::vec4 c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f), std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Greys a colour out: most of its hue gone, a little darker, a little clearer.
glm::vec4 Dim(glm::vec4 c) {
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Opaque red (1, 0, 0) has a grey of 0.3, lifted to 0.37. A quarter of the red and three
    // quarters of that, darkened, give about (0.45, 0.24, 0.24), at opacity 0.75.
    const glm::vec3 mixed = glm::mix(glm::vec3(c), glm::vec3(grey * 0.9f + 0.1f), 0.75f) * 0.85f;
    return {mixed, c.a * 0.75f};
}

float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

Rect Offset(Rect r, glm::vec2 by) { return {r.min + by, r.max + by}; }
Rect ScaledAbout(Rect r, glm::vec2 centre, float scale) {
    return {centre + (r.min - centre) * scale, centre + (r.max - centre) * scale};
}

// How far `rotation` turns things in the screen's plane (radians, counter-
// clockwise): where it takes the x axis. Turns about the other axes leave a
// picture as it is; there is no perspective in the UI.
float TurnInPlane(const glm::quat& rotation) {
    if (rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) return 0.0f;
    const glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    // The x axis now points straight along the line of sight, where atan2 would have no meaningful
    // angle to give.
    if (std::abs(x.x) < 1e-6f && std::abs(x.y) < 1e-6f) return 0.0f;
    const float angle = std::atan2(x.y, x.x);
    // Rounding noise becomes an exact 0, which CarriedBy compares against to skip unturned
    // ancestors.
    return std::abs(angle) < 1e-6f ? 0.0f : angle;
}

float ScreenTurn(const Object& o) { return TurnInPlane(o.rotation()); }

// Screen y points down: a counter-clockwise turn of `d` by `angle`.
glm::vec2 Turned(glm::vec2 d, float angle) {
    // A quarter turn takes (1, 0) to (0, -1), which is up on the screen.
    const float c = std::cos(angle), s = std::sin(angle);
    return {d.x * c + d.y * s, -d.x * s + d.y * c};
}

// How far turned ancestors carry the object: the centre of its rectangle
// turned about the centre of each turned ancestor's, the nearest first (a
// light on a spinning wheel goes round with it).
glm::vec2 CarriedBy(const Object& o, glm::vec2 screen, glm::vec2 centre) {
    // Each ancestor adds just its local rotation, as the walk goes on to apply the outer ones;
    // world rotations would count those again. A centre 100 pixels right of a parent turned by 90
    // degrees ends 100 pixels above it, so the result is (-100, -100).
    glm::vec2 p = centre;
    for (const Object* a = o.parent(); a != nullptr; a = a->parent()) {
        const float turn = TurnInPlane(a->localRotation);
        if (turn == 0.0f) continue;
        const glm::vec2 pivot = ui_layout::ScreenRect(*a, screen).centre();
        p = pivot + Turned(p - pivot, turn);
    }
    return p - centre;
}

// The height of the darker lip a raised button stands on, in pixels.
float LipOf(Rect r, float uiScale) { return std::clamp(r.size().y * 0.06f, 3.0f * uiScale, 9.0f * uiScale); }

// The order decides: a button that cannot be used is Dimmed even while held, and a held one is
// Pressed even under the pointer.
ButtonState StateOf(const Object* button, const UiPointer& pointer) {
    if (!button) return ButtonState::Normal;
    if (!ui::IsInteractable(*button)) return ButtonState::Dimmed;
    if (pointer.pressed == button) return ButtonState::Pressed;
    if (pointer.hovered == button) return ButtonState::Hovered;
    return ButtonState::Normal;
}

// The viewports of the scroll views above the object, intersected.
std::optional<Rect> ClipOf(const Object& o, glm::vec2 screen) {
    // Starts at the parent, so a scroll view does not clip its own object. Without an enabled
    // scroll view above, the result is empty and nothing is clipped.
    std::optional<Rect> clip;
    for (const Object* p = o.parent(); p; p = p->parent())
        if (const auto* scroll = p->GetComponent<ScrollView>(); scroll && scroll->enabled()) {
            const Rect view = ui_layout::ScreenRect(*p, screen);
            // Keeps the larger minimum and the smaller maximum: views spanning 0 to 100 and 50 to
            // 200 leave 50 to 100.
            clip = clip ? Rect{glm::max(clip->min, view.min), glm::min(clip->max, view.max)} : view;
        }
    return clip;
}

} // namespace

// The returned list is the builder's own and is overwritten by the next call.
const UiDrawList& UiDrawListBuilder::Build(const Engine& engine, glm::vec2 screen, const UiPointer& pointer,
                                           UiPictures& pictures) {
    ++build_;
    // AddObject needs the engine for the press animation, so it is set before the walk, as is the
    // screen size.
    engine_ = &engine;
    list_.screen = screen;
    list_.commands.clear();
    ui_layout::ForEachDrawn(engine, [&](const Object& o) { AddObject(o, pointer, pictures); });
    // Captured before replaying, so that a panel closed since the last build already shows its
    // afterimage in this one.
    CaptureClosing(engine, pictures);
    AddClosing(engine);
    // A layout last used in build 10 survives through build 130 and goes in build 131.
    std::erase_if(layouts_, [this](const auto& entry) { return build_ - entry.second.lastBuild > kLayoutKeptBuilds; });
    return list_;
}

// Returns a cached layout or makes one. Callers share ownership, so a glyph run stays valid after
// the cache drops its entry.
std::shared_ptr<const TextLayoutResult> UiDrawListBuilder::Layout(const std::string& text, glm::vec2 size, float fontPx,
                                                                  TextAlign align, bool bold) {
    // Sizes are keyed to whole pixels and fonts to eighths, so that a rectangle
    // moving by a fraction of a pixel keeps its layout.
    const LayoutKey key{text, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                        static_cast<int>(std::lround(fontPx * 8.0f)), static_cast<int>(align), bold};
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        TextBox box;
        // Laid out at the rounded size from the key, so requests sharing an entry agree on the
        // box. The font size is that of the first request: 12.0 and 12.05 both key to 96.
        box.size = {static_cast<float>(std::get<1>(key)), static_cast<float>(std::get<2>(key))};
        box.fontPx = fontPx;
        box.align = align;
        auto laid = std::make_shared<const TextLayoutResult>(
            LayoutText(DecodeUtf8(text), box, styles_.Metrics(bold), styles_.Measure(bold)));
        it = layouts_.emplace(key, CachedLayout{std::move(laid), build_}).first;
    }
    // Marks hits as well as new entries, or a text drawn in each build would still be dropped and
    // laid out anew.
    it->second.lastBuild = build_;
    return it->second.layout;
}

// Adds nothing for an empty, disabled or all but invisible label, or for a font under one pixel.
void UiDrawListBuilder::AddLabel(const Object& o, Rect rect, float opacity, bool dimmed, float uiScale) {
    const auto* label = o.GetComponent<Label>();
    if (!label || !label->enabled() || label->text.empty()) return;
    glm::vec4 color = Rgba(label->color, opacity);
    if (dimmed) color = Dim(color);
    if (color.a <= kInvisible) return;
    const float fontPx = label->fontSize * uiScale;
    if (fontPx < 1.0f) return;
    auto laid = Layout(label->text, rect.size(), fontPx, label->alignment, label->bold);
    // The size comes from the finished layout, so the shadow fits the glyphs actually placed.
    const float usedPx = laid->fontPx;
    const auto add = [&](UiGlyphRun run) {
        current_.shape = std::move(run);
        list_.commands.push_back(current_);
    };
    // Light text gets a soft dark shadow so that it reads over pictures and the table.
    if (Luminance(label->color) > 0.55f) {
        // Added before the text so as to lie beneath it. At 40 pixels it drops by 2; its opacity
        // follows the text's and fades with it.
        const glm::vec2 drop{0.0f, std::max(1.0f, usedPx * 0.05f)};
        add({Offset(rect, drop), laid, label->bold, {0.05f, 0.03f, 0.02f, color.a * 0.55f}, std::max(1.5f, usedPx * 0.08f)});
    }
    add({rect, std::move(laid), label->bold, color, 0.0f});
}

// Keeps one afterimage for each closing panel. New ones are made by drawing the hidden panel into
// the live list and then moving the commands out.
void UiDrawListBuilder::CaptureClosing(const Engine& engine, UiPictures& pictures) {
    const auto& closing = ui::ClosingOf(engine).Current(engine);
    // The closing time is part of the match: a panel reopened and closed again gets a fresh
    // picture rather than the old one.
    std::erase_if(afterimages_, [&](const Afterimage& a) {
        return std::none_of(closing.begin(), closing.end(), [&](const ui::ClosingPanels::Closing& c) {
            return c.panel == a.panel && c.closedAt == a.closedAt;
        });
    });
    for (const ui::ClosingPanels::Closing& c : closing) {
        const bool known = std::any_of(afterimages_.begin(), afterimages_.end(), [&](const Afterimage& a) {
            return a.panel == c.panel && a.closedAt == c.closedAt;
        });
        if (known) continue;
        // The panel as it stands at the first frame drawn since it was hidden
        // (the frame it closed, in a running game), its objects in drawing
        // order, its controls in their plain look.
        std::set<const Object*> windowPart;
        // The root is let through although it is no longer active, since being hidden is what
        // brought it here; inactive children are left out. The lambda receives itself as `self` in
        // order to recurse.
        const auto walk = [&](const Object& o, bool root, auto& self) -> void {
            if ((!root && !o.activeSelf()) || o.destroyed()) return;
            AddObject(o, UiPointer{}, pictures);
            for (const auto& child : o.children()) self(*child, false, self);
        };
        if (c.window) {
            // Gathers the window and all beneath it, so that its commands can be told from those
            // of the rest of the panel.
            std::vector<const Object*> stack{c.window};
            while (!stack.empty()) {
                const Object* o = stack.back();
                stack.pop_back();
                windowPart.insert(o);
                for (const auto& child : o->children()) stack.push_back(child.get());
            }
        }
        const std::size_t from = list_.commands.size();
        // Makes AddObject ignore pressing, hovering and dimming, which would otherwise be frozen
        // into the afterimage.
        plain_ = true;
        walk(*c.panel, true, walk);
        plain_ = false;
        // Without a window the centre stays mid-screen, but then no command is marked as shrinking
        // either.
        Afterimage image{c.panel, c.closedAt, {}, {}, list_.screen * 0.5f};
        if (c.window) image.centre = ui_layout::ScreenRect(*c.window, list_.screen).centre();
        for (std::size_t i = from; i < list_.commands.size(); ++i) {
            UiDrawCommand kept = list_.commands[i];
            // Must look at the source before it is cleared below. `inWindow` runs parallel to
            // `commands`, one entry for each.
            image.inWindow.push_back(windowPart.contains(kept.source));
            // The afterimage is kept between builds, so it holds no pointers to the objects it was
            // drawn from.
            kept.source = nullptr;
            kept.button = nullptr;
            image.commands.push_back(std::move(kept));
        }
        // Takes the panel's commands back out of the live list; AddClosing adds them again with
        // the fade applied.
        list_.commands.resize(from);
        afterimages_.push_back(std::move(image));
    }
}

// Replays the afterimages after all live objects. Commands in the window fade and shrink; the
// others in the panel just fade.
void UiDrawListBuilder::AddClosing(const Engine& engine) {
    for (const ui::ClosingPanels::Closing& c : ui::ClosingOf(engine).Current(engine)) {
        auto it = std::find_if(afterimages_.begin(), afterimages_.end(), [&](const Afterimage& a) {
            return a.panel == c.panel && a.closedAt == c.closedAt;
        });
        if (it == afterimages_.end()) continue;
        const auto gone = static_cast<float>(ease::OutCubic(ui::ClosingPanels::Progress(engine, c)));
        const float keep = 1.0f - gone;
        if (keep <= kInvisible) continue;
        // Runs from 1 to the end scale: with an end scale of 0.9 and half the way gone, it is 1 -
        // 0.1 * 0.5 = 0.95.
        const float scale = 1.0f - (1.0f - c.endScale) * gone;
        for (std::size_t i = 0; i < it->commands.size(); ++i) {
            // Works on a copy, so each build scales and fades the original afterimage instead of
            // compounding the last result.
            UiDrawCommand command = it->commands[i];
            const bool shrinks = it->inWindow[i];
            const auto place = [&](Rect& r) {
                if (shrinks) r = ScaledAbout(r, it->centre, scale);
            };
            std::visit(
                [&](auto& shape) {
                    using Shape = std::decay_t<decltype(shape)>;
                    if constexpr (std::is_same_v<Shape, UiGlyphRun>) {
                        // Glyphs keep their laid-out size: the box moves with its window.
                        if (shrinks) {
                            const glm::vec2 centre = shape.box.centre();
                            // A text centred 100 pixels right of the window's centre moves 10
                            // pixels left at a scale of 0.9.
                            shape.box = Offset(shape.box, it->centre + (centre - it->centre) * scale - centre);
                        }
                        shape.color.a *= keep;
                    } else if constexpr (std::is_same_v<Shape, UiPicture>) {
                        place(shape.rect);
                        shape.tint.a *= keep;
                    } else {
                        place(shape.rect);
                        shape.top.a *= keep;
                        shape.bottom.a *= keep;
                    }
                },
                command.shape);
            // The clip shrinks with its contents, so the same part of a scrolled list stays
            // visible.
            if (command.clip) place(*command.clip);
            list_.commands.push_back(std::move(command));
        }
    }
}

// Places the object first (layout, turned ancestors, press), then adds its image and its label, so
// the label lies on top.
void UiDrawListBuilder::AddObject(const Object& o, const UiPointer& pointer, UiPictures& pictures) {
    const glm::vec2 screen = list_.screen;
    float uiScale = ui_layout::Scale(screen);
    Rect rect = ui_layout::ScreenRect(o, screen);
    rect = Offset(rect, CarriedBy(o, screen, rect.centre()));
    const float group = ui_layout::GroupAlpha(o);
    // Leaves before `current_` is set, so a faded-out group adds no commands at all.
    if (group <= kInvisible) return;

    const Object* buttonObject = ui::ButtonOf(const_cast<Object*>(&o));
    const ButtonState state = plain_ ? ButtonState::Normal : StateOf(buttonObject, pointer);
    // A held button and all it holds are drawn a little smaller, and spring back once let go.
    if (buttonObject && !plain_) {
        const float press = ui::PressScale(*engine_, *buttonObject, state == ButtonState::Pressed);
        if (press != 1.0f) {
            // Scaled about the button's centre, not the object's own, so that a button's parts
            // draw together as one piece.
            Rect whole = ui_layout::ScreenRect(*buttonObject, screen);
            whole = Offset(whole, CarriedBy(*buttonObject, screen, whole.centre()));
            rect = ScaledAbout(rect, whole.centre(), press);
            // Radii, shadows and font sizes are multiplied by `uiScale`, so they shrink along with
            // the rectangle.
            uiScale *= press;
        }
    }
    // Sets what this object's commands share. It must come before `fill` and AddLabel, which
    // replace just the shape and append a copy.
    current_ = {UiFill{}, ClipOf(o, screen), &o, buttonObject, state};
    const bool dimmed = state == ButtonState::Dimmed;
    const bool pressed = state == ButtonState::Pressed;
    const Image* buttonFace = buttonObject ? buttonObject->GetComponent<Image>() : nullptr;
    // A button whose enabled image has no sprite gets the raised look with a lip; with a sprite it
    // is drawn flat.
    const bool raised = buttonFace && buttonFace->enabled() && !buttonFace->sprite;
    // A pressed raised button sinks onto its lip, and what it holds moves with it.
    if (raised && pressed) rect = Offset(rect, {0.0f, LipOf(ui_layout::ScreenRect(*buttonObject, screen), uiScale) * 0.7f});

    const auto fill = [&](Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float blur) {
        // Drops empty rectangles, such as the bevel line of a button narrower than its corners
        // allow.
        if (r.size().x <= 0.0f || r.size().y <= 0.0f) return;
        current_.shape = UiFill{r, top, bottom, radius, blur};
        list_.commands.push_back(current_);
    };
    if (const auto* image = o.GetComponent<Image>(); image && image->enabled()) {
        const float opacity = group * image->crossFadeAlpha();
        glm::vec4 color = Rgba(image->color, opacity);
        // Hover and press shading and image dimming touch just the button's own image; other
        // images inside keep their colour, while labels inside are dimmed too.
        const bool isButton = buttonObject == &o;
        if (isButton && dimmed) color = Dim(color);
        if (isButton && state == ButtonState::Hovered) color = Shade(color, 1.07f);
        if (isButton && pressed) color = Shade(color, 0.93f);
        const float radius = image->cornerRadius * uiScale;
        const glm::ivec2 pictureSize = image->sprite ? pictures.SizeOf(*image->sprite) : glm::ivec2(0);
        // A sprite whose size comes back as zero is drawn as a plain fill.
        const bool hasPicture = pictureSize.x > 0 && pictureSize.y > 0;
        const bool fullScreen = rect.size().x >= screen.x * 0.9f && rect.size().y >= screen.y * 0.9f;

        if (color.a > kInvisible) {
            if (isButton && raised) {
                // Measured as for the sinking above, from the unpressed layout. A button 100
                // pixels tall at scale 1 gets 6; one 30 tall gets the minimum of 3.
                const float lip = LipOf(ui_layout::ScreenRect(o, screen), uiScale);
                // Undoes the sinking, so the shadow and lip stay put while the face moves down
                // over them.
                const Rect rest = pressed ? Offset(rect, {0.0f, -lip * 0.7f}) : rect;
                const glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.3f * color.a};
                // Added from back to front: shadow, lip, face, shine.
                fill(Offset(rest, {0.0f, lip + 5.0f * uiScale}), shadow, shadow, radius, 12.0f * uiScale);
                const glm::vec4 lipColor = Shade(color, 0.66f);
                fill(Offset(rest, {0.0f, lip}), lipColor, lipColor, radius, 0.0f);
                fill(rect, Shade(color, 1.1f), Shade(color, 0.93f), radius, 0.0f);
                // A faint light line along the top edge reads as a bevel.
                const glm::vec4 shine{1.0f, 1.0f, 1.0f, 0.16f * color.a};
                fill({rect.min + glm::vec2(radius * 0.6f, 2.0f * uiScale), {rect.max.x - radius * 0.6f, rect.min.y + 4.0f * uiScale}},
                     shine, shine, 2.0f * uiScale, 0.0f);
            } else {
                // Square images that are not buttons lie flat, and one covering nine tenths of
                // both screen sides gets no shadow.
                if (!fullScreen && (radius > 0.0f || isButton)) {
                    const glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.22f * color.a};
                    fill(Offset(rect, {0.0f, 4.0f * uiScale}), shadow, shadow, radius, 10.0f * uiScale);
                }
                if (hasPicture) {
                    Rect shown = rect;
                    if (image->preserveAspect) {
                        const float aspect = static_cast<float>(pictureSize.x) / static_cast<float>(pictureSize.y);
                        glm::vec2 size = rect.size();
                        // Shrinks the side that is too long and centres the rest: a square picture
                        // in a 200 × 100 rectangle is shown at 100 × 100.
                        if (size.x / size.y > aspect) size.x = size.y * aspect;
                        else size.y = size.x / aspect;
                        shown = {rect.centre() - size * 0.5f, rect.centre() + size * 0.5f};
                    }
                    current_.shape = UiPicture{shown, image->sprite, glm::vec2(0.0f), glm::vec2(1.0f), color, radius,
                                               ScreenTurn(o)};
                    list_.commands.push_back(current_);
                } else if (fullScreen) {
                    // A full-screen backdrop gets a gentle light from above.
                    fill(rect, Shade(color, 1.14f), Shade(color, 0.86f), radius, 0.0f);
                } else {
                    fill(rect, color, color, radius, 0.0f);
                }
            }
        }
    }
    // Runs even when the image is invisible or absent. It takes the group's opacity without the
    // image's cross-fade, so the text stays while the image fades.
    AddLabel(o, rect, group, dimmed, uiScale);
}

} // namespace ff
