// The UI draw list: what each object of the canvases turns into, in which
// order, with which look and clip, headless.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/FrameDamage.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/system/Resources.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ClosingPanels.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {
namespace {

// Every character half a line wide, blanks a quarter, in both styles.
class FixedMeasure final : public GlyphMeasure {
public:
    float Advance(char32_t cp) const override { return cp == U' ' ? 0.25f : 0.5f; }
    float Kern(char32_t, char32_t) const override { return 0.0f; }
};
class FixedStyles final : public TextStyles {
public:
    // The label fitting test repeats this 0.8 and 0.2 as the reach of a glyph above and below its
    // pen, so the numbers have to change together.
    FontMetrics Metrics(bool) const override { return {0.8f, -0.2f, 0.0f}; }
    const GlyphMeasure& Measure(bool) const override { return measure_; }

private:
    FixedMeasure measure_;
};

// Pictures of known sizes; any other is unreadable.
class KnownPictures final : public UiPictures {
public:
    // Looks the texture up by its address; the path plays no part. A size of 0 x 0 stands for an
    // unreadable picture and makes the builder fall back to the image's colour.
    glm::ivec2 SizeOf(const Texture& t) override {
        const auto it = sizes.find(&t);
        return it == sizes.end() ? glm::ivec2(0) : it->second;
    }
    std::map<const Texture*, glm::ivec2> sizes;
};

// The spread between the strongest and weakest channel: 0 for a pure grey, 0.7 for the buttons'
// {0.9, 0.7, 0.2}. A larger result therefore means more hue, not more grey.
float Grey(glm::vec4 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// On the reference screen, so that canvas units are pixels.
class UiDrawListTest : public ::testing::Test {
protected:
    UiDrawListTest() {
        engine.screenSize = {1920.0f, 1080.0f};
        canvas = MakeCanvas("Canvas");
    }

    Object* MakeCanvas(const std::string& name, int sortOrder = 0) {
        Object* c = engine.CreateObject(name);
        c->AddComponent<Canvas>()->sortOrder = sortOrder;
        return c;
    }
    // The position counts from the parent's top-left corner with y growing downwards, so a box at
    // (300, 200) inside one at (100, 100) lands at (400, 300) on screen. The default colour
    // matters to the closing panel test, which finds its window by a blue above 0.5.
    Object* Box(const std::string& name, Object* parent, glm::vec2 topLeft, glm::vec2 size, Color color = {0.2f, 0.4f, 0.8f, 1.0f}) {
        Object* o = engine.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
        o->AddComponent<Image>()->color = color;
        return o;
    }
    // A caption becomes a child object named after the button with "Caption" added, which is the
    // name the tests pass to FindPath. Without a caption there is no child.
    Object* ButtonBox(const std::string& name, Object* parent, glm::vec2 topLeft, glm::vec2 size, const std::string& caption = "") {
        Object* o = Box(name, parent, topLeft, size, {0.9f, 0.7f, 0.2f, 1.0f});
        o->AddComponent<Button>();
        if (!caption.empty()) Text(name + "Caption", o, caption, 40.0f);
        return o;
    }
    // The label is stretched over its parent, so the parent's rectangle is the box the text has to
    // fit. The default colour is dark on purpose: light text gets a second, blurred run, which
    // would upset tests that expect exactly one.
    Label* Text(const std::string& name, Object* parent, const std::string& text, float fontSize,
                Color color = {0.1f, 0.1f, 0.1f, 1.0f}) {
        Object* o = engine.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Stretch();
        auto* label = o->AddComponent<Label>();
        label->text = text;
        label->fontSize = fontSize;
        label->color = color;
        return label;
    }

    // Hands on a reference, so a test that needs a result to outlast a later Build copies it or
    // the shapes in it first.
    const UiDrawList& Build(UiPointer pointer = {}) { return builder.Build(engine, engine.screenSize, pointer, pictures); }

    // Keeps the draw order. The pointers lead into the given list, so they hold only as long as
    // its commands stay as they are.
    static std::vector<const UiDrawCommand*> Of(const UiDrawList& list, const Object* source) {
        std::vector<const UiDrawCommand*> found;
        for (const UiDrawCommand& c : list.commands)
            if (c.source == source) found.push_back(&c);
        return found;
    }
    // Narrows the object's commands to one alternative of the shape variant, still in draw order;
    // get_if yields null for the others. The last element is thus the topmost shape of that type.
    template <typename Shape>
    static std::vector<const Shape*> ShapesOf(const UiDrawList& list, const Object* source) {
        std::vector<const Shape*> found;
        for (const UiDrawCommand* c : Of(list, source))
            if (const auto* s = std::get_if<Shape>(&c->shape)) found.push_back(s);
        return found;
    }
    // The button's face: its one fill with a gradient and no blur that covers its rectangle.
    static const UiFill* FaceOf(const UiDrawList& list, const Object* button, glm::vec2 size) {
        for (const UiFill* f : ShapesOf<UiFill>(list, button))
            if (f->blur == 0.0f && f->top != f->bottom &&
                glm::all(glm::lessThan(glm::abs(f->rect.size() - size), glm::vec2(0.01f))))
                return f;
        return nullptr;
    }

    Engine engine;
    Object* canvas = nullptr;
    FixedStyles styles;
    KnownPictures pictures;
    // Takes styles when it is constructed, so it must stay declared after it: members are built in
    // the order they are declared.
    UiDrawListBuilder builder{styles};
};

TEST_F(UiDrawListTest, DrawsBackToFrontByCanvasOrderThenTreeOrder) {
    Object* over = MakeCanvas("Over", 5);
    // Created before the boxes that must be drawn under it, so the order of creation cannot pass
    // for the sort order of the canvases, 5 against 0.
    Object* top = Box("top", over, {0, 0}, {100, 100});
    Object* back = Box("back", canvas, {0, 0}, {400, 400});
    Object* front = Box("front", back, {10, 10}, {50, 50});
    Text("caption", front, "Hi", 20.0f);
    Object* sibling = Box("sibling", canvas, {500, 0}, {50, 50});
    Object* hidden = Box("hidden", canvas, {600, 0}, {50, 50});
    hidden->SetActive(false);

    std::vector<std::string> order;
    // An object may give several commands in a row, which count once here. One that came up again
    // after another object would still be listed twice and fail the comparison.
    for (const UiDrawCommand& c : Build().commands)
        if (order.empty() || order.back() != c.source->name()) order.push_back(c.source->name());
    EXPECT_EQ(order, (std::vector<std::string>{"back", "front", "caption", "sibling", "top"}));
    (void)top;
    (void)sibling;
}

TEST_F(UiDrawListTest, ARaisedButtonStandsOnALipOverItsShadowAndCarriesItsCaption) {
    Object* button = ButtonBox("ok", canvas, {100, 100}, {400, 100}, "OK");
    const UiDrawList& list = Build();
    const auto fills = ShapesOf<UiFill>(list, button);
    ASSERT_EQ(fills.size(), 4u); // shadow, lip, face, shine
    EXPECT_GT(fills[0]->blur, 0.0f);
    EXPECT_GT(fills[0]->rect.min.y, 100.0f) << "the shadow falls below the button";
    EXPECT_EQ(fills[1]->blur, 0.0f);
    EXPECT_GT(fills[1]->rect.min.y, 100.0f) << "the lip shows under the face";
    EXPECT_LT(fills[1]->top.r, 0.9f) << "the lip is darker than the face";
    // Compares addresses: both lookups point into the same list, so equality means that the third
    // fill itself is the face, not merely one like it.
    EXPECT_EQ(fills[2], FaceOf(list, button, {400, 100}));
    EXPECT_GT(fills[2]->top.r, fills[2]->bottom.r) << "the face is lit from above";
    EXPECT_LT(fills[3]->rect.size().y, 10.0f) << "the shine is a thin line";

    // The caption comes after the face, in the button's state.
    const Object* caption = engine.FindPath("//okCaption");
    ASSERT_TRUE(caption);
    const auto runs = Of(list, caption);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->button, button);
    // The distance from the start of the commands is the index in draw order, so the caption has
    // to come after the last command of the button.
    EXPECT_GT(runs[0] - list.commands.data(), Of(list, button).back() - list.commands.data());
}

// The look follows ui::IsInteractable and the pointer; a pointer claiming a
// button that would not answer a tap changes nothing.
TEST_F(UiDrawListTest, ButtonStatesFollowTheOneInteractableRule) {
    struct Case {
        const char* what;
        // Runs once the button and its group exist and before the list is built. The lambdas
        // capture nothing, which is what lets them convert to a plain function pointer.
        void (*arrange)(Object& button, Object& group);
        bool hover, press;
        ButtonState expected;
    };
    const Case cases[] = {
        {"as set", [](Object&, Object&) {}, false, false, ButtonState::Normal},
        {"under the pointer", [](Object&, Object&) {}, true, false, ButtonState::Hovered},
        {"held under the pointer", [](Object&, Object&) {}, true, true, ButtonState::Pressed},
        {"not interactable", [](Object& b, Object&) { b.GetComponent<Button>()->interactable = false; }, true, true,
         ButtonState::Dimmed},
        {"in a group that is not interactable",
         [](Object&, Object& g) { g.AddComponent<CanvasGroup>()->interactable = false; }, true, true, ButtonState::Dimmed},
    };
    float left = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A group of its own for each case keeps a CanvasGroup added by one from dimming the
        // buttons of the others, which all stay on the canvas until the test ends.
        Object* group = engine.CreateObject(std::string("group ") + c.what, canvas);
        Object* b = ButtonBox(c.what, group, {left, 100}, {300, 100});
        // Leaves a gap of 20 beside a button 300 wide. The fifth one starts at 1280 and ends at
        // 1580, still on the 1920 wide screen.
        left += 320.0f;
        c.arrange(*b, *group);
        // The pressed button comes first, the hovered one second. The two dimmed cases claim both,
        // to show that the pointer cannot override the rule.
        const UiPointer pointer{c.press ? b : nullptr, c.hover ? b : nullptr};
        const UiDrawList& list = Build(pointer);
        const auto cmds = Of(list, b);
        ASSERT_FALSE(cmds.empty());
        for (const UiDrawCommand* cmd : cmds) {
            EXPECT_EQ(cmd->state, c.expected);
            EXPECT_EQ(cmd->button, b);
        }
        // Checks both directions: a dimmed button must refuse interaction, and one in another
        // state must accept it.
        EXPECT_EQ(c.expected == ButtonState::Dimmed, !ui::IsInteractable(*b));
    }
}

TEST_F(UiDrawListTest, DimmedGreysHoveredLightsPressedSinksAndShrinksWithItsCaption) {
    Object* button = ButtonBox("b", canvas, {100, 100}, {400, 100}, "Go");
    const Object* caption = engine.FindPath("//bCaption");
    ASSERT_TRUE(caption);
    // Returns copies, so the four looks can be compared after later builds. The checks inside are
    // EXPECT because ASSERT cannot leave a lambda that returns a value; empty shapes stand in when
    // something is not found.
    const auto faceAndCaption = [&](UiPointer pointer) {
        const UiDrawList& list = Build(pointer);
        // FaceOf matches by size to within 0.01, so a pressed button has to be looked for at its
        // shrunken size.
        const float scale = pointer.pressed ? ui::kPressedScale : 1.0f;
        const UiFill* face = FaceOf(list, button, glm::vec2(400, 100) * scale);
        const auto runs = ShapesOf<UiGlyphRun>(list, caption);
        EXPECT_TRUE(face && runs.size() == 1u);
        return std::make_pair(face ? *face : UiFill{}, runs.empty() ? UiGlyphRun{} : *runs[0]);
    };
    const auto [normal, normalText] = faceAndCaption({});
    const auto [hovered, hoveredText] = faceAndCaption({nullptr, button});
    const auto [pressed, pressedText] = faceAndCaption({button, button});
    // Stays off for the rest of the test, which is why the dimmed look is taken last.
    button->GetComponent<Button>()->interactable = false;
    const auto [dimmed, dimmedText] = faceAndCaption({});

    EXPECT_GT(hovered.top.g, normal.top.g);
    EXPECT_LT(pressed.top.g, normal.top.g);
    EXPECT_GT(pressed.rect.centre().y, normal.rect.centre().y) << "a pressed button sinks onto its lip";
    EXPECT_FLOAT_EQ(pressed.rect.centre().x, normal.rect.centre().x) << "and shrinks about its centre";
    EXPECT_NEAR(pressedText.box.centre().y - normalText.box.centre().y, pressed.rect.centre().y - normal.rect.centre().y,
                1e-3f)
        << "its caption goes with it";
    EXPECT_FLOAT_EQ(hovered.rect.min.y, normal.rect.min.y);
    EXPECT_LT(Grey(dimmed.top), Grey(normal.top) * 0.5f) << "a dimmed button loses most of its hue";
    EXPECT_LT(dimmed.top.a, normal.top.a);
    EXPECT_LT(dimmedText.color.a, normalText.color.a) << "its caption is dimmed too";
}

TEST_F(UiDrawListTest, ScrollContentIsClippedToEveryViewAboveIt) {
    Object* outer = Box("outer", canvas, {100, 100}, {600, 300});
    outer->AddComponent<ScrollView>();
    // Four times as tall as the view's 300, so the content really does reach past the clip it is
    // given.
    Object* content = Box("content", outer, {0, 0}, {600, 1200});
    // On screen this covers (400, 300) to (1000, 700). Cut by the outer view, (100, 100) to (700,
    // 400), it leaves (400, 300) to (700, 400), the clip expected for what lies inside it.
    Object* inner = Box("inner", content, {300, 200}, {600, 400});
    inner->AddComponent<ScrollView>();
    Object* deep = Box("deep", inner, {0, 0}, {100, 1000});
    Object* outside = Box("outside", canvas, {800, 100}, {100, 100});

    const UiDrawList& list = Build();
    const auto clipOf = [&](const Object* o) {
        const auto cmds = Of(list, o);
        EXPECT_FALSE(cmds.empty()) << o->name();
        // The first command speaks for the object; an empty clip is returned when it drew nothing,
        // after the failure has been noted.
        return cmds.empty() ? std::optional<Rect>{} : cmds[0]->clip;
    };
    EXPECT_FALSE(clipOf(outer).has_value()) << "a view is not clipped by itself";
    EXPECT_FALSE(clipOf(outside).has_value());
    const auto contentClip = clipOf(content);
    ASSERT_TRUE(contentClip.has_value());
    EXPECT_EQ(contentClip->min, glm::vec2(100, 100));
    EXPECT_EQ(contentClip->max, glm::vec2(700, 400));
    // The inner view starts at (400, 300) and reaches past the outer one.
    const auto deepClip = clipOf(deep);
    ASSERT_TRUE(deepClip.has_value());
    EXPECT_EQ(deepClip->min, glm::vec2(400, 300));
    EXPECT_EQ(deepClip->max, glm::vec2(700, 400));
    // What the clip hides, a tap does not reach.
    EXPECT_NE(ui::HitTest(engine, {500, 600}), deep);
}

TEST_F(UiDrawListTest, GroupAlphaMultipliesDownTheTreeAndZeroDrawsNothing) {
    // The 0.8 belongs to the panel's own image and is not handed down; the group's 0.5 is. The
    // child's group adds another 0.5, so its fill and its text end at 0.25, where inheriting the
    // 0.8 as well would give 0.2.
    Object* panel = Box("panel", canvas, {0, 0}, {800, 800}, {1, 1, 1, 0.8f});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Object* half = Box("half", panel, {10, 10}, {100, 100}, {1, 0, 0, 1});
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text("words", half, "Hi", 20.0f);
    Object* gone = Box("gone", panel, {200, 10}, {100, 100});
    gone->AddComponent<CanvasGroup>()->alpha = 0.0f;
    Text("unseen", gone, "Hi", 20.0f);
    Object* faded = Box("faded", canvas, {900, 10}, {100, 100}, {0, 1, 0, 1});
    // No Tick runs between this call and the build, so the new alpha has to take effect at once.
    faded->GetComponent<Image>()->CrossFadeAlpha(0.5f, 0.0, true);

    const UiDrawList& list = Build();
    const auto alphaOf = [&](const Object* o) {
        const auto fills = ShapesOf<UiFill>(list, o);
        EXPECT_FALSE(fills.empty()) << o->name();
        // The last fill is the one drawn on top. The -1 for none cannot equal an expected alpha.
        return fills.empty() ? -1.0f : fills.back()->top.a;
    };
    EXPECT_FLOAT_EQ(alphaOf(panel), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(half), 0.25f);
    EXPECT_FLOAT_EQ(alphaOf(faded), 0.5f);
    const auto runs = ShapesOf<UiGlyphRun>(list, engine.FindPath("//words"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0]->color.a, 0.25f);
    EXPECT_TRUE(Of(list, gone).empty());
    EXPECT_TRUE(Of(list, engine.FindPath("//unseen")).empty());
}

TEST_F(UiDrawListTest, PicturesKeepTheirAspectAndAnUnreadableOneFallsBackToItsColour) {
    Texture wide, broken;
    wide.path = "wide";
    broken.path = "broken";
    pictures.sizes[&wide] = {200, 100};
    Object* kept = Box("kept", canvas, {0, 0}, {300, 300}, {1, 1, 1, 0.5f});
    kept->GetComponent<Image>()->sprite = &wide;
    kept->GetComponent<Image>()->preserveAspect = true;
    Object* stretched = Box("stretched", canvas, {400, 0}, {300, 300});
    stretched->GetComponent<Image>()->sprite = &wide;
    Object* missing = Box("missing", canvas, {800, 0}, {300, 300}, {0.3f, 0.3f, 0.3f, 1});
    missing->GetComponent<Image>()->sprite = &broken;

    const UiDrawList& list = Build();
    const auto keptPictures = ShapesOf<UiPicture>(list, kept);
    ASSERT_EQ(keptPictures.size(), 1u);
    EXPECT_EQ(keptPictures[0]->texture, &wide);
    // 200 x 100 grows by 1.5 to 300 x 150 in the 300 x 300 box, and the 150 left over is split
    // evenly above and below: 75 to 225.
    EXPECT_EQ(keptPictures[0]->rect.min, glm::vec2(0, 75));
    EXPECT_EQ(keptPictures[0]->rect.max, glm::vec2(300, 225));
    EXPECT_FLOAT_EQ(keptPictures[0]->tint.a, 0.5f);
    const auto stretchedPictures = ShapesOf<UiPicture>(list, stretched);
    ASSERT_EQ(stretchedPictures.size(), 1u);
    EXPECT_EQ(stretchedPictures[0]->rect.size(), glm::vec2(300, 300));
    EXPECT_TRUE(ShapesOf<UiPicture>(list, missing).empty());
    const auto fills = ShapesOf<UiFill>(list, missing);
    // The fallback is a single plain fill in the image's own colour, with no picture command
    // beside it.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0]->top.r, 0.3f);
}

TEST_F(UiDrawListTest, ATurnedPictureTurnsAndCarriesWhatItHoldsRoundItsCentre) {
    Texture face;
    face.path = "face";
    pictures.sizes[&face] = {100, 100};
    Object* wheel = Box("wheel", canvas, {400, 200}, {400, 400});
    wheel->GetComponent<Image>()->sprite = &face;
    Object* light = Box("light", wheel, {300, 150}, {100, 100});
    light->GetComponent<Image>()->sprite = &face;
    // Builds anew at each call, so it sees the rotation set just before, and returns a copy that
    // outlives the next build.
    const auto pictureOf = [&](const Object* o) {
        const auto found = ShapesOf<UiPicture>(Build(), o);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? UiPicture{} : *found[0];
    };
    const UiPicture upright = pictureOf(light);
    EXPECT_EQ(upright.angle, 0.0f);
    const glm::vec2 pivot = pictureOf(wheel).rect.centre();

    // A quarter turn counter-clockwise: the light right of the centre goes
    // above it (screen y points down), turned as the wheel is.
    constexpr float kQuarter = 1.57079632679f;
    wheel->localRotation = glm::angleAxis(kQuarter, glm::vec3(0.0f, 0.0f, 1.0f));
    const UiPicture turned = pictureOf(light);
    const glm::vec2 from = upright.rect.centre() - pivot;
    // The wheel's centre is (600, 400) and the light's (750, 400), so from is (150, 0) and the
    // light is expected at (600, 250), straight above.
    const glm::vec2 expected = pivot + glm::vec2(from.y, -from.x);
    EXPECT_NEAR(turned.rect.centre().x, expected.x, 0.01f);
    EXPECT_NEAR(turned.rect.centre().y, expected.y, 0.01f);
    EXPECT_NEAR(turned.angle, kQuarter, 1e-5f);
    // The rectangle keeps its upright size; only its centre moves, and the turn itself is carried
    // by the angle.
    EXPECT_EQ(turned.rect.size(), upright.rect.size());
    const UiPicture wheelTurned = pictureOf(wheel);
    EXPECT_NEAR(wheelTurned.angle, kQuarter, 1e-5f);
    EXPECT_EQ(wheelTurned.rect.centre(), pivot) << "a picture turns about its own centre";

    // What a frame must redraw reaches the turned corners: half a diagonal
    // from the centre at an eighth of a turn.
    wheel->localRotation = glm::angleAxis(kQuarter / 2.0f, glm::vec3(0.0f, 0.0f, 1.0f));
    UiDrawCommand command;
    command.shape = pictureOf(wheel);
    const Rect bounds = CommandBounds(command);
    // A square of 400 standing on its corner is 400 * 1.4142 = 565.7 wide; with the extra 4 the
    // bounds come to 569.7.
    EXPECT_NEAR(bounds.size().x, 400.0f * std::sqrt(2.0f) + 4.0f, 0.1f);
    EXPECT_NEAR(bounds.centre().x, pivot.x, 0.01f);
}

// A label's glyphs stay inside its box: the text shrinks until it fits, and
// the layout says so when even the smallest size overflows.
TEST_F(UiDrawListTest, LabelsAreLaidOutToFitTheirBox) {
    struct Case {
        const char* text;
        glm::vec2 box;
        float fontSize;
        bool shrinks, fits;
    };
    const Case cases[] = {
        {"Short", {400, 100}, 40.0f, false, true},
        {"A rather longer caption that wraps", {300, 100}, 40.0f, true, true},
        {"Far too many words for a box this small to hold at any size", {100, 30}, 40.0f, true, false},
    };
    std::vector<Label*> labels;
    float top = 0.0f;
    for (const Case& c : cases) {
        Object* box = Box("box", canvas, {100, top}, c.box, {1, 1, 1, 0});
        labels.push_back(Text("text", box, c.text, c.fontSize));
        top += c.box.y + 10.0f;
    }
    const UiDrawList& list = Build();
    // The second loop repeats the first one's steps to know where each box was put: 0, 110 and
    // 220. Both have to advance by the same amount.
    top = 0.0f;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.text);
        const auto runs = ShapesOf<UiGlyphRun>(list, labels[n]->gameObject());
        ASSERT_EQ(runs.size(), 1u);
        const UiGlyphRun& run = *runs[0];
        EXPECT_EQ(run.box.min, glm::vec2(100, top));
        EXPECT_EQ(run.box.size(), c.box);
        top += c.box.y + 10.0f;
        EXPECT_EQ(run.layout->fontPx < c.fontSize, c.shrinks);
        EXPECT_EQ(run.layout->fits, c.fits);
        // The layout has already said that it overflows, so its glyphs are not held to the box.
        if (!c.fits) continue;
        for (const LaidGlyph& g : run.layout->glyphs) {
            EXPECT_GE(g.pen.x, -0.01f);
            // The pen is measured from the box's own corner. Half the font size is the advance
            // that FixedMeasure gives a letter, so this is the glyph's right edge, with half a
            // pixel of slack.
            EXPECT_LE(g.pen.x + 0.5f * run.layout->fontPx, c.box.x + 0.5f) << "glyph " << static_cast<char>(g.codepoint);
            EXPECT_GE(g.pen.y - 0.8f * run.layout->fontPx, -0.5f);
            EXPECT_LE(g.pen.y + 0.2f * run.layout->fontPx, c.box.y + 0.5f);
        }
    }
}

TEST_F(UiDrawListTest, LightTextReadsOverASoftDarkShadow) {
    Object* box = Box("box", canvas, {0, 0}, {400, 100}, {0, 0, 0, 0});
    Label* light = Text("light", box, "Title", 40.0f, {0.98f, 0.85f, 0.35f, 1.0f});
    Label* dark = Text("dark", box, "Body", 40.0f);
    const UiDrawList& list = Build();
    const auto lightRuns = ShapesOf<UiGlyphRun>(list, light->gameObject());
    ASSERT_EQ(lightRuns.size(), 2u);
    EXPECT_GT(lightRuns[0]->blur, 0.0f) << "the shadow comes first, under the text";
    EXPECT_GT(lightRuns[0]->box.min.y, lightRuns[1]->box.min.y);
    EXPECT_LT(lightRuns[0]->color.r, 0.1f);
    // The shadow shares the layout of the text, so its glyphs break and sit alike; only box, blur
    // and colour set the two runs apart.
    EXPECT_EQ(lightRuns[0]->layout, lightRuns[1]->layout);
    EXPECT_EQ(lightRuns[1]->blur, 0.0f);
    EXPECT_EQ(ShapesOf<UiGlyphRun>(list, dark->gameObject()).size(), 1u);
}

// A hidden panel goes as a picture: drawn as it stood, over what is on
// screen, fading and its window shrinking for its transition, then gone for
// good so that an idle screen stops changing; it never takes a tap, and a
// panel shown again at once is on screen whole, not doubled.
TEST_F(UiDrawListTest, AClosingPanelFadesOutAsAPictureThatTakesNoTaps) {
    constexpr double kFrame = 1.0 / 60.0;
    // Covers (800, 400) to (1100, 600), wholly behind the window at (660, 290) to (1260, 790), so
    // a tap at (950, 500) shows which of the two answers.
    Object* under = ButtonBox("under", canvas, {800, 400}, {300, 200});
    Object* panel = Box("panel", canvas, {0, 0}, {1920, 1080}, {0.0f, 0.0f, 0.0f, 0.5f});
    Object* window = Box("ventana", panel, {660, 290}, {600, 500});
    const UiDrawList& first = Build();
    const std::size_t shown = first.commands.size();
    ASSERT_GT(shown, 0u);

    panel->SetActive(false);
    ui::ClosingOf(engine).Add(engine, *panel, window, 0.18f, 0.94f);
    EXPECT_EQ(ui::TapTarget(engine, {950, 500}), under) << "the tap goes through at once";
    // The commands of a closing panel have no source object, so its window is known by its look: a
    // fill without blur, blue where the panel is black, and wider than 500. Even at its smallest,
    // 600 * 0.94 = 564, the window passes that width.
    const auto windowFill = [&](const UiDrawList& list) -> std::optional<UiFill> {
        for (const UiDrawCommand& c : list.commands)
            if (const auto* f = std::get_if<UiFill>(&c.shape); f && c.source == nullptr && f->blur == 0.0f &&
                                                            f->top.b > 0.5f && f->rect.size().x > 500.0f)
                return *f;
        return std::nullopt;
    };
    std::optional<UiFill> before;
    // Stops short of the 0.18 seconds given to Add, while the picture must still be there. The
    // clock moves at the end of the loop body, so the first pass sees the transition at its start.
    for (int frame = 0; frame * kFrame < 0.15; ++frame) {
        const UiDrawList& list = Build();
        const auto fill = windowFill(list);
        ASSERT_TRUE(fill) << "frame " << frame;
        EXPECT_LT(fill->rect.size().x, 600.01f);
        EXPECT_GT(fill->rect.size().x, 600.0f * 0.94f - 0.01f);
        EXPECT_NEAR(fill->rect.centre().x, 960.0f, 0.01f) << "it shrinks about the window's centre";
        if (before) {
            EXPECT_LT(fill->top.a, before->top.a) << "fading all the way";
        }
        before = fill;
        EXPECT_EQ(ui::TapTarget(engine, {950, 500}), under);
        engine.Tick(kFrame);
    }
    EXPECT_LT(before->top.a, 0.2f);
    // Brings the time since closing to about 0.2 seconds, past the 0.18 of the transition.
    engine.Tick(0.05);
    // A copy, because it is compared with the result of another Build two lines on.
    const UiDrawList settled = Build();
    EXPECT_FALSE(windowFill(settled)) << "gone after its transition";
    EXPECT_EQ(Build(), settled) << "and nothing changes any more";

    // Closed and shown again at once: the panel itself, once.
    panel->SetActive(true);
    Build();
    panel->SetActive(false);
    ui::ClosingOf(engine).Add(engine, *panel, window, 0.18f, 0.94f);
    // Happens before any build has seen the panel closed, so the closing picture just added must
    // be dropped without being drawn.
    panel->SetActive(true);
    const UiDrawList& again = Build();
    EXPECT_FALSE(windowFill(again)) << "no picture of it over it";
    // The same count as in the very first build, so the panel and its window are there once and
    // nothing is left over from closing.
    EXPECT_EQ(again.commands.size(), shown);
}

} // namespace
} // namespace ff
