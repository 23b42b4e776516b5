#pragma once
#include "platform/scene/Ref.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/LeaderboardStore.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ff {

class Engine;
class Object;

/// Game services without a network: leaderboards kept on this device for a
/// local player, who counts as signed in until SignIn(false). A report keeps
/// the board's best and latest score with the engine's UTC time (never the
/// OS clock) in a LeaderboardStore: the preference store's file for the game,
/// memory for the tests and the driver.
///
/// A report's `done` receives true only when the record is committed to the
/// store, and false when it is not (the store could not take it, or nobody is
/// signed in); it runs on the main thread in a later frame, through a timed
/// call of a small object kept across scene loads ("GameServices", made at
/// the first report), never from inside ReportScore.
class LocalGameServices final : public GameServices {
public:
    /// Services of `engine` keeping their leaderboards in `store`; both must
    /// outlive this object. Does not set itself as the engine's services.
    LocalGameServices(Engine& engine, LeaderboardStore& store);
    /// Stops being the engine's services if it still is; reports whose `done`
    /// has not run yet are left to the engine (they run while it does).
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    bool IsSignedIn() const override { return signedIn_; }
    /// Signs the local player in (true, the default) or out.
    void SignIn(bool signedIn) { signedIn_ = signedIn; }

    /// Records `score` on `leaderboard` (see LeaderboardStore::RecordScore)
    /// when signed in; nothing is recorded otherwise. `done` (may be empty)
    /// gets whether the record is committed, at the earliest in the next frame.
    void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) override;

    /// What was reported to `leaderboard`, or nothing when no score was.
    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& leaderboard) const;
    /// Every board's record, sorted by board.
    std::vector<LeaderboardRecord> Leaderboards() const;

private:
    void Deliver(std::function<void(bool)> done, bool succeeded);

    Engine& engine_;
    LeaderboardStore& store_;
    bool signedIn_ = true;
    Ref<Object> relay_;
};

} // namespace ff
