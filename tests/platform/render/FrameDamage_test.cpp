// The rectangle a frame must redraw over the last one kept: every change, as
// it was and as it is, and nothing when nothing changed.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/FrameDamage.hpp"

namespace ff {
namespace {

// Compares pairs of hand-made draw lists and checks the rectangle DamagedArea returns for them.
// Small helpers build fills, glyph runs and lists on one screen size, and Holds and Empty judge
// the result. The expected areas are bounds to be covered or left out, not exact rectangles, so
// the damage may be somewhat larger than the change.
constexpr glm::vec2 kScreen{1280.0f, 720.0f};

UiDrawCommand Fill(Rect r, float blur = 0.0f) {
    UiFill f;
    f.rect = r;
    f.blur = blur;
    UiDrawCommand c;
    c.shape = f;
    return c;
}

// Makes a run of identical glyphs at the given pens, without a font or a real layout pass; the
// pens count from the corner of the box.
UiDrawCommand Text(Rect box, float fontPx, std::vector<glm::vec2> pens) {
    auto layout = std::make_shared<TextLayoutResult>();
    layout->fontPx = fontPx;
    for (const glm::vec2 p : pens) layout->glyphs.push_back({U'x', p});
    UiGlyphRun run;
    run.box = box;
    run.layout = layout;
    UiDrawCommand c;
    c.shape = run;
    return c;
}

UiDrawList List(std::vector<UiDrawCommand> commands) {
    UiDrawList l;
    l.screen = kScreen;
    l.commands = std::move(commands);
    return l;
}

// Shared edges count as inside, so a rectangle holds itself.
bool Holds(Rect outer, Rect inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}
bool Empty(Rect r) { return r.max.x <= r.min.x || r.max.y <= r.min.y; }

const Rect kBackdrop{{0.0f, 0.0f}, kScreen};

TEST(FrameDamage, EqualListsDamageNothing) {
    const UiDrawList a = List({Fill(kBackdrop), Fill({{100, 100}, {200, 150}})});
    EXPECT_TRUE(Empty(DamagedArea(a, a)));
}

TEST(FrameDamage, ChangesAreCoveredAsTheyWereAndAsTheyAre) {
    struct Case {
        const char* name;
        UiDrawCommand was, is;
        Rect mustHold;  // what either frame draws of the changed command
        Rect mustSpare; // far away: untouched
    };
    UiDrawCommand faded = Fill({{100, 100}, {200, 150}});
    std::get<UiFill>(faded.shape).top.a = 0.9f;
    UiDrawCommand clipped = Fill({{100, 100}, {200, 150}});
    clipped.clip = Rect{{100, 100}, {150, 150}};
    // Blur of 12 widens 100 to 88, 200 to 212 and 151 to 163. The incoming clip must still damage
    // the full old width, or the part it uncovers would keep stale pixels. The added glyph stands
    // at 100 + 24, 300 + 30; its area reaches one font size right to 144 and up to 310.
    const Case cases[] = {
        {"a button fades", Fill({{100, 100}, {200, 150}}), faded, {{99, 99}, {201, 151}}, {{600, 400}, {700, 500}}},
        {"a panel moves", Fill({{100, 100}, {200, 150}}), Fill({{300, 100}, {400, 150}}), {{99, 99}, {401, 151}},
         {{600, 400}, {700, 500}}},
        {"a shadow's blur reaches out", Fill({{100, 100}, {200, 150}}, 12.0f), Fill({{100, 100}, {200, 151}}, 12.0f),
         {{88, 88}, {212, 163}}, {{600, 400}, {700, 500}}},
        {"a clip comes in", Fill({{100, 100}, {200, 150}}), clipped, {{99, 99}, {201, 151}}, {{600, 400}, {700, 500}}},
        {"a text changes", Text({{100, 300}, {300, 340}}, 20.0f, {{0, 30}, {12, 30}}),
         Text({{100, 300}, {300, 340}}, 20.0f, {{0, 30}, {12, 30}, {24, 30}}), {{100, 310}, {144, 334}},
         {{600, 400}, {700, 500}}},
    };
    for (const Case& c : cases) {
        // The unchanged fills before and after the changed one must add nothing: if the backdrop
        // counted, the damage would hold the spared area too.
        const Rect damage = DamagedArea(List({Fill(kBackdrop), c.was, Fill({{600, 600}, {610, 610}})}),
                                        List({Fill(kBackdrop), c.is, Fill({{600, 600}, {610, 610}})}));
        EXPECT_TRUE(Holds(damage, c.mustHold)) << c.name;
        EXPECT_FALSE(Holds(damage, c.mustSpare)) << c.name;
        EXPECT_EQ(damage.min, glm::floor(damage.min)) << c.name << ": whole pixels";
        EXPECT_EQ(damage.max, glm::floor(damage.max)) << c.name << ": whole pixels";
    }
}

// One more command, though it covers a single pixel, or another screen size is enough to redraw
// everything; after a resize that means the new size.
TEST(FrameDamage, ListsThatDoNotMatchUpDamageTheWholeScreen) {
    const UiDrawList a = List({Fill(kBackdrop), Fill({{100, 100}, {200, 150}})});
    const UiDrawList more = List({Fill(kBackdrop), Fill({{100, 100}, {200, 150}}), Fill({{5, 5}, {6, 6}})});
    UiDrawList resized = a;
    resized.screen = {1920.0f, 1080.0f};
    EXPECT_TRUE(Holds(DamagedArea(a, more), kBackdrop));
    EXPECT_TRUE(Holds(DamagedArea(a, resized), Rect{{0, 0}, {1920, 1080}}));
}

// The blurred fill reaches from -80 to about 50, so the damage has to be cut at the screen's
// corner and still keep the part that shows.
TEST(FrameDamage, DamageStaysOnScreen) {
    const Rect damage = DamagedArea(List({Fill({{-50, -50}, {20, 20}}, 30.0f)}), List({Fill({{-50, -50}, {20, 21}}, 30.0f)}));
    EXPECT_TRUE(Holds(kBackdrop, damage));
    EXPECT_FALSE(Empty(damage));
}

} // namespace
} // namespace ff
