#pragma once
#include <cstdint>

namespace ff {

/// The engine's clocks, all driven by Engine::Tick: nothing here reads the OS.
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
    /// UTC instant, in seconds since 1970-01-01, at real time 0; set by the
    /// backend from its clock (or by a test or script) so that UtcNow is
    /// deterministic when it should be.
    std::int64_t utcAtStart = 0;

    /// The current UTC instant in whole seconds since 1970-01-01.
    std::int64_t UtcNow() const { return utcAtStart + static_cast<std::int64_t>(realtimeSinceStartup); }
};

} // namespace ff
