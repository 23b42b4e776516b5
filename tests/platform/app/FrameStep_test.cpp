// The frame step both backends run, headless: a fake backend with a clock of
// its own, a queue of canned input and a renderer that records what each
// presented frame showed.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/FrameStep.hpp"
#include "platform/render/FrameDrawer.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kForever = std::numeric_limits<double>::infinity();

class FixedMeasure final : public GlyphMeasure {
public:
    float Advance(char32_t) const override { return 0.5f; }
    float Kern(char32_t, char32_t) const override { return 0.0f; }
};
class FixedStyles final : public TextStyles {
public:
    FontMetrics Metrics(bool) const override { return {0.8f, -0.2f, 0.0f}; }
    const GlyphMeasure& Measure(bool) const override { return measure_; }

private:
    FixedMeasure measure_;
};
class NoPictures final : public UiPictures {
public:
    glm::ivec2 SizeOf(const Texture&) override { return {0, 0}; }
};

// Prepares real draw lists (FrameChange compares them) and, for each frame it
// draws, keeps the texts of the labels on screen.
class RecordingDrawer final : public FrameDrawer {
public:
    void Prepare(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) override {
        ui_ = &builder_.Build(engine, glm::vec2(viewport), pointer, pictures_);
        scene_ = CaptureScene(engine, viewport);
        lastPointer = pointer;
        texts_.clear();
        engine.ForEachObject([this](Object& o) {
            if (const auto* label = o.GetComponent<Label>(); label && o.activeInHierarchy()) texts_.push_back(label->text);
        });
    }
    const UiDrawList& preparedUi() const override { return *ui_; }
    const SceneView& preparedScene() const override { return scene_; }
    void Draw() override {
        drawn.push_back(texts_);
        lastRough_ = roughDraws > 0;
        if (roughDraws > 0) --roughDraws;
        askedInPlace.push_back(std::exchange(inPlace_, std::nullopt));
    }
    bool WantsStillFrame() const override { return lastRough_; }
    void DrawNextInPlace(bool targetHoldsLast) override { inPlace_ = targetHoldsLast; }
    std::optional<Rect> drawnPart() const override { return askedInPlace.back() ? part : std::nullopt; }

    int roughDraws = 0; // how many of the next frames drawn are the cheaper kind drawn in motion
    UiPointer lastPointer;
    // For each frame drawn: whether it was asked to be in place, and whether
    // the target held the last frame then.
    std::vector<std::optional<bool>> askedInPlace;
    // What a frame asked to be in place changed; nothing: it was drawn whole.
    std::optional<Rect> part;
    std::vector<std::vector<std::string>> drawn; // the labels' texts of each frame drawn

private:
    FixedStyles styles_;
    NoPictures pictures_;
    UiDrawListBuilder builder_{styles_};
    const UiDrawList* ui_ = nullptr;
    SceneView scene_;
    std::vector<std::string> texts_;
    bool lastRough_ = false;
    std::optional<bool> inPlace_;
};

// A scene's caption built in English and put in the player's language when
// its scene starts, as the game's localised labels are.
class Translate final : public Component {
    FF_COMPONENT(Translate)
public:
    void Start() override { label->text = "Jugar"; }
    Label* label = nullptr;
};

// Loads a scene from inside a frame, at the frame it is told.
class LoadLater final : public Component {
    FF_COMPONENT(LoadLater)
public:
    void Update(double) override {
        if (--framesLeft == 0) engine().LoadScene(scene);
    }
    int framesLeft = 0;
    std::string scene;
};

// Makes a new object with a component that has yet to start, every frame.
class Spawner final : public Component {
    FF_COMPONENT(Spawner)
public:
    void Update(double) override { engine().CreateObject("Spawned")->AddComponent<Translate>()->label = label; }
    Label* label = nullptr;
};

// Rewrites its label every frame: a screen that never rests.
class Ticker final : public Component {
    FF_COMPONENT(Ticker)
public:
    void Update(double) override { label->text = std::to_string(++frames); }
    Label* label = nullptr;
    int frames = 0;
};

// The fake backend: a clock moved only by its waits (and by stalls a test
// adds), input queued by the test, presents and sleeps counted.
class FrameStepTest : public ::testing::Test {
protected:
    FrameBackend Table() {
        FrameBackend b;
        b.now = [this] { return clock; };
        b.frameSeconds = kFrame;
        b.takeInput = [this](double) {
            std::vector<InputEvent> events(queued.begin(), queued.end());
            queued.clear();
            return events;
        };
        b.canvasSize = [this] { return canvas; };
        b.pointer = [this] { return pointer; };
        b.drawer = [this]() -> FrameDrawer& { return drawer; };
        b.present = [this] { ++presents; };
        b.sleep = [this](double seconds) {
            sleeps.push_back(seconds);
            clock += std::isfinite(seconds) ? seconds : 1.0; // input comes a second later
        };
        b.nextFrame = [this](double dueAt) { clock = std::max(clock, dueAt) + stall; };
        return b;
    }
    // A canvas with one label; `text` is what its scene is built with.
    Label* Caption(const std::string& text) {
        Object* canvasObject = engine.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        Object* o = engine.CreateObject("Caption", canvasObject);
        o->AddComponent<RectTransform>()->SetTopLeft({100.0f, 100.0f}, {400.0f, 100.0f});
        Label* label = o->AddComponent<Label>();
        label->text = text;
        return label;
    }
    Object* ButtonAt(glm::vec2 topLeft) {
        Object* o = engine.CreateObject("Button", Caption("ok")->gameObject()->parent());
        o->AddComponent<RectTransform>()->SetTopLeft(topLeft, {200.0f, 100.0f});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->AddListener([this] { ++clicks; });
        return o;
    }
    glm::vec2 CentreOf(const Object& o) const { return ui_layout::ScreenRect(o, engine.screenSize).centre(); }
    void Touch(InputEvent::Type type, glm::vec2 at) {
        queued.push_back({type, 0, at, Key::Back});
        pointer = at;
    }
    // Frames as a backend's loop runs them: wait as the last one decided, then run.
    void Frames(FrameStep& step, int n) {
        for (int i = 0; i < n; ++i) {
            step.Wait();
            step.Run();
        }
    }
    // Frames until the step lets the backend sleep (a hundred at most).
    void Settle(FrameStep& step) {
        for (int i = 0; i < 100 && (i == 0 || step.secondsToWait() == 0.0); ++i) Frames(step, 1);
    }

    Engine engine;
    RecordingDrawer drawer;
    double clock = 100.0;
    double stall = 0.0; // seconds each wait for the next frame overruns by
    glm::ivec2 canvas{1920, 1080};
    std::optional<glm::vec2> pointer;
    std::deque<InputEvent> queued;
    int presents = 0;
    int clicks = 0;
    std::vector<double> sleeps;
};

bool Shows(const std::vector<std::string>& frame, const std::string& text) {
    return std::find(frame.begin(), frame.end(), text) != frame.end();
}

TEST_F(FrameStepTest, ASceneLoadedMidFrameIsDrawnOnlyOnceItHasStarted) {
    engine.RegisterScene("menu", [](Engine& e) {
        auto* loader = e.CreateObject("Loader")->AddComponent<LoadLater>();
        loader->framesLeft = 5;
        loader->scene = "captions";
    });
    engine.RegisterScene("captions", [this](Engine& e) {
        Label* caption = Caption("Play");
        e.CreateObject("Translator")->AddComponent<Translate>()->label = caption;
    });
    FrameStep step(engine, Table());
    engine.LoadScene("menu");
    Frames(step, 30);

    ASSERT_FALSE(drawer.drawn.empty());
    EXPECT_EQ(engine.activeSceneName(), "captions");
    for (const auto& frame : drawer.drawn) EXPECT_FALSE(Shows(frame, "Play")) << "a frame showed the caption unstarted";
    EXPECT_TRUE(Shows(drawer.drawn.back(), "Jugar"));
    EXPECT_EQ(presents, static_cast<int>(drawer.drawn.size())) << "each frame drawn is presented once";
}

TEST_F(FrameStepTest, ASceneThatNeverFinishesStartingIsStillDrawnAFewFramesLate) {
    Label* caption = Caption("Play");
    engine.CreateObject("Spawner")->AddComponent<Spawner>()->label = caption;
    FrameStep step(engine, Table());
    int held = 0;
    for (int i = 0; i < 20; ++i) {
        step.Wait();
        const FrameStep::Result result = step.Run();
        if (result.settling) {
            ++held;
            EXPECT_EQ(step.secondsToWait(), 0.0) << "a settling frame ticks again at once";
        } else {
            EXPECT_LE(held, FrameStep::kSettlingFrames);
            held = 0;
        }
    }
    EXPECT_GE(presents, 1) << "objects made every frame held the screen back for ever";
}

TEST_F(FrameStepTest, ThePressedLookIsThePressTheTouchRouterWillClick) {
    Object* button = ButtonAt({600.0f, 400.0f});
    FrameStep step(engine, Table());
    Frames(step, 2);
    const glm::vec2 centre = CentreOf(*button);
    const glm::vec2 beside = centre + glm::vec2(400.0f, 0.0f);

    Touch(InputEvent::Type::TouchDown, centre);
    Frames(step, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, button) << "pressed in the frame of the press";
    EXPECT_EQ(drawer.lastPointer.hovered, button);
    Touch(InputEvent::Type::TouchMove, beside);
    Frames(step, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, nullptr) << "a press looks pressed only while the pointer is on it";
    Touch(InputEvent::Type::TouchMove, centre);
    Frames(step, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, button);
    Touch(InputEvent::Type::TouchUp, centre);
    Frames(step, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, nullptr);
    EXPECT_EQ(drawer.lastPointer.hovered, button);

    // A press on a button that answers no taps yet: once it does, the press
    // is the router's and its release clicks, so it looks pressed.
    button->GetComponent<Button>()->interactable = false;
    Touch(InputEvent::Type::TouchDown, centre);
    Frames(step, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, nullptr);
    button->GetComponent<Button>()->interactable = true;
    Frames(step, 1);
    EXPECT_EQ(drawer.lastPointer.pressed, button);
    Touch(InputEvent::Type::TouchUp, centre);
    Frames(step, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FrameStepTest, AStillScreenPresentsNothingAndSleepsUntilInput) {
    Object* button = ButtonAt({600.0f, 400.0f});
    FrameStep step(engine, Table());
    Settle(step);
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(step.secondsToWait(), kForever);

    sleeps.clear();
    Frames(step, 50);
    EXPECT_EQ(presents, 1) << "a still screen was presented again";
    ASSERT_FALSE(sleeps.empty());
    for (const double seconds : sleeps) EXPECT_EQ(seconds, kForever) << "only input can change a still screen";

    // Input wakes it, and what the input changes is presented.
    Touch(InputEvent::Type::TouchDown, CentreOf(*button));
    Frames(step, 1);
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(step.secondsToWait(), 0.0) << "input keeps the loop ticking at the display's rate";
}

// A frame drawn in the cheaper form kept for motion is drawn again once the
// screen holds still, however many such frames came before, and the screen
// then rests.
TEST_F(FrameStepTest, AFrameDrawnRoughIsDrawnAgainOnceStillThenTheScreenRests) {
    for (const int rough : {1, 3}) {
        SCOPED_TRACE(rough);
        presents = 0;
        Ticker* ticker = engine.CreateObject("Ticker")->AddComponent<Ticker>();
        ticker->label = Caption("0");
        drawer.roughDraws = rough;
        FrameStep step(engine, Table());
        // The ticker moves for a few frames, each drawn rough, then stops.
        Frames(step, rough);
        EXPECT_EQ(presents, rough);
        ticker->gameObject()->SetActive(false);
        Settle(step);
        EXPECT_EQ(presents, rough + 1) << "the still frame was not drawn again, or drawn more than once";
        EXPECT_EQ(step.secondsToWait(), kForever);
        engine.Destroy(ticker->gameObject());
    }
}

TEST_F(FrameStepTest, AnUnplannedStallIsCutShortButTimeSleptOnPurposeCounts) {
    struct Case {
        const char* what;
        bool moving;        // something changes every frame: the loop never sleeps
        glm::ivec2 canvas;
        double stall;       // seconds each wait for the next frame overruns by
        double dt;          // what the frame after the wait is given
    };
    const Case cases[] = {
        {"frames at the display's rate", true, {1920, 1080}, 0.0, kFrame},
        {"a stall of five seconds (a dragged window)", true, {1920, 1080}, 5.0, FrameStep::kLongestFrame},
        {"a sleep until input came a second later", false, {1920, 1080}, 5.0, 1.0},
        {"a minimised window looked at again", false, {0, 0}, 5.0, FrameStep::kHiddenPoll},
    };
    for (const Case& c : cases) {
        Label* caption = Caption("0");
        if (c.moving) engine.CreateObject("Ticker")->AddComponent<Ticker>()->label = caption;
        canvas = c.canvas;
        stall = 0.0;
        FrameStep step(engine, Table());
        if (c.moving) {
            Frames(step, 20);
        } else {
            Settle(step);
        }
        stall = c.stall;
        Frames(step, 1);
        EXPECT_NEAR(engine.time().unscaledDeltaTime, c.dt, 1e-9) << c.what;
        if (c.canvas.x == 0) {
            EXPECT_EQ(presents, 0) << c.what << ": nothing is drawn where nothing shows";
        }
        presents = 0;
        for (Object* root : engine.Roots()) engine.Destroy(root);
        engine.FlushDestroyed();
    }
}

TEST_F(FrameStepTest, TheFirstFrameIsOneFrameLongAndQuittingDrawsNothingMore) {
    Label* caption = Caption("Play");
    FrameStep step(engine, Table());
    Frames(step, 1);
    EXPECT_NEAR(engine.time().unscaledDeltaTime, kFrame, 1e-12);
    EXPECT_EQ(presents, 1);

    caption->text = "Bye";
    engine.device().Quit();
    Frames(step, 1);
    EXPECT_EQ(presents, 1) << "a frame was drawn after the game quit";
}

} // namespace
} // namespace ff

namespace ff {
namespace {

// A backend that can show part of its target: each frame the drawer can draw
// in place is shown in part, and the drawer hears whether the target still
// holds its last frame, which a swap or a lost frame ends.
TEST_F(FrameStepTest, AFrameDrawnInPlaceIsShownInPartUntilASwapOrALostFrame) {
    auto* ticker = engine.CreateObject("Ticker")->AddComponent<Ticker>();
    ticker->label = Caption("0");
    FrameBackend backend = Table();
    std::vector<Rect> shownParts;
    backend.presentPart = [&shownParts](const Rect& r) { shownParts.push_back(r); };
    FrameStep step(engine, std::move(backend));
    const Rect digit{{100.0f, 100.0f}, {160.0f, 140.0f}};
    struct Case {
        const char* what;
        std::optional<Rect> part; // what the drawer changes in place; nothing: a whole frame
        bool lose;                // the frame on screen is lost before this one
        bool holdsLast;           // what the drawer hears
        bool shownInPart, swapped;
    };
    const Case cases[] = {
        {"the first frame, in place", digit, false, false, true, false},
        {"the next, over it", digit, false, true, true, false},
        {"nothing changed in place", Rect{}, false, true, false, false},
        {"still over the last", digit, false, true, true, false},
        {"a whole frame (shapes in view)", std::nullopt, false, true, false, true},
        {"after the swap", digit, false, false, true, false},
        {"over it again", digit, false, true, true, false},
        {"after the frame was lost", digit, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawer.part = c.part;
        if (c.lose) step.Invalidate();
        const std::size_t parts = shownParts.size();
        const int swaps = presents;
        Frames(step, 1);
        ASSERT_FALSE(drawer.askedInPlace.empty());
        EXPECT_EQ(drawer.askedInPlace.back(), std::optional<bool>(c.holdsLast));
        EXPECT_EQ(shownParts.size(), parts + (c.shownInPart ? 1 : 0));
        if (c.shownInPart && !shownParts.empty()) {
            EXPECT_TRUE(shownParts.back() == digit);
        }
        EXPECT_EQ(presents, swaps + (c.swapped ? 1 : 0));
    }
}

TEST_F(FrameStepTest, ABackendThatCannotShowAPartPresentsWholeFramesAndAsksForNone) {
    auto* ticker = engine.CreateObject("Ticker")->AddComponent<Ticker>();
    ticker->label = Caption("0");
    drawer.part = Rect{{0.0f, 0.0f}, {10.0f, 10.0f}};
    FrameStep step(engine, Table());
    Frames(step, 3);
    EXPECT_EQ(presents, 3);
    for (const auto& asked : drawer.askedInPlace) EXPECT_FALSE(asked.has_value());
}

} // namespace
} // namespace ff
