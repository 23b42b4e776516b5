#pragma once
#include <cmath>
#include <cstdint>

namespace ff {

/// The engine's clocks, all driven by Engine::Tick: nothing here reads the OS
/// (the UTC instant comes from the backend's wall clock, read by the engine).
struct Time {
    /// Duration of the current frame in game seconds (real seconds × timeScale).
    double deltaTime = 0.0;
    /// Duration of the current frame in real seconds.
    double unscaledDeltaTime = 0.0;
    /// Length of one physics step, seconds.
    double fixedDeltaTime = 0.02;
    /// Game seconds since the engine started (what timed calls and waits use).
    double time = 0.0;
    /// Real seconds since the engine started.
    double realtimeSinceStartup = 0.0;
    /// Scale from real to game time; 1 unless a pause is wanted.
    double timeScale = 1.0;
    /// Frames completed since the engine started.
    std::int64_t frameCount = 0;
    /// UTC instant, in seconds since 1970-01-01, at real time 0, for an
    /// engine with no wall clock (a test, the driver's script): then utc is
    /// this plus realtimeSinceStartup, so that it is deterministic.
    std::int64_t utcAtStart = 0;
    /// The current UTC instant in seconds since 1970-01-01, with fractions
    /// (1.7e9 in 2023): the device's wall clock as read at the start of this
    /// frame when the backend gave the engine one (Engine::SetWallClock), so a
    /// stalled window or a hidden tab loses none of it; otherwise utcAtStart
    /// plus realtimeSinceStartup.
    double utc = 0.0;

    /// The current UTC instant in whole seconds since 1970-01-01: utc rounded
    /// down, the second that has begun.
    std::int64_t UtcNow() const { return static_cast<std::int64_t>(std::floor(utc)); }
};

} // namespace ff
