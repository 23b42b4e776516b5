#pragma once
#include <functional>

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
};

/// Plays the game in a window until it is closed or the game quits: each
/// turn hands the input to the engine, runs Engine::Tick with the real time
/// elapsed (at most 0.1 s, unless the loop slept on purpose), plays the
/// sounds, and draws when the frame differs from the one on screen. While
/// nothing moves it sleeps until input comes or the scheduler's next call or
/// wait falls due (FrameChange decides). This is the one place
/// that reads the system clock: the engine's UTC start is set from it too.
/// Returns 0, or 2 with one line on standard error when no window can be
/// opened (no display, no OpenGL 3.3).
int PlayInWindow(Engine& engine, const PlayOptions& options);

} // namespace ff::desktop
