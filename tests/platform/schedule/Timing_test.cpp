// Time in the runtime: physics steps, timed calls by name and sequences.
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Game time moves on by frames * dt * time scale, real time by frames * dt. At the default dt, 60
// frames are one second.
void Advance(Engine& engine, int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine.Tick(dt);
}

// Records the game time of each call of its methods.
class Clocked final : public Component {
    FF_COMPONENT(Clocked)
public:
    Clocked() {
        // Timed calls look methods up by these names, not by the C++ ones: "Tick" reaches
        // TickCall. A name that is not registered is logged and ignored.
        RegisterMethod("Tick", &Clocked::TickCall);
        RegisterMethod("Other", &Clocked::Other);
    }
    void TickCall() {
        // The time is stored before onTick runs, so inside the handler calls.size() already counts
        // the current call: 3 means the third call is running.
        calls.push_back(engine().time().time);
        if (onTick) onTick(*this);
    }
    void Other() { ++others; }
    void FixedUpdate() override { ++fixedSteps; }

    std::vector<double> calls;
    std::function<void(Clocked&)> onTick;
    int others = 0;
    int fixedSteps = 0;
};

// The engine frees the component along with its object or a parent, so the pointer must not be
// used after any of them has been destroyed.
Clocked* MakeClocked(Engine& engine, const std::string& name = "Clock") {
    return engine.CreateObject(name)->AddComponent<Clocked>();
}

// --- physics steps --------------------------------------------------------------

TEST(PhysicsSteps, FollowGameTimeInStepsOfTwoHundredthsAndDropLagBeyondTheLimit) {
    struct Case {
        const char* what;
        double dt;
        int frames;
        double timeScale;
        int expectedSteps;
    };
    // A step is 0.02 s of game time, so one second holds 50 and, at half speed, 25. Four frames of
    // 0.015 make 0.06 s, which is 3 steps although no single frame holds a full one. A 1 s frame
    // would need 50 steps, runs 8 and drops the rest, so three such frames give 24 and not more.
    const Case cases[] = {
        {"one second at 60 fps", kFrame, 60, 1.0, 50},
        {"one second at 30 fps", 1.0 / 30.0, 30, 1.0, 50},
        {"steps carry lag across frames", 0.015, 4, 1.0, 3},
        {"half speed", kFrame, 60, 0.5, 25},
        {"paused", kFrame, 60, 0.0, 0},
        {"a long frame is cut at eight steps", 1.0, 1, 1.0, 8},
        {"the dropped lag does not come back", 1.0, 3, 1.0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new engine, so no lag left from one case adds a step to the next.
        Engine engine;
        engine.SetTimeScale(c.timeScale);
        int steps = 0;
        double stepLength = 0.0;
        engine.physicsStep = [&](double step) {
            ++steps;
            stepLength = step;
        };
        Advance(engine, c.frames, c.dt);
        EXPECT_EQ(steps, c.expectedSteps);
        // The paused case takes no step, so there is no length to compare. In the others the
        // length stays 0.02 whatever the frame time or the time scale.
        if (steps > 0) {
            EXPECT_DOUBLE_EQ(stepLength, 0.02);
        }
    }
}

TEST(PhysicsSteps, FixedUpdateRunsForStartedActiveComponentsBeforeThePhysicsWorld) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    Clocked* off = MakeClocked(engine, "Off");
    off->gameObject()->SetActive(false);
    std::vector<int> seenByWorld;
    engine.physicsStep = [&](double) { seenByWorld.push_back(clock->fixedSteps); };
    engine.Tick(0.02); // Start happens after this frame's steps
    EXPECT_EQ(clock->fixedSteps, 0);
    engine.Tick(0.04);
    EXPECT_EQ(clock->fixedSteps, 2);
    // The world sees the counter after the components have had the same step: 0 before Start, then
    // 1 and 2. If the world went first, the last two would read 0 and 1.
    EXPECT_EQ(seenByWorld, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(off->fixedSteps, 0);
}

// --- timed calls ----------------------------------------------------------------

TEST(Invoke, CallsOnceAfterTheDelayInGameTime) {
    struct Case {
        const char* what;
        double timeScale;
        double delay;
        int framesBeforeCall; // frames of 1/60 s after which the call has not happened yet
    };
    // The call belongs to the frame in which game time reaches the delay. Half a second is 30
    // frames of 1/60 s, so 29 pass without it; at double speed it is 15 frames, so 14 pass. A zero
    // delay still waits for the first Tick.
    const Case cases[] = {
        {"half a second", 1.0, 0.5, 29},
        {"at double speed", 2.0, 0.5, 14},
        {"no delay", 1.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        engine.SetTimeScale(c.timeScale);
        Clocked* clock = MakeClocked(engine);
        clock->Invoke("Tick", c.delay);
        EXPECT_TRUE(clock->IsInvoking("Tick"));
        Advance(engine, c.framesBeforeCall);
        EXPECT_TRUE(clock->calls.empty());
        engine.Tick(kFrame);
        ASSERT_EQ(clock->calls.size(), 1u);
        // Thirty additions of 1/60 can land a hair below 0.5, so the time is allowed to be that
        // little bit short.
        EXPECT_GE(clock->calls[0] + 1e-9, c.delay);
        EXPECT_FALSE(clock->IsInvoking("Tick"));
        // Two more seconds of frames, to show that a plain Invoke does not repeat.
        Advance(engine, 120);
        EXPECT_EQ(clock->calls.size(), 1u);
    }
}

TEST(Invoke, NeverFiresWhileGameTimeIsStopped) {
    Engine engine;
    engine.SetTimeScale(0.0);
    Clocked* clock = MakeClocked(engine);
    clock->Invoke("Tick", 0.1);
    Advance(engine, 120);
    EXPECT_TRUE(clock->calls.empty());
    engine.SetTimeScale(1.0);
    // A delay of 0.1 s is 6 frames. The 120 frames at scale 0 counted for nothing, so the whole
    // delay is still to run.
    Advance(engine, 6);
    EXPECT_EQ(clock->calls.size(), 1u);
}

TEST(Invoke, FromAFrameWithNoDelayWaitsForTheNextFrame) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    struct Caller final : public Component {
        FF_COMPONENT(Caller)
    public:
        Clocked* target = nullptr;
        std::int64_t calledAt = -1;
        void Update(double) override {
            // frameCount starts at 0, so -1 can mark "not called yet". The guard queues a single
            // call; without it the later frame would queue another.
            if (calledAt < 0) {
                calledAt = engine().time().frameCount;
                target->Invoke("Tick", 0.0);
            }
        }
    };
    auto* caller = engine.CreateObject("Caller")->AddComponent<Caller>();
    caller->target = clock;
    // Update queues the call during this frame. If due calls were still picked up in the same
    // frame, one could already have fired here.
    engine.Tick(kFrame);
    EXPECT_TRUE(clock->calls.empty());
    engine.Tick(kFrame);
    EXPECT_EQ(clock->calls.size(), 1u);
}

TEST(InvokeRepeating, FiresAtFirstThenEveryPeriodKeepingTheOvershoot) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    // Due times advance by whole periods from the first due time, not from the frame that fired.
    // Counting from the frame would put the second call at 0.4, because 0.1 + 0.25 = 0.35 is first
    // reached there.
    clock->InvokeRepeating("Tick", 0.0, 0.25);
    Advance(engine, 10, 0.1);
    // Due at 0, 0.25, 0.5, 0.75, 1.0; each fires in the first frame that reaches it.
    const std::vector<double> expected = {0.1, 0.3, 0.5, 0.8, 1.0};
    ASSERT_EQ(clock->calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(clock->calls[i], expected[i], 1e-9) << i;
}

TEST(InvokeRepeating, PeriodShorterThanAFrameFiresSeveralTimesPerFrame) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    // The first call is due at 0.01, so one second holds the due times 0.01 to 1.00, which are
    // 100; a first delay of 0 would add one more.
    clock->InvokeRepeating("Tick", 0.01, 0.01);
    Advance(engine, 60);
    EXPECT_EQ(clock->calls.size(), 100u) << "100 calls per second of game time";
    Advance(engine, 60);
    EXPECT_EQ(clock->calls.size(), 200u);
    // Equal times are allowed, since several calls can fire in one frame; only going backwards is
    // an error.
    for (std::size_t i = 1; i < clock->calls.size(); ++i) ASSERT_LE(clock->calls[i - 1], clock->calls[i]);
}

TEST(InvokeRepeating, CallsOfDifferentTimersInterleaveInDueOrder) {
    Engine engine;
    std::vector<std::string> order;
    Clocked* a = MakeClocked(engine, "A");
    Clocked* b = MakeClocked(engine, "B");
    a->onTick = [&](Clocked&) { order.push_back("A"); };
    b->onTick = [&](Clocked&) { order.push_back("B"); };
    // A is due at 0, 0.3, 0.6 and 0.9, B at 0.1, 0.4, 0.7 and 1.0.
    a->InvokeRepeating("Tick", 0.0, 0.3);
    b->InvokeRepeating("Tick", 0.1, 0.3);
    // One long frame holds all eight calls. Draining one timer after the other would give four As
    // and then four Bs. Timed calls are not cut in a long frame the way physics steps are.
    engine.Tick(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "A", "B", "A", "B", "A", "B"}));
}

TEST(InvokeRepeating, CancelFromInsideTheCallStopsItAtOnce) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    clock->InvokeRepeating("Tick", 0.0, 0.001); // many due in one frame
    clock->InvokeRepeating("Other", 0.0, 0.001);
    // The cancel comes in the third call, while more calls of the same timer are already due in
    // this frame. Those must be dropped too, or the count would pass 3.
    clock->onTick = [](Clocked& c) {
        if (c.calls.size() == 3) c.CancelInvoke("Tick");
    };
    engine.Tick(kFrame);
    EXPECT_EQ(clock->calls.size(), 3u);
    EXPECT_FALSE(clock->IsInvoking("Tick"));
    EXPECT_TRUE(clock->IsInvoking("Other")) << "cancelling by name leaves other methods";
    EXPECT_GT(clock->others, 3);
    Advance(engine, 10);
    EXPECT_EQ(clock->calls.size(), 3u);

    // Without a name, every timed call of the component is cancelled, here the "Other" timer that
    // is left.
    clock->CancelInvoke();
    EXPECT_FALSE(clock->IsInvoking("Other"));
    const int others = clock->others;
    Advance(engine, 10);
    EXPECT_EQ(clock->others, others);
}

TEST(InvokeRepeating, RestartedFromInsideItsOwnCallKeepsOnlyTheNewTimer) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    clock->InvokeRepeating("Tick", 0.0, 0.1);
    clock->onTick = [](Clocked& c) {
        // Only the first call restarts the timer; otherwise each later call would push the next
        // one away again.
        if (c.calls.size() == 1) {
            c.CancelInvoke("Tick");
            c.InvokeRepeating("Tick", 0.5, 1.0);
        }
    };
    Advance(engine, 60);
    // The first call comes in the first frame and the new timer's about half a second later. Its
    // next is due a full second after that, beyond the 60 frames. If the old timer lived on, it
    // would add a call every 0.1 s.
    ASSERT_EQ(clock->calls.size(), 2u);
    // A call fires in the first frame that reaches its due time, so the gap may be off by up to
    // one frame.
    EXPECT_NEAR(clock->calls[1] - clock->calls[0], 0.5, kFrame);
}

TEST(Invoke, UnknownMethodIsLoggedAndIgnored) {
    Engine engine;
    Clocked* clock = MakeClocked(engine);
    clock->Invoke("NoSuchMethod", 0.0);
    EXPECT_FALSE(clock->IsInvoking("NoSuchMethod"));
    EXPECT_TRUE(engine.log().Contains("NoSuchMethod"));
    // Two frames run to show that nothing was queued under the unknown name, even with a zero
    // delay.
    Advance(engine, 2);
}

TEST(Invoke, PendingCallsOfDestroyedComponentsNeverFire) {
    enum class Kill { Object, Component, ParentObject };
    for (Kill kill : {Kill::Object, Kill::Component, Kill::ParentObject}) {
        SCOPED_TRACE(static_cast<int>(kill));
        Engine engine;
        Object* parent = engine.CreateObject("Parent");
        Object* object = engine.CreateObject("Clock", parent);
        Clocked* clock = object->AddComponent<Clocked>();
        clock->Invoke("Tick", 0.2);
        clock->InvokeRepeating("Other", 0.1, 0.1);
        // Calls are recorded in the test's own vector, because the component is freed by the time
        // the result is checked.
        std::vector<double> calls;
        clock->onTick = [&](Clocked& c) { calls.push_back(c.engine().time().time); };
        // Three frames are 0.05 s, before either due time, so both timers are still pending when
        // the kill comes. The 60 frames afterwards go past both.
        Advance(engine, 3);
        if (kill == Kill::Object) engine.Destroy(object);
        if (kill == Kill::Component) engine.Destroy(clock);
        if (kill == Kill::ParentObject) engine.Destroy(parent);
        Advance(engine, 60);
        EXPECT_TRUE(calls.empty());
    }
}

// --- sequences ------------------------------------------------------------------

class Runner final : public Component {
    FF_COMPONENT(Runner)
public:
    std::vector<std::string> steps;

    Sequence Waits(double game, double real) {
        steps.push_back("begin");
        co_await WaitForSeconds{game};
        steps.push_back("after game wait");
        co_await WaitForSecondsRealtime{real};
        steps.push_back("after real wait");
    }
    // Writes count + 1 entries: one per turn of the loop and then "done". The first is written as
    // the sequence starts, so "done" takes count resumptions.
    Sequence Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("frame " + std::to_string(engine().time().frameCount));
            co_await NextFrame{};
        }
        steps.push_back("done");
    }
    Sequence HideSelfThenContinue() {
        steps.push_back("begin");
        co_await NextFrame{};
        // Deactivating ends the sequence but does not cut off the code that is running: "hidden"
        // is still written, and the wait after it is the last thing reached.
        gameObject()->SetActive(false);
        steps.push_back("hidden");
        co_await NextFrame{};
        steps.push_back("after hide");
    }
    Sequence StopAllThenContinue() {
        co_await NextFrame{};
        // The stop includes the sequence that asks for it, which still runs on to its next wait.
        StopAllCoroutines();
        steps.push_back("stopped");
        co_await NextFrame{};
        steps.push_back("after stop");
    }
    Sequence HideSelfAtOnce() {
        // This happens before the first wait, so the object goes inactive while StartCoroutine is
        // still on the stack.
        gameObject()->SetActive(false);
        steps.push_back("hidden");
        co_await NextFrame{};
        steps.push_back("after hide");
    }
    Sequence Nested() {
        steps.push_back("outer");
        // The inner sequence is started, not awaited, so the two run side by side and this one
        // goes straight on to its own wait.
        StartCoroutine(Frames(2));
        co_await WaitForSeconds{0.05};
        steps.push_back("outer done");
    }
    Sequence Immediate() {
        steps.push_back("no wait");
        // There is no wait in the body, so this co_return is what makes the function a coroutine.
        co_return;
    }
};

Runner* MakeRunner(Engine& engine, Object* parent = nullptr) {
    return engine.CreateObject("Runner", parent)->AddComponent<Runner>();
}

TEST(Sequences, RunToTheirFirstWaitWhenStarted) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->Waits(1.0, 1.0));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    const SequenceId id = r->StartCoroutine(r->Immediate());
    // Even a sequence that ended before StartCoroutine returned gets an id other than 0.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(r->steps.back(), "no wait");
}

TEST(Sequences, GameTimeWaitsStopWithTheClockButRealTimeWaitsDoNot) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->Waits(0.5, 0.5));
    Advance(engine, 29);
    EXPECT_EQ(r->steps.size(), 1u);
    engine.Tick(kFrame);
    EXPECT_EQ(r->steps.back(), "after game wait");

    // The real-time wait began in the frame that ended the game-time one. With the clock stopped
    // it still ends after 30 frames, which are 0.5 s of real time.
    engine.SetTimeScale(0.0);
    Advance(engine, 29);
    EXPECT_EQ(r->steps.back(), "after game wait");
    engine.Tick(kFrame);
    EXPECT_EQ(r->steps.back(), "after real wait");

    Runner* paused = MakeRunner(engine);
    // Started with the clock already stopped: two seconds of real time pass and the 0.1 s game
    // wait has not moved.
    paused->StartCoroutine(paused->Waits(0.1, 0.0));
    Advance(engine, 120);
    EXPECT_EQ(paused->steps, (std::vector<std::string>{"begin"})) << "a game-time wait never ends while paused";
}

TEST(Sequences, NextFrameResumesOnTheFollowingFrame) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->Frames(3)); // started outside a frame: the next frame is the first Tick
    Advance(engine, 3);
    // "frame 0" comes twice: once when the sequence starts, before any Tick, and again in the
    // first Tick, which is also frame 0. The third Tick ends the loop.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"frame 0", "frame 0", "frame 1", "done"}));
}

TEST(Sequences, NextFrameFromInsideAFrameSkipsTheRestOfThatFrame) {
    Engine engine;
    struct Starter final : public Component {
        FF_COMPONENT(Starter)
    public:
        Runner* runner = nullptr;
        void Start() override { runner->StartCoroutine(runner->Frames(2)); }
    };
    Runner* r = MakeRunner(engine);
    // Start runs in the first Tick, not in AddComponent, so setting runner afterwards is still in
    // time.
    engine.CreateObject("Starter")->AddComponent<Starter>()->runner = r;
    engine.Tick(kFrame);
    // The sequence was started inside frame 0, so its next frame is frame 1. A "frame 0" written
    // twice would mean it was resumed in the frame that started it.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"frame 0"}));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"frame 0", "frame 1", "done"}));
}

TEST(Sequences, SequenceStartedInAwakeOfASceneResumesOnTheFirstFrame) {
    Engine engine;
    struct Intro final : public Component {
        FF_COMPONENT(Intro)
    public:
        std::vector<std::int64_t> frames;
        Sequence Steps() {
            frames.push_back(engine().time().frameCount);
            co_await NextFrame{};
            frames.push_back(engine().time().frameCount);
        }
        void Awake() override { StartCoroutine(Steps()); }
    };
    engine.RegisterScene("timing.intro", [](Engine& e) { e.CreateObject("Intro")->AddComponent<Intro>(); });
    engine.LoadScene("timing.intro");
    engine.Tick(kFrame);
    // The load between frames runs Awake before the first Tick, when frameCount is still 0. That
    // Tick is frame 0 as well, so both entries read 0.
    EXPECT_EQ(engine.FindPath("Intro")->GetComponent<Intro>()->frames, (std::vector<std::int64_t>{0, 0}));
}

TEST(Sequences, StopWhenTheirObjectIsDeactivatedOrDestroyedAndDoNotComeBack) {
    enum class End { DeactivateSelf, DeactivateParent, DestroySelf, DestroyParent, DestroyComponent };
    for (End end : {End::DeactivateSelf, End::DeactivateParent, End::DestroySelf, End::DestroyParent,
                    End::DestroyComponent}) {
        SCOPED_TRACE(static_cast<int>(end));
        Engine engine;
        Object* parent = engine.CreateObject("Parent");
        Runner* r = MakeRunner(engine, parent);
        // The journal is a local of the test and passed by reference, so it can still be read in
        // the cases where the runner is freed.
        std::vector<std::string> seen;
        struct Watcher {
            static Sequence Run(Runner* runner, std::vector<std::string>& out) {
                (void)runner;
                out.push_back("begin");
                co_await WaitForSeconds{0.1};
                out.push_back("resumed");
            }
        };
        r->StartCoroutine(Watcher::Run(r, seen));
        // One frame passes, well short of the 0.1 s wait, so the sequence is suspended when its
        // end comes.
        engine.Tick(kFrame);
        switch (end) {
        case End::DeactivateSelf: r->gameObject()->SetActive(false); break;
        case End::DeactivateParent: parent->SetActive(false); break;
        case End::DestroySelf: engine.Destroy(r->gameObject()); break;
        case End::DestroyParent: engine.Destroy(parent); break;
        case End::DestroyComponent: engine.Destroy(r); break;
        }
        Advance(engine, 30);
        // Reactivating must not revive the sequence although its wait is long over. Only the two
        // deactivating cases do this; in the others the objects are gone.
        if (end == End::DeactivateSelf) r->gameObject()->SetActive(true);
        if (end == End::DeactivateParent) parent->SetActive(true);
        Advance(engine, 30);
        EXPECT_EQ(seen, (std::vector<std::string>{"begin"}));
    }
}

TEST(Sequences, SequenceThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->HideSelfThenContinue());
    Advance(engine, 3);
    r->gameObject()->SetActive(true);
    Advance(engine, 3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "hidden"}));

    Runner* atOnce = MakeRunner(engine);
    atOnce->StartCoroutine(atOnce->HideSelfAtOnce());
    // The object is active again before any frame has run. The sequence still does not resume, so
    // it was ended at its wait and not just skipped while the object was inactive.
    atOnce->gameObject()->SetActive(true);
    Advance(engine, 3);
    EXPECT_EQ(atOnce->steps, (std::vector<std::string>{"hidden"}));
}

TEST(Sequences, StopAllFromInsideASequenceEndsItAtItsNextWait) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->StopAllThenContinue());
    r->StartCoroutine(r->Frames(5));
    Advance(engine, 5);
    // The stopping sequence was started first and resumes first, so Frames is stopped before its
    // second turn and leaves only the entry from its start.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"frame 0", "stopped"}));
}

TEST(Sequences, StopCoroutineEndsOnlyThatSequence) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    const SequenceId first = r->StartCoroutine(r->Waits(0.1, 0.0));
    r->StartCoroutine(r->Frames(2));
    r->StopCoroutine(first);
    // Twenty frames are about 0.33 s, more than the stopped sequence's 0.1 s wait, so it would
    // have shown up by now.
    Advance(engine, 20);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "frame 0", "frame 0", "done"}));
}

TEST(Sequences, StartedFromInsideASequenceRunsAlongside) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    r->StartCoroutine(r->Nested());
    Advance(engine, 4);
    // The inner sequence writes its first entry while the outer one is still starting. It is done
    // in the second frame; the outer wait of 0.05 s ends in the third.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer", "frame 0", "frame 0", "done", "outer done"}));
}

TEST(Sequences, ErrorInsideASequenceReachesTheCaller) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    struct Failing {
        static Sequence AtOnce() {
            throw std::runtime_error("at once");
            // Control does not get here, but without a co_return the function would not be a
            // coroutine and the error would be thrown before StartCoroutine was entered.
            co_return;
        }
        static Sequence Later() {
            co_await NextFrame{};
            throw std::runtime_error("later");
        }
    };
    // An error before the first wait comes out of StartCoroutine; one after a wait comes out of
    // the Tick that resumed the sequence.
    EXPECT_THROW(r->StartCoroutine(Failing::AtOnce()), std::runtime_error);
    r->StartCoroutine(Failing::Later());
    EXPECT_THROW(engine.Tick(kFrame), std::runtime_error);
}

// --- sequences that compose ---------------------------------------------------------

// Counts how many of its instances are alive, to see a coroutine frame go.
struct Alive {
    int& count;
    explicit Alive(int& c) : count(c) { ++count; }
    ~Alive() { --count; }
    // A copy would not count itself in but would still count down when destroyed, leaving the
    // count too low.
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

// Its journal and its count of live sequence frames outlive it.
class Composer final : public Component {
    FF_COMPONENT(Composer)
public:
    Composer(std::vector<std::string>& journal, int& alive) : steps(journal), framesAlive(alive) {}
    std::vector<std::string>& steps;
    int& framesAlive;

    // name is a reference that is read again after the wait. When the call is awaited, the string
    // made from a literal lives until the whole co_await expression ends, which covers that read.
    // A sequence started without being awaited would need a string that outlives it.
    Sequence Inner(const std::string& name, double seconds) {
        // A local of the coroutine lives in its frame, so it is destroyed when the body ends and
        // also when a suspended frame is destroyed. That makes framesAlive the number of live
        // frames.
        Alive alive(framesAlive);
        steps.push_back(name + " begins");
        co_await WaitForSeconds{seconds};
        steps.push_back(name + " ends");
    }
    Sequence Outer() {
        Alive alive(framesAlive);
        steps.push_back("outer begins");
        co_await Inner("first", 0.1);
        steps.push_back("outer after first");
        co_await Inner("second", 0.1);
        steps.push_back("outer ends");
    }
    // Builds a chain of depth + 1 frames, each awaiting the next, with a single wait at the
    // bottom. When that wait ends, the levels finish from the innermost outwards.
    Sequence Deep(int depth) {
        Alive alive(framesAlive);
        if (depth == 0) {
            co_await NextFrame{};
            steps.push_back("bottom");
            co_return;
        }
        co_await Deep(depth - 1);
        steps.push_back("level " + std::to_string(depth));
    }
    Sequence Throws() {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
    }
    Sequence Catches() {
        try {
            co_await Throws();
        } catch (const std::runtime_error& e) {
            steps.push_back(std::string("caught ") + e.what());
        }
        // C++ does not allow co_await inside a catch block, so the wait stands after it. It also
        // shows that a sequence can go on waiting after catching an error.
        co_await NextFrame{};
        steps.push_back("went on");
    }
    Sequence EndsAtOnce() {
        steps.push_back("no wait");
        co_return;
    }
    Sequence AwaitsOneThatEndsAtOnce() {
        co_await EndsAtOnce();
        steps.push_back("straight on");
    }
};

// A fixture-free maker: the journal and the count live in the test.
struct ComposerSetup {
    Engine engine;
    std::vector<std::string> steps;
    int alive = 0;
    Composer* Make() { return engine.CreateObject("Composer")->AddComponent<Composer>(steps, alive); }
};

TEST(ComposedSequences, AnAwaitedSequenceRunsLikeACallAndItsParentGoesOnWhenItEnds) {
    ComposerSetup setup;
    Engine& engine = setup.engine;
    Composer* c = setup.Make();
    c->StartCoroutine(c->Outer());
    EXPECT_EQ(setup.steps, (std::vector<std::string>{"outer begins", "first begins"})) << "the child runs at once";
    Advance(engine, 6); // 0.1 s
    EXPECT_EQ(setup.steps, (std::vector<std::string>{"outer begins", "first begins", "first ends", "outer after first",
                                                  "second begins"}))
        << "the parent goes on in the frame its child ends";
    // The second child began in the sixth frame, so its 0.1 s takes six more and the parent ends
    // in the twelfth.
    Advance(engine, 6);
    EXPECT_EQ(setup.steps.back(), "outer ends");
    EXPECT_EQ(setup.alive, 0);

    setup.steps.clear();
    c->StartCoroutine(c->AwaitsOneThatEndsAtOnce());
    // No Tick has run: a child that never waits does not suspend its parent either, so both finish
    // inside StartCoroutine.
    EXPECT_EQ(setup.steps, (std::vector<std::string>{"no wait", "straight on"}));

    setup.steps.clear();
    c->StartCoroutine(c->Deep(3));
    // Deep(3) awaits Deep(2), and so on down to Deep(0), so four frames are suspended together.
    EXPECT_EQ(setup.alive, 4);
    // A single frame ends the bottom wait and unwinds all levels; a resumption delayed by one
    // frame per level would need four.
    engine.Tick(kFrame);
    EXPECT_EQ(setup.steps, (std::vector<std::string>{"bottom", "level 1", "level 2", "level 3"}));
    EXPECT_EQ(setup.alive, 0);
}

TEST(ComposedSequences, StoppingTheParentStopsTheSequenceItAwaits) {
    enum class End { StopOne, StopAll, Deactivate, DestroyObject, DestroyComponent };
    for (End end : {End::StopOne, End::StopAll, End::Deactivate, End::DestroyObject, End::DestroyComponent}) {
        SCOPED_TRACE(static_cast<int>(end));
        ComposerSetup setup;
        Engine& engine = setup.engine;
        Composer* c = setup.Make();
        const SequenceId id = c->StartCoroutine(c->Outer());
        engine.Tick(kFrame);
        // One frame is Outer's, the other that of the Inner it awaits.
        ASSERT_EQ(setup.alive, 2);
        switch (end) {
        case End::StopOne: c->StopCoroutine(id); break;
        case End::StopAll: c->StopAllCoroutines(); break;
        case End::Deactivate: c->gameObject()->SetActive(false); break;
        case End::DestroyObject: engine.Destroy(c->gameObject()); break;
        case End::DestroyComponent: engine.Destroy(c); break;
        }
        // Destroyed objects are freed here without running a frame, so the count can be checked
        // before any sequence would have had a chance to resume.
        engine.FlushDestroyed();
        EXPECT_EQ(setup.alive, 0) << "the awaited frame is freed with its parent's";
        // The component still exists in this case, and becoming active again must not bring the
        // stopped pair back. The 30 frames after it cover both waits of 0.1 s.
        if (end == End::Deactivate) c->gameObject()->SetActive(true);
        Advance(engine, 30);
        EXPECT_EQ(setup.steps, (std::vector<std::string>{"outer begins", "first begins"}));
    }
}

TEST(ComposedSequences, AnErrorInsideAnAwaitedSequenceIsThrownAtTheAwait) {
    ComposerSetup setup;
    Engine& engine = setup.engine;
    Composer* c = setup.Make();
    c->StartCoroutine(c->Catches());
    // The first frame resumes Throws, whose error is caught at the await; the second ends the wait
    // after the catch.
    Advance(engine, 3);
    EXPECT_EQ(setup.steps, (std::vector<std::string>{"caught inner failed", "went on"}));

    struct Uncaught {
        // Nothing catches here, so the error passes through the awaiting sequence and out of Tick.
        static Sequence Run(Composer& self) { co_await self.Throws(); }
    };
    c->StartCoroutine(Uncaught::Run(*c));
    EXPECT_THROW(engine.Tick(kFrame), std::runtime_error) << "uncaught, it reaches the frame's caller";
    // The engine has to go on ticking after the error has left a frame.
    Advance(engine, 2);
}

TEST(WaitUntil, GoesOnInTheFirstFrameTheConditionHoldsAndNotAtAllWhenItAlreadyDoes) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    bool open = false;
    int asked = 0;
    struct Gate {
        static Sequence Run(std::vector<std::string>& steps, bool& open, int& asked) {
            co_await WaitUntil{[&] {
                ++asked;
                return open;
            }};
            steps.push_back("through");
            // This condition already holds, so the wait does not suspend and both entries come in
            // one frame. It does not touch asked, so the count of 7 is the first wait's alone: one
            // at the start, five while closed and one that found it open.
            co_await WaitUntil{[&] { return open; }};
            steps.push_back("through again at once");
        }
    };
    r->StartCoroutine(Gate::Run(r->steps, open, asked));
    EXPECT_EQ(asked, 1) << "asked as the wait begins";
    Advance(engine, 5);
    EXPECT_EQ(asked, 6) << "then once a frame";
    EXPECT_TRUE(r->steps.empty());
    open = true;
    engine.Tick(kFrame);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"through", "through again at once"}));
    EXPECT_EQ(asked, 7);
}

// Records the progress a tween applies, frame by frame.
class Animated final : public Component {
    FF_COMPONENT(Animated)
public:
    std::vector<double> applied;
    float value = 0.1f;
    bool done = false;

    Sequence Progress(double seconds, Easing easing, Timeline timeline) {
        co_await Tween{seconds, easing, [this](double k) { applied.push_back(k); }, timeline};
        done = true;
    }
    Sequence MoveValue(float to, double seconds, Easing easing) {
        co_await Animate(value, to, seconds, easing);
        done = true;
    }
};

TEST(Tween, AppliesTheEasedProgressEachFrameAndExactlyOneAtTheEnd) {
    struct Case {
        const char* what;
        Easing easing;
        std::vector<double> expected; // at 0, then after each frame of 0.25 s over 1 s
    };
    // The first value is applied when the tween starts, the other four by the frames. At a quarter
    // of the time in quad gives 0.25 * 0.25 = 0.0625, out quad 1 - 0.75 * 0.75 = 0.4375 and in-out
    // quad 2 * 0.0625 = 0.125. Out back goes above 1 and comes back, so a callback must cope with
    // progress beyond 1.
    const Case cases[] = {
        {"linear", ease::Linear, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {"in quad", ease::InQuad, {0.0, 0.0625, 0.25, 0.5625, 1.0}},
        {"out quad", ease::OutQuad, {0.0, 0.4375, 0.75, 0.9375, 1.0}},
        {"in-out quad", ease::InOutQuad, {0.0, 0.125, 0.5, 0.875, 1.0}},
        {"out back overshoots", ease::OutBack, {0.0, 0.8174, 1.0877, 1.0641, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        auto* a = engine.CreateObject("A")->AddComponent<Animated>();
        a->StartCoroutine(a->Progress(1.0, c.easing, Timeline::Game));
        Advance(engine, 3, 0.25);
        EXPECT_FALSE(a->done);
        engine.Tick(0.25);
        EXPECT_TRUE(a->done) << "the sequence goes on in the frame the tween ends";
        ASSERT_EQ(a->applied.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(a->applied[i], c.expected[i], 1e-4) << i;
        // Compared exactly, unlike the values on the way: an easing formula may round to just
        // beside 1, but the last progress applied has to be 1 itself.
        EXPECT_EQ(a->applied.back(), 1.0);
    }
}

TEST(Tween, AnimateEndsOnExactlyTheTargetValue) {
    Engine engine;
    auto* a = engine.CreateObject("A")->AddComponent<Animated>();
    a->StartCoroutine(a->MoveValue(0.7f, 0.5, ease::OutQuad));
    EXPECT_EQ(a->value, 0.1f) << "starts where the value was";
    Advance(engine, 3, 0.1);
    EXPECT_GT(a->value, 0.1f);
    EXPECT_LT(a->value, 0.7f);
    // The frames now add up to 0.6 s, more than the 0.5 s length. The extra time must not carry
    // the value past its target.
    Advance(engine, 3, 0.1);
    EXPECT_TRUE(a->done);
    // Exact again: interpolating between 0.1f and 0.7f in floats could miss the target by the last
    // digit.
    EXPECT_EQ(a->value, 0.7f);

    a->done = false;
    // With a length of zero there is no time to divide by; the end value is applied and the
    // sequence finished without any Tick.
    a->StartCoroutine(a->MoveValue(-3.0f, 0.0, ease::Linear));
    EXPECT_TRUE(a->done) << "no length: the end at once";
    EXPECT_EQ(a->value, -3.0f);
}

TEST(Tween, GameTimeTweensStopWithTheClockAndRealTimeOnesDoNot) {
    Engine engine;
    auto* game = engine.CreateObject("Game")->AddComponent<Animated>();
    auto* real = engine.CreateObject("Real")->AddComponent<Animated>();
    game->StartCoroutine(game->Progress(0.5, ease::Linear, Timeline::Game));
    real->StartCoroutine(real->Progress(0.5, ease::Linear, Timeline::Real));
    // Both tweens have already applied their 0 at the start. From here the frames bring no game
    // time, so the game tween's last value stays 0, while 30 frames cover the real one's 0.5 s.
    engine.SetTimeScale(0.0);
    Advance(engine, 30);
    EXPECT_FALSE(game->done);
    EXPECT_EQ(game->applied.back(), 0.0);
    EXPECT_TRUE(real->done);
    EXPECT_EQ(real->applied.back(), 1.0);
}

TEST(Sequences, AFrameThatThrowsStillEndsSoLaterDestroysAndLoadsWork) {
    Engine engine;
    Runner* r = MakeRunner(engine);
    struct Failing {
        static Sequence Later() {
            co_await NextFrame{};
            throw std::runtime_error("later");
        }
    };
    r->StartCoroutine(Failing::Later());
    EXPECT_THROW(engine.Tick(kFrame), std::runtime_error);

    // No Tick runs from here on, so the destroy and the load below have to take effect right away,
    // as they do outside a frame. An engine that still took itself to be inside the frame that
    // threw could not do that.
    Object* victim = engine.CreateObject("Victim");
    engine.Destroy(victim);
    engine.FlushDestroyed();
    EXPECT_EQ(engine.FindPath("Victim"), nullptr);

    engine.RegisterScene("timing.after", [](Engine& e) { e.CreateObject("Fresh"); });
    engine.LoadScene("timing.after");
    EXPECT_EQ(engine.activeSceneName(), "timing.after") << "a load between frames happens at once";
    EXPECT_NE(engine.FindPath("Fresh"), nullptr);
}

// --- the UTC instant --------------------------------------------------------------

constexpr double kDec23 = 1'798'020'000.0; // 2026-12-23 10:00:00 UTC

TEST(UtcInstant, FollowsTheWallClockThroughAStallWhileDtStaysCapped) {
    Engine engine;
    double wall = kDec23 + 0.25;
    // The clock reads the test's variable by reference, so assigning to wall moves the time the
    // engine sees at its next reading.
    engine.SetWallClock([&wall] { return wall; });
    EXPECT_DOUBLE_EQ(engine.time().utc, kDec23 + 0.25) << "read as soon as it is given, before any frame";
    Advance(engine, 3);
    // The window stalls for 30 s (a drag, a hidden tab); the backend cuts the
    // frame to 0.1 s of animation, the day's clock loses none of it.
    wall += 30.0;
    const double realBefore = engine.time().realtimeSinceStartup;
    engine.Tick(0.1);
    EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup - realBefore, 0.1);
    // The three earlier ticks and this one add nothing of their own: with a wall clock the instant
    // is what the clock says, 0.25 + 30. The whole second drops the fraction.
    EXPECT_DOUBLE_EQ(engine.time().utc, kDec23 + 30.25);
    EXPECT_EQ(engine.time().UtcNow(), static_cast<std::int64_t>(kDec23) + 30);
    // The device's clock is what counts, also when it is set back.
    wall = kDec23 - 3600.0;
    engine.Tick(kFrame);
    EXPECT_EQ(engine.time().UtcNow(), static_cast<std::int64_t>(kDec23) - 3600);
}

TEST(UtcInstant, KeepsFractionsAndItsWholeSecondIsTheOneBegun) {
    struct Case {
        const char* what;
        double wall;
        std::int64_t wholeSecond;
    };
    const auto start = static_cast<std::int64_t>(kDec23);
    // The whole second is rounded down, not towards zero: -0.5 belongs to second -1, while a plain
    // cast to an integer would give 0.
    const Case cases[] = {
        {"on the second", kDec23, start},
        {"four tenths in", kDec23 + 0.4, start},
        {"just before the next", kDec23 + 0.999, start},
        {"before 1970", -0.5, -1},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.SetWallClock([&c] { return c.wall; });
        engine.Tick(kFrame);
        EXPECT_DOUBLE_EQ(engine.time().utc, c.wall) << c.what;
        EXPECT_EQ(engine.time().UtcNow(), c.wholeSecond) << c.what;
    }
    // 11:59:59.4 before a chest: the time left, rounded down, is 11:59:59.
    Engine engine;
    const double chestDue = kDec23 + 12 * 3600.0;
    engine.SetWallClock([&] { return chestDue - (11 * 3600 + 59 * 60 + 59.4); });
    // The clock stands at 0.6 s past kDec23. Subtracting the exact instant leaves 11:59:59.4;
    // subtracting the whole second instead would leave 12:00:00, one second too many on a
    // countdown.
    EXPECT_EQ(static_cast<long long>(std::floor(chestDue - engine.time().utc)), 11 * 3600 + 59 * 60 + 59);
}

TEST(UtcInstant, WithoutAWallClockMovesExactlyWithTheTicksFromTheScriptedStart) {
    Engine engine;
    const auto start = static_cast<std::int64_t>(kDec23);
    engine.SetUtcAtStart(start);
    EXPECT_EQ(engine.time().UtcNow(), start) << "a script's \"now\" holds before the first frame";
    Advance(engine, 3, 0.5);
    EXPECT_DOUBLE_EQ(engine.time().utc, kDec23 + 1.5);
    // The ticks have added 1.5 s, of which one whole second is complete.
    EXPECT_EQ(engine.time().UtcNow(), start + 1);
    // A wall clock taken away again hands the instant back to the ticks.
    engine.SetWallClock([] { return 5.0; });
    EXPECT_EQ(engine.time().UtcNow(), 5);
    engine.SetWallClock({});
    // The scripted instant was kept beside the wall clock's 5. No tick ran in between, so it is
    // back at start + 1.5, which reads as start + 1.
    EXPECT_EQ(engine.time().UtcNow(), start + 1);
}

TEST(SequencesDeathTest, AMemberSequenceOfAnotherComponentIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds";
#else
    // In this style the child process runs the test binary anew instead of continuing from a bare
    // fork, which suits a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The engine is built inside the statement, so it exists only in the child that dies. The text
    // is matched against what that child writes to stderr.
    EXPECT_DEATH(
        {
            Engine engine;
            Runner* a = MakeRunner(engine);
            Runner* b = MakeRunner(engine);
            a->StartCoroutine(b->Frames(2));
        },
        "own coroutines");
    // Here the started sequence is not a member of the other component; the fault is one level
    // down, where it awaits one that is. The different message tells the two refusals apart.
    EXPECT_DEATH(
        {
            ComposerSetup setup;
            Composer* a = setup.Make();
            Composer* b = setup.Make();
            struct Borrow {
                static Sequence Run(Composer& self, Composer& other) {
                    (void)self;
                    co_await other.Inner("other", 0.1);
                }
            };
            a->StartCoroutine(Borrow::Run(*a, *b));
        },
        "component that runs it");
#endif
}

} // namespace
} // namespace ff
