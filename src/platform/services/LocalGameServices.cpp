#include "platform/services/LocalGameServices.hpp"

#include <deque>
#include <utility>

#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"

namespace ff {
namespace {

// Hands each report's outcome to its `done` from a timed call, so that the
// scheduler decides when: never inside the report, at the earliest in the
// next frame, after the frame's updates like every timed call.
class GameServicesRelay final : public Component {
    FF_COMPONENT(GameServicesRelay)
public:
    void Post(std::function<void(bool)> done, bool succeeded) {
        pending_.emplace_back(std::move(done), succeeded);
        Invoke("DeliverReport", 0.0);
    }

    // One call per report: timed calls due together keep the order they were
    // asked in, so reports complete in the order they were made.
    FF_METHOD(DeliverReport) {
        if (pending_.empty()) return;
        auto [done, succeeded] = std::move(pending_.front());
        pending_.pop_front();
        done(succeeded);
    }

private:
    std::deque<std::pair<std::function<void(bool)>, bool>> pending_;
};

} // namespace

LocalGameServices::LocalGameServices(Engine& engine, LeaderboardStore& store) : engine_(engine), store_(store) {}

LocalGameServices::~LocalGameServices() {
    if (&ServicesOf(engine_) == this) SetGameServices(engine_, nullptr);
}

void LocalGameServices::ReportScore(const std::string& leaderboard, std::int64_t score,
                                    std::function<void(bool)> done) {
    const bool committed = signedIn_ && store_.RecordScore(leaderboard, score, engine_.time().UtcNow());
    if (done) Deliver(std::move(done), committed);
}

std::optional<LeaderboardRecord> LocalGameServices::FindLeaderboard(const std::string& leaderboard) const {
    return store_.FindLeaderboard(leaderboard);
}

std::vector<LeaderboardRecord> LocalGameServices::Leaderboards() const { return store_.Leaderboards(); }

void LocalGameServices::Deliver(std::function<void(bool)> done, bool succeeded) {
    Object* relay = relay_.get();
    if (relay == nullptr || relay->destroyed()) {
        relay = engine_.CreateObject("GameServices");
        relay->AddComponent<GameServicesRelay>();
        engine_.DontDestroyOnLoad(relay);
        relay_ = relay;
    }
    relay->GetComponent<GameServicesRelay>()->Post(std::move(done), succeeded);
}

} // namespace ff
