#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ff {

class Engine;

/// The game's online services as the match and the menu need them: whether
/// the local user is signed in, and a score report to a leaderboard named by
/// its identifier. A backend or the app provides the implementation; the
/// engine holds it (SetGameServices) and the game reaches it through
/// the static calls of `Social`.
class GameServices {
public:
    virtual ~GameServices() = default;
    /// Whether the local user is signed in; no score is reported otherwise.
    virtual bool IsSignedIn() const = 0;
    /// Reports `score` to `leaderboard`. `done` receives whether the report
    /// succeeded; it runs on the main thread, at the earliest at the next frame.
    virtual void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) = 0;
};

/// Services that nobody signs in to: nothing is ever reported.
class NoGameServices final : public GameServices {
public:
    bool IsSignedIn() const override { return false; }
    void ReportScore(const std::string&, std::int64_t, std::function<void(bool)>) override {}
};

/// The game services of the running engine, as static calls.
struct Social {
    static bool IsSignedIn();
    /// See GameServices::ReportScore; `done` may be empty.
    static void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done = {});
};


/// The game services `engine` uses; none signed in until a backend or the app sets its own.
GameServices& ServicesOf(const Engine& engine);
/// Borrows `services` for `engine` (nullptr goes back to none); it must outlive
/// the engine's use of it.
void SetGameServices(Engine& engine, GameServices* services);

} // namespace ff
