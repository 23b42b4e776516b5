// The 2D UI: layout on the reference canvas, hit tests, taps on buttons,
// scroll drags and image fades.
#include "platform/ui/Button.hpp"
#include "platform/ui/ClickFeedback.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/ui/UiInput.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ff {
namespace {

// One frame at 60 frames a second. The fade and spring tests turn frame counts into seconds with
// it: 30 ticks are half a second.
constexpr double kFrame = 1.0 / 60.0;

// The four edges are compared one by one, so a failure names the edge that is off. Callers pass
// 0.01 where the scale is a fraction such as 390/1080 and rounding errors grow with the size of
// the coordinates.
void ExpectRectNear(const Rect& actual, glm::vec2 min, glm::vec2 max, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, min.x, tolerance);
    EXPECT_NEAR(actual.min.y, min.y, tolerance);
    EXPECT_NEAR(actual.max.x, max.x, tolerance);
    EXPECT_NEAR(actual.max.y, max.y, tolerance);
}

// A canvas with helpers to place boxes on it and tap the screen.
class UiTest : public ::testing::Test {
protected:
    // The shared canvas exists before a test body runs, so a canvas made in the test comes later
    // in the hierarchy.
    UiTest() { canvas = MakeCanvas("Canvas"); }

    // The canvas object gets no parent. Sort order 0 is the default, and equal orders fall back on
    // the order in the hierarchy.
    Object* MakeCanvas(const std::string& name, int sortOrder = 0) {
        Object* c = engine.CreateObject(name);
        c->AddComponent<Canvas>()->sortOrder = sortOrder;
        return c;
    }
    // A box at a fixed place in canvas units, with an image unless told otherwise.
    Object* Box(const std::string& name, Object* parent, glm::vec2 topLeft, glm::vec2 size, bool image = true) {
        Object* o = engine.CreateObject(name, parent);
        // The place is relative to the parent: a box at (50, 50) inside one at (100, 100) starts
        // at (150, 150) on the canvas.
        o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
        // The image is what a tap can hit. A box made without one lets taps through to whatever
        // lies behind it.
        if (image) o->AddComponent<Image>();
        return o;
    }
    // Fills its parent and carries an image, so it also catches taps meant for anything drawn
    // before it.
    Object* FullScreenPanel(const std::string& name, Object* parent) {
        Object* o = engine.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Stretch();
        o->AddComponent<Image>();
        return o;
    }
    Object* ButtonBox(const std::string& name, Object* parent, glm::vec2 topLeft, glm::vec2 size) {
        Object* o = Box(name, parent, topLeft, size);
        // The name is captured by value because the parameter is gone by the time a click runs the
        // listener.
        o->AddComponent<Button>()->AddListener([this, name] { clicks.push_back(name); });
        return o;
    }
    // In screen pixels for the engine's current screen size, so a centre taken before a change of
    // screenSize must not be used after it.
    glm::vec2 CentreOf(const Object& o) const { return ui_layout::ScreenRect(o, engine.screenSize).centre(); }

    // Press, Move and Release only queue an event. Nothing reacts until the next Tick, which lets
    // a test put several events into one frame or spread them over many.
    void Press(glm::vec2 at, int id = 0) { engine.input().Push({InputEvent::Type::TouchDown, id, at, Key::Back}); }
    void Move(glm::vec2 to, int id = 0) { engine.input().Push({InputEvent::Type::TouchMove, id, to, Key::Back}); }
    void Release(glm::vec2 at, int id = 0) { engine.input().Push({InputEvent::Type::TouchUp, id, at, Key::Back}); }
    // Press and release arrive in the same frame, the shortest tap possible, and the tick that
    // handles them is included.
    void Tap(glm::vec2 at) {
        Press(at);
        Release(at);
        engine.Tick(kFrame);
    }

    // The tests that leave screenSize alone count on one canvas unit being one pixel, as on a 1920
    // by 1080 screen.
    Engine engine;
    Object* canvas = nullptr;
    // Names of the clicked buttons in the order of their clicks. It is not emptied between taps,
    // so tests compare the whole history or clear it first.
    std::vector<std::string> clicks;
};

// --- layout ---------------------------------------------------------------------

TEST_F(UiTest, LayoutFromAnchorsPivotAndSizeScalesWithTheScreen) {
    struct Case {
        const char* what;
        // The size is the span between the anchors plus sizeDelta, and the pivot point of the box
        // lands on the anchor point plus anchoredPosition. For the bottom-right case the anchor is
        // (1920, 1080), moved by -20 to (1900, 1060); with pivot (1, 1) that is the maximum, and
        // 100 by 50 back from it gives (1800, 1010).
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 min, max; // canvas units
    };
    // In the stretched case the anchors span all 1920 units, so a sizeDelta of -20 leaves 1900,
    // centred: 10 to 1910. The y axis points down, which is why -40 moves the box up from 490 to
    // 450.
    const Case cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 80}, {100, 50}, {300, 130}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {910, 490}, {1010, 590}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {100, 100}, {940, 450}, {1040, 550}},
        {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}, {1800, 1010}, {1900, 1060}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {1910, 1070}},
        {"top strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0}, {1920, 120}},
        {"pivot at the right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {200, 100}, {760, 490}, {960, 590}},
    };
    // One box serves all cases. Each case sets all five layout fields, so nothing is left over
    // from the case before.
    Object* box = engine.CreateObject("box", canvas);
    auto* rt = box->AddComponent<RectTransform>();
    for (glm::vec2 screen : {glm::vec2(1920, 1080), glm::vec2(1280, 720)}) {
        engine.screenSize = screen;
        // The width alone gives the scale here because both screens are 16:9.
        const float scale = screen.x / 1920.0f;
        EXPECT_FLOAT_EQ(ui_layout::Scale(screen), scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " at " << screen.x << "x" << screen.y);
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.anchoredPosition;
            rt->sizeDelta = c.sizeDelta;
            // The canvas rectangle must be the same on both screens; only the screen rectangle
            // follows the scale.
            ExpectRectNear(ui_layout::CanvasRect(*box, screen), c.min, c.max);
            ExpectRectNear(ui_layout::ScreenRect(*box, screen), c.min * scale, c.max * scale);
        }
    }
}

TEST_F(UiTest, NestedRectanglesAreRelativeToTheirParent) {
    Object* panel = Box("panel", canvas, {100, 100}, {800, 600});
    Object* inner = engine.CreateObject("inner", panel);
    // An inset of 50 on each side of the panel, which spans (100, 100) to (900, 700), gives (150,
    // 150) to (850, 650).
    inner->AddComponent<RectTransform>()->Stretch(50);
    Object* corner = engine.CreateObject("corner", inner);
    auto* rt = corner->AddComponent<RectTransform>();
    // Anchors and pivot at (1, 0) pin the box's top-right corner to that of its parent, (850,
    // 150). It grows left by 40 and down by 30.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
    rt->sizeDelta = {40, 30};
    Object* plain = engine.CreateObject("plain", inner); // no RectTransform: fills its parent

    ExpectRectNear(ui_layout::CanvasRect(*inner, engine.screenSize), {150, 150}, {850, 650});
    ExpectRectNear(ui_layout::CanvasRect(*corner, engine.screenSize), {810, 150}, {850, 180});
    ExpectRectNear(ui_layout::CanvasRect(*plain, engine.screenSize), {150, 150}, {850, 650});
}

// Screens of another shape than 16:9: the reference area sits in the middle as
// the safe area, where panels and buttons stay; full-screen images reach the
// screen's edges, and a tap where a button is drawn presses it.
TEST_F(UiTest, OtherScreenShapesKeepTheUiInTheSafeAreaAndBackgroundsCoverTheScreen) {
    Object* background = FullScreenPanel("background", canvas);
    Object* veil = FullScreenPanel("veil", background); // a dimming veil inside the background
    // The group tests that covering the safe area is not enough to be spread over the screen: that
    // also takes an image.
    Object* group = engine.CreateObject("group", background); // a stretched container, no image
    group->AddComponent<RectTransform>()->Stretch();
    Object* corner = ButtonBox("corner", group, {0, 0}, {200, 100}); // pinned to the top-left
    Object* edge = engine.CreateObject("edge", background);       // pinned to the bottom-right
    auto* rt = edge->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {300, 120};
    edge->AddComponent<Image>();
    edge->AddComponent<Button>()->AddListener([this] { clicks.push_back("edge"); });
    struct Case {
        glm::vec2 screen;
        float scale;
        // Where the 1920 by 1080 area starts when it is centred on the surface, which is the whole
        // screen measured in canvas units.
        glm::vec2 safeMin; // canvas units
        glm::vec2 surface; // canvas units
    };
    // The scale is the smaller of width / 1920 and height / 1080, so the reference area fits
    // whole. For 844 by 390 it is 390 / 1080, about 0.361; the surface is then about 2337 units
    // wide, leaving some 209 on either side. For 1024 by 768 the width decides, the surface is
    // 1440 tall and 180 units stay free above and below.
    const Case cases[] = {
        {{1920, 1080}, 1.0f, {0, 0}, {1920, 1080}},
        {{844, 390}, 390.0f / 1080.0f, {(844.0f * 1080.0f / 390.0f - 1920.0f) / 2, 0}, {844.0f * 1080.0f / 390.0f, 1080}},
        {{932, 430}, 430.0f / 1080.0f, {(932.0f * 1080.0f / 430.0f - 1920.0f) / 2, 0}, {932.0f * 1080.0f / 430.0f, 1080}},
        {{1024, 768}, 1024.0f / 1920.0f, {0, 180}, {1920, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        engine.screenSize = c.screen;
        EXPECT_FLOAT_EQ(ui_layout::Scale(c.screen), c.scale);
        const glm::vec2 safeMax = c.safeMin + glm::vec2(1920, 1080);
        ExpectRectNear(ui_layout::SafeArea(c.screen), c.safeMin, safeMax, 0.01f);
        ExpectRectNear(ui_layout::SurfaceRect(c.screen), {0, 0}, c.surface, 0.01f);

        // Laid out in the safe area, all of them...
        for (const Object* o : {background, veil, group})
            ExpectRectNear(ui_layout::CanvasRect(*o, c.screen), c.safeMin, safeMax, 0.01f);
        // Pinned boxes follow the corners of the safe area, not those of the screen.
        ExpectRectNear(ui_layout::CanvasRect(*corner, c.screen), c.safeMin, c.safeMin + glm::vec2(200, 100), 0.01f);
        ExpectRectNear(ui_layout::CanvasRect(*edge, c.screen), safeMax - glm::vec2(300, 120), safeMax, 0.01f);
        // ...but the images that cover it are drawn over the whole screen.
        EXPECT_TRUE(ui_layout::CoversSurface(*background, c.screen));
        EXPECT_FALSE(ui_layout::CoversSurface(*group, c.screen)) << "a container without an image is not drawn";
        EXPECT_FALSE(ui_layout::CoversSurface(*edge, c.screen));
        for (const Object* o : {background, veil})
            ExpectRectNear(ui_layout::ScreenRect(*o, c.screen), {0, 0}, c.screen, 0.01f);
        // The offset of the safe area is scaled along with the box, so the drawn button moves
        // inwards on wide and on tall screens.
        ExpectRectNear(ui_layout::ScreenRect(*corner, c.screen), c.safeMin * c.scale,
                       (c.safeMin + glm::vec2(200, 100)) * c.scale, 0.01f);

        // A tap at a button's drawn centre presses it; one beside the safe
        // area lands on the background.
        clicks.clear();
        // CentreOf reads the rectangle as drawn, so this ties hit testing to drawing on the same
        // screen shape.
        Tap(CentreOf(*corner));
        Tap(CentreOf(*edge));
        EXPECT_EQ(clicks, (std::vector<std::string>{"corner", "edge"}));
        // Halfway between the screen's corner and that of the safe area. At 1024 by 768 the safe
        // area starts at 180 * 0.533 = 96 pixels, so the point is (0, 48).
        const glm::vec2 besideSafeArea{c.safeMin.x * c.scale * 0.5f, c.safeMin.y * c.scale * 0.5f};
        // On the 16:9 screen there is no margin: the point would be (0, 0), where the corner
        // button starts. Elsewhere the veil is hit, not the background, because a child is drawn
        // over its parent.
        if (c.safeMin != glm::vec2(0.0f)) {
            EXPECT_EQ(ui::HitTest(engine, besideSafeArea), veil);
        }
    }
}

// --- hit tests and taps -----------------------------------------------------------

TEST_F(UiTest, TapClicksTheButtonUnderItOnce) {
    Object* ok = ButtonBox("ok", canvas, {100, 100}, {200, 100});
    ButtonBox("cancel", canvas, {400, 100}, {200, 100});
    EXPECT_EQ(ui::HitTest(engine, CentreOf(*ok)), ok);
    EXPECT_EQ(ui::HitTest(engine, {50, 50}), nullptr);

    Tap(CentreOf(*ok));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
    // A frame without new input must not repeat the click; the count below would show it.
    engine.Tick(kFrame);
    Tap({50, 50});
    Tap({299.5f, 199.5f}); // last pixel inside
    Tap({300.0f, 150.0f}); // right edge is outside
    // The three taps add a single click. A rectangle includes its left and top edges but not its
    // right and bottom ones: the button ends at x = 300, so 299.5 hits and 300 misses.
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    Object* ok = ButtonBox("ok", canvas, {100, 100}, {200, 100});
    Object* cancel = ButtonBox("cancel", canvas, {400, 100}, {200, 100});
    // The finger goes down on one button and up on the other: neither may be clicked.
    Press(CentreOf(*ok));
    engine.Tick(kFrame);
    Release(CentreOf(*cancel));
    engine.Tick(kFrame);
    // The reverse: a press on nothing does not become a click by sliding onto a button before the
    // release.
    Press({50, 50});
    Release(CentreOf(*ok));
    engine.Tick(kFrame);
    EXPECT_TRUE(clicks.empty());

    // Two fingers at once are told apart by their ids.
    Press(CentreOf(*ok), 0);
    Press(CentreOf(*cancel), 1);
    Release(CentreOf(*cancel), 1);
    Release(CentreOf(*ok), 0);
    engine.Tick(kFrame);
    // Clicks come in the order of the releases, not of the presses.
    EXPECT_EQ(clicks, (std::vector<std::string>{"cancel", "ok"}));
}

TEST(UiCover, WhatCoversAButtonDecidesWhetherTheTapReachesIt) {
    enum class Cover { None, Panel, InactivePanel, DecorativePanel, PassThroughGroup, NonInteractableGroup, PanelBehind };
    struct Case {
        const char* what;
        Cover cover;
        bool clicks;
    };
    const Case cases[] = {
        {"nothing over it", Cover::None, true},
        {"an open full-screen panel", Cover::Panel, false},
        {"a closed panel", Cover::InactivePanel, true},
        {"a panel whose image is no tap target", Cover::DecorativePanel, true},
        {"a panel in a group that lets taps through", Cover::PassThroughGroup, true},
        {"a panel in a non-interactable group that still blocks", Cover::NonInteractableGroup, false},
        {"a panel drawn before it", Cover::PanelBehind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so no panel of an earlier case can cover the button.
        Engine engine;
        Object* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Siblings draw in the order they are created, so the moment of this call decides whether
        // the panel lies behind or in front of the button. The image is returned for the cases
        // that change it or its object.
        auto panel = [&](const char* name) {
            Object* p = engine.CreateObject(name, canvas);
            p->AddComponent<RectTransform>()->Stretch();
            return p->AddComponent<Image>();
        };
        // The only panel made before the button, and so the only one drawn behind it.
        if (c.cover == Cover::PanelBehind) panel("Backdrop");
        Object* button = engine.CreateObject("Play", canvas);
        button->AddComponent<RectTransform>()->SetTopLeft({860, 490}, {200, 100});
        button->AddComponent<Image>();
        int clicked = 0;
        button->AddComponent<Button>()->AddListener([&] { ++clicked; });
        switch (c.cover) {
        case Cover::None:
        case Cover::PanelBehind: break;
        case Cover::Panel: panel("Popup"); break;
        case Cover::InactivePanel: panel("Popup")->gameObject()->SetActive(false); break;
        case Cover::DecorativePanel: panel("Popup")->raycastTarget = false; break;
        case Cover::PassThroughGroup: panel("Popup")->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; break;
        // Unlike blocksRaycasts, interactable = false leaves the panel in the hit test. It still
        // catches the tap, and the button beneath gets nothing.
        case Cover::NonInteractableGroup: panel("Popup")->gameObject()->AddComponent<CanvasGroup>()->interactable = false; break;
        }
        // The middle of the button: 860 + 200 / 2 and 490 + 100 / 2. The default screen is taken
        // to have scale 1, so units are pixels.
        const glm::vec2 centre{960, 540};
        engine.input().Push({InputEvent::Type::TouchDown, 0, centre, Key::Back});
        engine.input().Push({InputEvent::Type::TouchUp, 0, centre, Key::Back});
        engine.Tick(kFrame);
        EXPECT_EQ(clicked, c.clicks ? 1 : 0);
    }
}

TEST_F(UiTest, CanvasesDrawBySortOrderThenHierarchy) {
    Object* button = ButtonBox("Play", canvas, {860, 490}, {200, 100});
    // Created after the button's canvas but sorted below it, which sets the two ordering rules
    // against each other.
    Object* overlay = MakeCanvas("Overlay", -1);
    FullScreenPanel("Shade", overlay);
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks.size(), 1u) << "a canvas sorted below draws behind even when later";

    overlay->GetComponent<Canvas>()->sortOrder = 0;
    EXPECT_EQ(ui::HitTest(engine, CentreOf(*button)), overlay->GetChild(0)) << "same order: later in the hierarchy is on top";
    overlay->GetComponent<Canvas>()->sortOrder = 5;
    // Both orders are now above 0 and only their relation counts: 6 draws over 5, so the button is
    // on top again.
    canvas->GetComponent<Canvas>()->sortOrder = 6;
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiTest, NonInteractableButtonSwallowsTheTap) {
    Object* outer = ButtonBox("Card", canvas, {100, 100}, {600, 400});
    // Nested in the card, so it covers (150, 150) to (350, 250) on the canvas.
    Object* inner = ButtonBox("Buy", outer, {50, 50}, {200, 100});
    inner->GetComponent<Button>()->interactable = false;
    Tap(CentreOf(*inner));
    EXPECT_TRUE(clicks.empty()) << "neither the button nor the one around it";
    // Inside the card but beside the inner button: the card itself still works.
    Tap({650, 450});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card"}));

    // Set back to true so that only the enabled flag is tested next.
    inner->GetComponent<Button>()->interactable = true;
    inner->GetComponent<Button>()->SetEnabled(false);
    Tap(CentreOf(*inner));
    // Only "Buy" is counted. Whether the card gets this tap is left open, which is why the list is
    // then set to a known state.
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "Buy"), 0) << "a disabled button is not clicked";
    clicks = {"Card"};

    inner->GetComponent<Button>()->SetEnabled(true);
    Tap(CentreOf(*inner));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card", "Buy"}));
}

TEST_F(UiTest, TapOnAChildOfAButtonClicksTheButton) {
    Object* button = ButtonBox("Play", canvas, {100, 100}, {200, 100});
    // Covers x 100 to 500 while the button ends at 300, so (350, 150) lies on the caption alone.
    Object* caption = Box("Caption", button, {0, 0}, {400, 100}, false); // wider than the button
    auto* label = caption->AddComponent<Label>();
    label->text = "Play";

    Tap({350, 150}); // on the caption, outside the button's image
    EXPECT_TRUE(clicks.empty()) << "labels let taps through unless they are targets";
    label->raycastTarget = true;
    // The hit test reports the object actually touched. Finding the button is a separate step,
    // which goes up from there through the parents.
    EXPECT_EQ(ui::HitTest(engine, {350, 150}), caption);
    Tap({350, 150});
    // This point is over both, and the caption is drawn on top, so this click too goes through the
    // caption to its parent.
    Tap({150, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play"}));

    // An image is a tap target from the start, so the icon needs no flag set, unlike the label.
    Object* icon = Box("Icon", button, {10, 10}, {50, 50});
    Tap(CentreOf(*icon));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(UiTest, GroupsAroundAButtonGateItsTaps) {
    // No RectTransform, so the group fills the canvas and the button's place is the same as
    // directly on it.
    Object* group = engine.CreateObject("Group", canvas);
    auto* cg = group->AddComponent<CanvasGroup>();
    Object* button = ButtonBox("Play", group, {100, 100}, {200, 100});
    cg->alpha = 0.0f;
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks.size(), 1u) << "alpha alone does not stop taps";
    cg->interactable = false;
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks.size(), 1u);
    // interactable is still false here. The click shows that the whole component is ignored, not
    // that the flag was reset.
    cg->SetEnabled(false);
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks.size(), 2u) << "a disabled group gates nothing";
}

TEST_F(UiTest, TapsAtASmallerScreenLandOnTheScaledRectangles) {
    engine.screenSize = {1280, 720};
    Object* button = ButtonBox("Play", canvas, {900, 600}, {300, 150});
    // The scale is 1280 / 1920, two thirds: x 900 to 1200 becomes 600 to 800, and y 600 to 750
    // becomes 400 to 500.
    ExpectRectNear(ui_layout::ScreenRect(*button, engine.screenSize), {600, 400}, {800, 500});
    Tap({1000, 650}); // inside the unscaled rectangle only
    EXPECT_TRUE(clicks.empty());
    Tap({700, 450});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiTest, ButtonDestroyedOrHiddenBetweenPressAndReleaseIsNotClicked) {
    Object* button = ButtonBox("Play", canvas, {100, 100}, {200, 100});
    // Kept from before the button is hidden and destroyed, as the release must land where the
    // press did and the object may not be used later.
    const glm::vec2 at = CentreOf(*button);
    Press(at);
    engine.Tick(kFrame);
    // The press was handled in the frame before, so the touch already belongs to the button when
    // it disappears.
    button->SetActive(false);
    Release(at);
    engine.Tick(kFrame);
    // Shown again only after the release was handled; the finished touch must not turn into a late
    // click.
    button->SetActive(true);

    Press(at);
    engine.Tick(kFrame);
    // The release is queued after the destruction, so the touch must cope with its button being
    // gone. The pointer is not used past this line.
    engine.Destroy(button);
    Release(at);
    engine.Tick(kFrame);
    EXPECT_TRUE(clicks.empty());
}

// What the window draws in its pressed look.
TEST_F(UiTest, ThePressedButtonOfEachTouchIsKnownUntilItsReleaseOrItsDestruction) {
    Object* ok = ButtonBox("ok", canvas, {100, 100}, {200, 100});
    Object* cancel = ButtonBox("cancel", canvas, {400, 100}, {200, 100});
    Press(CentreOf(*ok), 0);
    // A second finger on empty canvas is a known touch without a button. It gives the same null as
    // an id that was never pressed.
    Press({50, 50}, 1);
    engine.Tick(kFrame);
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(0), ok);
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(1), nullptr) << "pressed nothing";
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(2), nullptr) << "no such touch";

    Move(CentreOf(*cancel), 0);
    engine.Tick(kFrame);
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(0), ok) << "a press stays with the button it landed on";
    // Let go over the other button: the press is forgotten and neither is clicked, which the last
    // check confirms.
    Release(CentreOf(*cancel), 0);
    engine.Tick(kFrame);
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(0), nullptr);

    Press(CentreOf(*ok), 0);
    engine.Tick(kFrame);
    engine.Destroy(ok);
    // No tick runs between the destruction and the question below, so the answer cannot depend on
    // a later frame tidying up the touch.
    engine.FlushDestroyed();
    EXPECT_EQ(ui::TouchesOf(engine).PressedButton(0), nullptr) << "never a pointer to a destroyed button";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, ListenerThatClosesItsOwnPanelRunsTheOtherListeners) {
    Object* panel = FullScreenPanel("Popup", canvas);
    Object* close = ButtonBox("Close", panel, {100, 100}, {200, 100});
    auto* button = close->GetComponent<Button>();
    // Runs second, after the listener from ButtonBox. Hiding the panel in the middle of the click
    // must not cut off the listener behind it.
    button->AddListener([&] { panel->SetActive(false); });
    button->AddListener([&] { clicks.push_back("after"); });
    Tap(CentreOf(*close));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "after"}));
    // Only the panel was switched off; the button counts as inactive through its parent.
    EXPECT_FALSE(close->activeInHierarchy());
}

// --- scroll views -----------------------------------------------------------------

class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        viewport = Box("List", canvas, {100, 100}, {400, 400});
        scroll = viewport->AddComponent<ScrollView>();
        // 1200 units of content in a 400-unit view leave 800 units of travel. The scroll tests
        // divide by that number.
        content = Box("Content", viewport, {0, 0}, {400, 1200}, false);
        scroll->content = content;
        // 1 is the top and 0 the bottom, where the content sits 800 units above its top position.
        scroll->verticalNormalizedPosition = 0.0f; // showing the bottom
        // Moves the content to match the position just set, without waiting for a tick. It needs
        // the content to be assigned first.
        scroll->Apply();
    }
    Object* viewport = nullptr;
    ScrollView* scroll = nullptr;
    Object* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentByTheDistanceTheFingerTravelled) {
    struct Case {
        const char* what;
        glm::vec2 screen;
        // Each value is measured from the press, not from the move before: {40, 80} ends 80 pixels
        // down, not 120. Handling only the last step of a frame, or adding the values up, would
        // give another result.
        std::vector<std::vector<float>> movesPerFrame; // finger y offsets from the press, screen pixels
        // 80 pixels at scale 1 are 80 of 800 units, so 0.1. On the 1280-wide screen the same 80
        // pixels are 120 units, so 0.15.
        float expected;
    };
    const Case cases[] = {
        {"one move", {1920, 1080}, {{80}}, 0.1f},
        {"two moves in one frame", {1920, 1080}, {{40, 80}}, 0.1f},
        {"three moves over two frames", {1920, 1080}, {{20, 60}, {80}}, 0.1f},
        {"there and back in one frame", {1920, 1080}, {{160, 80}}, 0.1f},
        {"a smaller screen moves further per pixel", {1280, 720}, {{80}}, 0.15f},
        {"dragging up at the bottom stays at the bottom", {1920, 1080}, {{-50}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.screenSize = c.screen;
        // Back to the bottom, since the view is shared by all cases and keeps the position of the
        // last one.
        scroll->verticalNormalizedPosition = 0.0f;
        scroll->Apply();
        const glm::vec2 start = CentreOf(*viewport);
        Press(start);
        engine.Tick(kFrame);
        for (const auto& frame : c.movesPerFrame) {
            // All moves of a frame are queued before its tick, so they are handled together.
            for (float dy : frame) Move(start + glm::vec2(0, dy));
            engine.Tick(kFrame);
        }
        // Released where the last move ended, so the release itself adds no distance.
        Release(start + glm::vec2(0, c.movesPerFrame.back().back()));
        engine.Tick(kFrame);
        EXPECT_NEAR(scroll->verticalNormalizedPosition, c.expected, 1e-4f);
        // The content really moved, in canvas units whatever the screen: at 0.1 it sits at -0.9 *
        // 800 = -720.
        EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, -(1.0f - c.expected) * 800.0f, 0.05f);
    }
}

TEST_F(UiTest, ScrollContentIsTappableOnlyInsideItsView) {
    // A 200-unit view at y 500..700 over a 1000-unit list: the entry at 800..900 is scrolled out of sight.
    Object* view = Box("view", canvas, {100, 500}, {400, 200});
    auto* scroll = view->AddComponent<ScrollView>();
    Object* content = Box("content", view, {0, 0}, {400, 1000}, false);
    scroll->content = content;
    Object* hidden = ButtonBox("hidden", content, {0, 800}, {400, 100});
    // At 50 to 150 in the list, so y 550 to 650 on the canvas while the list shows its top: fully
    // inside the view.
    Object* shown = ButtonBox("shown", content, {0, 50}, {400, 100});
    engine.Tick(kFrame);

    // CentreOf takes the button's whole rectangle without regard to the clipping, so this tap is
    // aimed outside the view.
    Tap(CentreOf(*hidden));
    EXPECT_TRUE(clicks.empty()) << "drawn clipped, so not reachable either";
    EXPECT_EQ(ui::HitTest(engine, CentreOf(*hidden)), nullptr);
    Tap(CentreOf(*shown));
    EXPECT_EQ(clicks, std::vector<std::string>{"shown"});
}

TEST_F(UiTest, OneInteractableRuleForTapsLooksAndTheDriver) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they get the objects to change as arguments.
        void (*change)(Object& button, Object& panel);
        bool interactable;
    };
    const Case cases[] = {
        {"plain", [](Object&, Object&) {}, true},
        {"button not interactable", [](Object& b, Object&) { b.GetComponent<Button>()->interactable = false; }, false},
        {"button component disabled", [](Object& b, Object&) { b.GetComponent<Button>()->SetEnabled(false); }, false},
        {"group not interactable", [](Object&, Object& p) { p.GetComponent<CanvasGroup>()->interactable = false; }, false},
        {"group disabled", [](Object&, Object& p) {
             // The flag stays false and the group is then disabled, so the button is interactable
             // only if a disabled group is ignored.
             p.GetComponent<CanvasGroup>()->interactable = false;
             p.GetComponent<CanvasGroup>()->SetEnabled(false);
         }, true},
        {"object hidden", [](Object& b, Object&) { b.SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without an image the panel cannot be hit itself and acts on the button only through its
        // group.
        Object* panel = Box(std::string("panel ") + c.what, canvas, {0, 0}, {1920, 1080}, false);
        panel->AddComponent<CanvasGroup>();
        Object* button = ButtonBox(c.what, panel, {800, 400}, {300, 100});
        // Taken before the change, so every case taps the same place, even where the button is
        // hidden.
        const glm::vec2 centre = CentreOf(*button);
        c.change(*button, *panel);
        engine.Tick(kFrame);
        EXPECT_EQ(ui::IsInteractable(*button), c.interactable);
        // Compared as a truth value: in the refused cases the target may be anything but this
        // button.
        EXPECT_EQ(ui::TapTarget(engine, centre) == button, c.interactable);
        clicks.clear();
        Tap(centre);
        EXPECT_EQ(clicks.size(), c.interactable ? 1u : 0u);
        // The button is a child and goes with its panel. Left in place, it would lie exactly where
        // the next case puts its own.
        engine.Destroy(panel);
        engine.Tick(kFrame);
    }
}

// --- image fades ------------------------------------------------------------------

TEST_F(UiTest, CrossFadeFollowsGameOrRealTime) {
    Object* a = Box("a", canvas, {0, 0}, {10, 10});
    Object* b = Box("b", canvas, {0, 0}, {10, 10});
    auto* game = a->GetComponent<Image>();
    auto* real = b->GetComponent<Image>();
    engine.Tick(kFrame);
    // Game time stands still from here while real time goes on, so the two fades must part.
    engine.SetTimeScale(0.0f);
    game->CrossFadeAlpha(0.0f, 1.0f, false);
    // The arguments are the target alpha, the duration in seconds and whether to ignore the time
    // scale.
    real->CrossFadeAlpha(0.0f, 1.0f, true);
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(game->crossFadeAlpha(), 1.0f);
    // 30 frames are half of the one-second fade. The tolerance of 0.02 leaves room for one frame
    // more or less, which is 1/60 or about 0.017.
    EXPECT_NEAR(real->crossFadeAlpha(), 0.5f, 0.02f);
    // 70 frames in all, past the 60 the fade needs, so it must have stopped exactly at its target.
    for (int i = 0; i < 40; ++i) engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(real->crossFadeAlpha(), 0.0f);

    engine.SetTimeScale(1.0f);
    // The fade started while time stood still was kept waiting, not dropped, and now runs its full
    // second.
    for (int i = 0; i < 70; ++i) engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(game->crossFadeAlpha(), 0.0f);
    // A duration of zero takes effect inside the call: there is no tick before the check. The
    // target of 2 ends up as 1.
    game->CrossFadeAlpha(2.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(game->crossFadeAlpha(), 1.0f) << "clamped, at once";
}

// Every click sounds exactly once: the engine's click when its listeners
// asked for no sound, theirs alone when they did; and a clicked button
// springs back from its held size to exactly its own.
TEST_F(UiTest, EveryClickSoundsOnceAndTheButtonSpringsBack) {
    int feedback = 0;
    // Stands in for the engine's click sound. It counts its calls and reports a sound of its own,
    // so that effectsReported counts both kinds.
    ui::ClicksOf(engine).play = [&] {
        ++feedback;
        engine.ReportSound({"click", "feedback", true});
    };
    Object* quiet = ButtonBox("quiet", canvas, {100, 100}, {300, 100});
    Object* loud = ButtonBox("loud", canvas, {500, 100}, {300, 100});
    // Added after the recording listener, so this button has two listeners, of which one reports a
    // sound.
    loud->GetComponent<Button>()->AddListener([this] { engine.ReportSound({"buy", "loud", true}); });
    engine.Tick(kFrame);

    Tap(CentreOf(*quiet));
    EXPECT_EQ(feedback, 1);
    Tap(CentreOf(*loud));
    EXPECT_EQ(feedback, 1) << "its own sound is its click";
    EXPECT_EQ(engine.effectsReported(), 2u);

    // The spring: held small, let go, back to its size with a slight overshoot, settled on 1.
    Press(CentreOf(*quiet));
    engine.Tick(kFrame);
    // The last argument says whether the button is held now. While it is, the scale is the pressed
    // one, without any spring.
    EXPECT_FLOAT_EQ(ui::PressScale(engine, *quiet, true), ui::kPressedScale);
    Release(CentreOf(*quiet));
    engine.Tick(kFrame);
    float largest = 0.0f;
    // Starting from the held size lets the first sample above it count as growth.
    float previous = ui::kPressedScale;
    bool grew = false;
    // Runs 0.05 seconds, three frames, past the end of the spring, so the last samples show it
    // settled.
    for (double t = 0.0; t < ui::kSpringSeconds + 0.05; t += kFrame) {
        // Read before the tick, so the first sample belongs to the frame that handled the release.
        const float scale = ui::PressScale(engine, *quiet, false);
        largest = std::max(largest, scale);
        grew = grew || scale > previous;
        previous = scale;
        engine.Tick(kFrame);
    }
    EXPECT_TRUE(grew);
    EXPECT_GT(largest, 1.0f);
    EXPECT_LT(largest, 1.01f);
    // Compared exactly, not nearly: a scale that only came close to 1 would keep the picture
    // changing.
    EXPECT_EQ(ui::PressScale(engine, *quiet, false), 1.0f) << "settled: an idle screen stops changing";
    EXPECT_EQ(ui::PressScale(engine, *loud, false), 1.0f) << "only the button let go springs";
}

} // namespace
} // namespace ff
