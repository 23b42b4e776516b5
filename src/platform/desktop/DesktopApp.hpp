#pragma once
#include <functional>

#include "platform/audio/ClipQueue.hpp"

namespace ff {
class Engine;
}

namespace ff::desktop {

struct PlayOptions {
    /// Starts the game (loads its first scene). Called once, after the window
    /// has set the engine's screen size, system language and UTC start, so
    /// that the first scene wakes with them in place.
    std::function<void(Engine&)> boot;
    /// Stop after this many frames on screen (0 plays until the window closes);
    /// used to time the start-up.
    long long frames = 0;
    /// The sounds the game makes rather than reads from files; they are made
    /// on a thread of their own once the first frame is on screen.
    MadeClips sounds;
};

/// Plays the game in a window until it is closed or the game quits: the
/// window's clock, input, framebuffer and waits run the frame step
/// (FrameStep: Engine::Tick with the real time elapsed, drawn when the frame
/// differs from the one on screen, asleep until input or the scheduler's next
/// due call while nothing moves); the sounds follow each tick. Frames come
/// at the display's rate, at most 60 a second without vsync. This is the one
/// place that reads the system clock: the engine's UTC instant is read from
/// it every frame. Returns 0, or 2 with one line on standard error when no
/// window can be opened (no display, no OpenGL 3.3).
int PlayInWindow(Engine& engine, const PlayOptions& options);

} // namespace ff::desktop
