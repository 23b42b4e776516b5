#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Input.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {

class FrameDrawer;

/// What a backend lends the frame step: only what it alone can do (its
/// clocks, its input, its canvas, its way of waiting). Entries marked
/// optional may stay empty; the others must be set.
struct FrameBackend {
    /// A steady clock in seconds from any origin; frame times are its differences.
    std::function<double()> now;
    /// Optional: the device's wall clock (UTC seconds since 1970), handed to
    /// the engine as its UTC instant.
    Engine::WallClock wallClock;
    /// Seconds of one frame at the display's rate (1/60 for 60 Hz): the
    /// first frame's time, and the pace of frames while anything moves.
    double frameSeconds = 1.0 / 60.0;
    /// The input that came since the last call, as the game's events, for a
    /// frame `dt` seconds long (a resting wheel lifts its pinch by it).
    std::function<std::vector<InputEvent>(double dt)> takeInput;
    /// The canvas in pixels; a side of 0 while nothing can be shown (a
    /// minimised window).
    std::function<glm::ivec2()> canvasSize;
    /// Optional: where the pointer is, in canvas pixels; nothing while there
    /// is none (a finger lifted off a touch screen). Empty: never a pointer.
    std::function<std::optional<glm::vec2>()> pointer;
    /// Optional: shows whether the pointer is over a button that answers taps
    /// (a pointing hand); called every frame.
    std::function<void(bool hand)> showHand;
    /// The renderer, for this frame (a backend may swap it between frames).
    std::function<FrameDrawer&()> drawer;
    /// Optional: puts the frame just drawn on screen (swaps the buffers).
    std::function<void()> present;
    /// Optional: puts only this rectangle of the frame just drawn on screen
    /// (pixels, y down), leaving the target's pixels as they are, so that
    /// the next frame can be drawn over them where it changed
    /// (FrameDrawer::DrawNextInPlace). Empty: frames are presented whole.
    std::function<void(const Rect& part)> presentPart;
    /// Optional: runs after every Tick (the sounds follow the game).
    std::function<void()> afterTick;
    /// Waits for input or for `seconds` (+infinity: for input only), then
    /// takes what came. A browser's page stops asking for frames instead and
    /// returns at once; input or its timer starts them again.
    std::function<void(double seconds)> sleep;
    /// Waits until the next frame is due at `dueAt` (on the `now` clock) and
    /// takes the input that came meanwhile. Optional: a browser calls each
    /// frame at its display's rate itself.
    std::function<void(double dueAt)> nextFrame;
    /// Optional: the longest the backend may sleep now, in seconds (a page
    /// with data on its way looks for it every so often). Empty: no limit.
    std::function<double()> longestSleep;
};

/// The one frame step of every backend, the frame policy in one place:
///
/// - dt is the real time since the last frame, cut to kLongestFrame after
///   an unplanned stall (a dragged window, a hidden tab); time slept on
///   purpose is game time and counts whole (a timer falls due in it).
/// - The backend's input goes to the engine, then Engine::Tick runs.
/// - A scene that has just loaded is shown once it has started (its labels
///   in the player's language, its panels set up): while components wait for
///   their Start the step draws nothing and ticks again at once, for at most
///   kSettlingFrames frames in a row (should something make objects every frame).
/// - The pointer's look: the button it hovers, and the button the press of
///   touch 0 landed on (the engine's TouchRouter) while the pointer is still on it.
/// - The frame is prepared and drawn only when it differs from the one on
///   screen (FrameChange); then the backend presents it, only the part that
///   changed where the backend and the drawer can.
/// - Then the step decides how long the backend may sleep: not at all while
///   anything moves, otherwise until input or the scheduler's next due call.
///
/// The step reads no clock and includes no backend: it runs headless in tests
/// with a table of fakes.
class FrameStep {
public:
    static constexpr double kLongestFrame = 0.1;   // seconds of game time an unplanned stall may add
    static constexpr int kSettlingFrames = 3;      // frames held back in a row while a new scene starts
    static constexpr double kHiddenPoll = 0.05;    // seconds between looks at a canvas with no pixels

    /// What one frame did.
    struct Result {
        bool drew = false;     // a frame was drawn and presented
        bool quit = false;     // the game asked to quit in this frame: nothing was drawn
        bool settling = false; // held back while a new scene starts
    };

    /// Hands the engine the backend's wall clock and canvas size, so that a
    /// scene booted after this wakes with them. Both must outlive the step.
    FrameStep(Engine& engine, FrameBackend backend);

    /// Runs one frame: dt, input, Tick, the pointer's look, prepare, compare,
    /// draw and present, and the decision how long the backend may sleep.
    /// The first frame is one frameSeconds long, as if a frame had just gone by.
    Result Run();
    /// Waits as the last frame decided, through the backend: sleeps (for
    /// kHiddenPoll while the canvas has no pixels), or waits for the next frame.
    void Wait();
    /// Seconds the last frame allows the backend to sleep: 0 ticks again at
    /// the display's rate, +infinity waits for input alone.
    double secondsToWait() const { return wait_; }
    /// The frame on screen is lost (uncovered, a new font, pictures that
    /// arrived): the next frame is drawn whatever it holds.
    void Invalidate() {
        change_.Invalidate();
        targetHoldsLast_ = false;
    }

private:
    Engine& engine_;
    FrameBackend backend_;
    FrameChange change_;
    std::optional<double> last_;  // when the last frame began, on the backend's steady clock
    double wait_ = 0.0;           // what the last frame allowed
    bool slept_ = false;          // the backend slept on purpose since the last frame
    bool hidden_ = false;         // the canvas had no pixels at the last frame
    int settled_ = 0;             // frames held back in a row while components wait for their Start
    bool targetHoldsLast_ = false; // the last frame was shown in part: its pixels are still in the target
};

} // namespace ff
