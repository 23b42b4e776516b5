// Drawing only what changed, headless: a loop like the window's, on a clock
// of its own, counts the frames FrameChange lets through and the time it sleeps.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/render/Camera.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/EngineInternal.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {
namespace {

// Checks when a screen is redrawn and how long its loop may sleep. The fixture builds one scene,
// which a Mover changes through timed calls and coroutines. Run ticks the engine, builds the UI
// list, captures the 3D view, asks FrameChange whether they differ from what was last shown, and
// takes the next wait from it. That wait carries over from one run to the next, so a test that
// starts something on the sleeping screen must call Wake first. A separate table asks the
// scheduler itself for its next due time, without the loop.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kForever = std::numeric_limits<double>::infinity();

// Gives every character the same advance and no kerning, so laying out the label needs no font.
class FixedMeasure final : public GlyphMeasure {
public:
    float Advance(char32_t) const override { return 0.5f; }
    float Kern(char32_t, char32_t) const override { return 0.0f; }
};
class FixedStyles final : public TextStyles {
public:
    FontMetrics Metrics(bool) const override { return {0.8f, -0.2f, 0.0f}; }
    // Hands out a reference to a member, so the styles object must outlive whoever keeps the
    // measure.
    const GlyphMeasure& Measure(bool) const override { return measure_; }

private:
    FixedMeasure measure_;
};
class NoPictures final : public UiPictures {
public:
    glm::ivec2 SizeOf(const Texture&) override { return {0, 0}; }
};

// The game's ways of moving things: a fade started by a timed call, a card
// turned by a tween, a camera stepped by a repeating call, a countdown label
// rewritten once a second.
class Mover final : public Component {
    FF_COMPONENT(Mover)
public:
    // Timed calls find their method by name: the strings here must match those given to Invoke,
    // InvokeRepeating and CancelInvoke.
    Mover() {
        RegisterMethod("StartFade", &Mover::StartFade);
        RegisterMethod("StepCamera", &Mover::StepCamera);
        RegisterMethod("CountDown", &Mover::CountDown);
    }
    void StartFade() { fade->CrossFadeAlpha(0.0f, 1.0, false); }
    // Moves the camera while steps remain; with 60 steps the 61st call finds 0 left and cancels
    // the repetition. Without that cancel a call would stay pending and the loop could not reach
    // its endless sleep.
    void StepCamera() {
        if (cameraSteps-- > 0) camera->localPosition.z += 0.1f;
        else CancelInvoke("StepCamera");
    }
    // Decrements before writing, so starting from 100 the first call shows 99 and the tenth 90.
    void CountDown() { countdown->text = std::to_string(--secondsLeft); }
    // Holds still for one second of game time, then turns the card about y by half a turn. The
    // linear ease gives a new angle on each tick, so no two neighbouring frames of the fold are
    // alike.
    Sequence Fold(Object* card, double seconds) {
        co_await WaitForSeconds{1.0};
        co_await Tween{seconds, ease::Linear, [card](double k) {
                           card->localRotation = glm::angleAxis(static_cast<float>(k * 3.14159), glm::vec3(0, 1, 0));
                       }};
    }

    Sequence WaitGame(double seconds) { co_await WaitForSeconds{seconds}; }
    Sequence WaitReal(double seconds) { co_await WaitForSecondsRealtime{seconds}; }
    Sequence WaitFrame() { co_await NextFrame{}; }
    Sequence WaitNever() { co_await WaitUntil{[] { return false; }}; }
    // Puts the tween one sequence down, so that the scheduler has to look through the awaiting
    // sequence to see that a frame is needed.
    Sequence TweenInside() { co_await Slide(); }
    Sequence Slide() { co_await Tween{2.0, ease::Linear, [](double) {}}; }

    Image* fade = nullptr;
    Object* camera = nullptr;
    int cameraSteps = 0;
    Label* countdown = nullptr;
    int secondsLeft = 100;
};

// A screen with a camera over a table card and a canvas holding a panel and a
// label, run by a loop that sleeps whenever FrameChange lets it.
class FrameChangeTest : public ::testing::Test {
protected:
    FrameChangeTest() {
        Object* eye = engine.CreateObject("MainCamera");
        eye->SetTag("MainCamera");
        // Five units back on z and looking along +z, the camera has the card at the origin in
        // view.
        eye->localPosition = {0.0f, 0.0f, -5.0f};
        eye->AddComponent<Camera>();
        card = engine.CreateObject("Card");
        card->AddComponent<Renderer>()->mesh = MeshKind::Quad;
        Object* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Object* panel = engine.CreateObject("Panel", canvas);
        panel->AddComponent<RectTransform>()->SetTopLeft({100.0f, 100.0f}, {400.0f, 200.0f});
        image = panel->AddComponent<Image>();
        Object* text = engine.CreateObject("Text", panel);
        text->AddComponent<RectTransform>()->Stretch();
        label = text->AddComponent<Label>();
        label->text = "100";
        mover = engine.CreateObject("Mover")->AddComponent<Mover>();
        mover->fade = image;
        mover->camera = eye;
        mover->countdown = label;
        Run(2.0); // the first frame, then the settle ticks
    }

    // Like the window: a tick every frame while the wait is 0, otherwise one
    // sleep of the wait (cut at the end of the run). Records each tick's time
    // and whether it drew.
    void Run(double seconds) {
        const double end = now + seconds;
        // The small tolerance keeps the rounding error of many added sixtieths from causing one
        // tick too many.
        while (now < end - 1e-9) {
            const bool slept = wait > 0.0;
            // An endless wait also ends here: infinity minus the rest of the run is still
            // infinity, so the loop stays asleep for the next Run. A finite wait keeps its
            // remainder.
            if (slept && wait > end - now) {
                // Still asleep when the run ends.
                sleptSeconds += end - now;
                wait -= end - now;
                now = end;
                break;
            }
            // After a sleep the engine gets the whole wait as one step, so a call due at the end
            // of the sleep runs on the waking tick and not a frame later.
            const double dt = slept ? wait : kFrame;
            if (slept) {
                change.WokeUp();
                sleptSeconds += dt;
            }
            now += dt;
            engine.Tick(dt);
            const UiDrawList& ui = builder.Build(engine, engine.screenSize, {}, pictures);
            const SceneView scene = CaptureScene(engine, {1920, 1080});
            const bool drew = change.Differs(ui, scene);
            // The shown state moves on just when a frame is drawn, so later ticks are compared
            // with what is really on the screen.
            if (drew) change.MarkShown(ui, scene);
            ticks.push_back({now, drew});
            wait = change.SecondsToWait(engine, drew);
        }
    }
    // What a tap does to the sleeping loop: it wakes at once.
    void Wake() { wait = 0.0; }
    void Forget() {
        ticks.clear();
        sleptSeconds = 0.0;
    }
    // Counts drawn ticks strictly between the two times; the defaults take in the whole record.
    int Draws(double from = -1.0, double to = 1e9) const {
        int n = 0;
        for (const auto& t : ticks) n += t.drew && t.at > from && t.at < to;
        return n;
    }
    int Ticks(double from, double to) const {
        int n = 0;
        for (const auto& t : ticks) n += t.at > from && t.at < to;
        return n;
    }

    struct TickRecord {
        double at;
        bool drew;
    };
    Engine engine;
    Object* card = nullptr;
    Image* image = nullptr;
    Label* label = nullptr;
    Mover* mover = nullptr;
    FixedStyles styles;
    NoPictures pictures;
    // Must stay declared after styles, which its constructor takes: members are built in this
    // order and destroyed in reverse.
    UiDrawListBuilder builder{styles};
    FrameChange change;
    // The test's own clock, the wait still to be slept, and the total slept since the last Forget,
    // all in seconds.
    double now = 0.0, wait = 0.0, sleptSeconds = 0.0;
    std::vector<TickRecord> ticks;
};

TEST_F(FrameChangeTest, AStillScreenDrawsNothingAndSleepsUntilInput) {
    Forget();
    Run(30.0);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(wait, kForever);
    EXPECT_TRUE(ticks.empty()) << "the loop ticked while nothing could change";
    EXPECT_DOUBLE_EQ(sleptSeconds, 30.0);
}

TEST_F(FrameChangeTest, EveryFrameOfAnAnimationIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(Mover&, Object* card)> start;
        double from, to; // seconds after the start when the screen moves
    };
    // The windows lie just inside each movement. The fade's 1.02 passes over the tick of the call
    // at 1.0 and the one after it at about 1.017. The camera's 60 steps run from 1.0 to 1 + 59/60,
    // about 1.983, so its window closes at 1.95 and the check for rest begins at 2.0.
    const Case cases[] = {
        {"a cross-fade started by a timed call", [](Mover& m, Object*) { m.Invoke("StartFade", 1.0); }, 1.02, 2.0},
        {"a card folded by a tween", [](Mover& m, Object* card) { m.StartCoroutine(m.Fold(card, 0.5)); }, 1.0,
         1.5},
        {"a camera stepped each frame by a repeating call",
         [](Mover& m, Object*) {
             m.cameraSteps = 60;
             m.InvokeRepeating("StepCamera", 1.0, kFrame);
         },
         1.0, 1.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forget();
        const double start = now;
        c.start(*mover, card);
        // The set-up or the previous case left the wait endless; without this the run would sleep
        // through its four seconds and the call would not come.
        Wake();
        Run(4.0);
        const double from = start + c.from, to = start + c.to;
        // Guards the next check, which would also hold with no ticks at all.
        EXPECT_GT(Ticks(from, to), 0);
        EXPECT_EQ(Draws(from, to), Ticks(from, to)) << "a frame that moved was not drawn";
        EXPECT_EQ(Draws(start, from - 0.05), 0) << "drew before anything moved";
        EXPECT_EQ(Draws(to + 0.05, now + 1.0), 0) << "drew after the screen came to rest";
        EXPECT_EQ(wait, kForever);
    }
}

TEST_F(FrameChangeTest, ACountdownDrawsOnceASecondAtItsCallAndSleepsBetween) {
    Forget();
    mover->InvokeRepeating("CountDown", 1.0, 1.0);
    Wake();
    Run(10.5);
    EXPECT_EQ(label->text, "90");
    EXPECT_EQ(Draws(), 10);
    for (const auto& t : ticks) {
        if (t.drew) {
            EXPECT_NEAR(t.at - std::round(t.at), 0.0, 1e-6) << "drawn late, at " << t.at;
        }
    }
    // A wake-up's few ticks after each call (its own change drawn at the
    // first), and sleeps for the rest of each second.
    EXPECT_LE(ticks.size(), 10u * FrameChange::kWakeTicks + 1);
    // Allows the same number of waking frames as the limit above, the extra one being the tick
    // that Wake causes.
    EXPECT_GT(sleptSeconds, 10.5 - (10.0 * FrameChange::kWakeTicks + 1) * kFrame);
}

// Starts from the frame the set-up has shown, then changes one thing at a time: the shown state is
// dropped, the view gets another size, and last the panel's colour changes while the scene stays
// the same.
TEST_F(FrameChangeTest, ALostFrameIsDrawnAgainAndAMovedPointerShows) {
    const UiDrawList& ui = builder.Build(engine, engine.screenSize, {}, pictures);
    const SceneView scene = CaptureScene(engine, {1920, 1080});
    EXPECT_FALSE(change.Differs(ui, scene));
    change.Invalidate();
    EXPECT_TRUE(change.Differs(ui, scene));
    change.MarkShown(ui, scene);
    EXPECT_TRUE(change.Differs(ui, CaptureScene(engine, {1280, 720}))) << "a resized window";
    image->color.r *= 0.5f;
    EXPECT_TRUE(change.Differs(builder.Build(engine, engine.screenSize, {}, pictures), scene)) << "a recoloured panel";
}

// The second shape stands at z -20, behind the camera at -5: it is still captured as an item but
// marked not visible. With the card switched off, it alone cannot make the view count as visible.
TEST_F(FrameChangeTest, ShapesOutOfViewAreKeptForShadowsButNotVisible) {
    Object* behind = engine.CreateObject("Behind");
    behind->localPosition = {0.0f, 0.0f, -20.0f};
    behind->AddComponent<Renderer>();
    const SceneView view = CaptureScene(engine, {1920, 1080});
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_TRUE(view.items[0].visible);
    EXPECT_FALSE(view.items[1].visible);
    EXPECT_TRUE(view.AnyVisible());
    card->SetActive(false);
    EXPECT_FALSE(CaptureScene(engine, {1920, 1080}).AnyVisible());
}

// Game-time waits are divided by the time scale, so 2 seconds at half speed are 4 real ones and a
// pause makes them endless, while real-time waits ignore it. Whatever must be looked at on the
// next frame, such as a condition or a tween, gives 0.
TEST(SchedulerNextDue, TellsTheSoonestCallOrWaitInRealSeconds) {
    struct Case {
        const char* what;
        double timeScale;
        std::function<void(Mover&)> start;
        double expected;
    };
    const Case cases[] = {
        {"nothing pending", 1.0, [](Mover&) {}, kForever},
        {"a call in two seconds", 1.0, [](Mover& m) { m.Invoke("CountDown", 2.0); }, 2.0},
        {"game time at half speed", 0.5, [](Mover& m) { m.Invoke("CountDown", 2.0); }, 4.0},
        {"game time paused", 0.0, [](Mover& m) { m.Invoke("CountDown", 2.0); }, kForever},
        {"the soonest of two", 1.0,
         [](Mover& m) {
             m.Invoke("CountDown", 3.0);
             m.InvokeRepeating("StepCamera", 0.5, 1.0);
         },
         0.5},
        {"a game-time wait", 1.0, [](Mover& m) { m.StartCoroutine(m.WaitGame(1.5)); }, 1.5},
        {"a real-time wait while paused", 0.0, [](Mover& m) { m.StartCoroutine(m.WaitReal(0.75)); }, 0.75},
        {"a wait for the next frame", 1.0, [](Mover& m) { m.StartCoroutine(m.WaitFrame()); }, 0.0},
        {"a condition", 1.0, [](Mover& m) { m.StartCoroutine(m.WaitNever()); }, 0.0},
        {"a tween inside an awaited sequence", 1.0, [](Mover& m) { m.StartCoroutine(m.TweenInside()); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so calls left pending by one cannot be the soonest in the
        // next.
        Engine engine;
        engine.SetTimeScale(c.timeScale);
        Mover* m = engine.CreateObject("Mover")->AddComponent<Mover>();
        engine.Tick(kFrame);
        c.start(*m);
        const double due = EngineInternal::scheduler(engine).SecondsUntilNextDue();
        // Infinity minus infinity is not a number, so the endless cases are compared for equality
        // and not within a tolerance.
        if (std::isinf(c.expected)) EXPECT_EQ(due, kForever);
        else EXPECT_NEAR(due, c.expected, 1e-9);
    }
}

} // namespace
} // namespace ff
