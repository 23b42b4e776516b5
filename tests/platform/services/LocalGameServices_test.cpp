/*
 * Checks how a score report travels from the static Social calls through LocalGameServices into a
 * leaderboard store, and when its answer comes back. The write happens inside the report, while
 * the completion waits for a later engine tick, so the tests look at the store first, then tick
 * and look at the completions. Social takes no engine or services argument, so SetGameServices has
 * to run before a test reports anything. The cases cover ordinary play, scene loads, signing out,
 * a store that refuses writes and services that are destroyed.
 */
#include "platform/services/LocalGameServices.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryLeaderboardStore.hpp"
#include "platform/services/GameServices.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kStartUtc = 1'798'000'000;

// What each report's completion received, in the order they completed.
struct Completions {
    std::vector<std::string> seen;
    // The returned callback points back at this object, so the Completions must stay in place
    // until the ticks that run it are over. The name and result become one string, such as
    // "wins:true", so a single comparison checks order, count and outcome.
    std::function<void(bool)> For(const std::string& name) {
        return [this, name](bool ok) { seen.push_back(name + (ok ? ":true" : ":false")); };
    }
};

// Leaderboards whose every write fails, as a store that cannot take them.
class RefusingStore final : public LeaderboardStore {
public:
    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const override {
        return inner.FindLeaderboard(board);
    }
    std::vector<LeaderboardRecord> Leaderboards() const override { return inner.Leaderboards(); }
    bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utc) override {
        inner.RecordScore(board, score, utc);  // Kept in memory, as the file store does.
        return false;
    }
    MemoryLeaderboardStore inner;
};

// Members are built in the order declared, so the engine and store exist before the services that
// take them, and all are ready when the constructor body registers the services. Destruction runs
// backwards, so the services go before the engine and store.
struct Services {
    Services() {
        engine.SetUtcAtStart(kStartUtc);
        SetGameServices(engine, &services);
        engine.RegisterScene("room1", [](Engine&) {});
        engine.RegisterScene("menu", [](Engine&) {});
    }
    Engine engine;
    MemoryLeaderboardStore store;
    LocalGameServices services{engine, store};
    Completions completions;
};

TEST(LocalGameServices, AReportReachesTheStoreAtOnceWithTheEnginesUtcAndCompletesNextFrame) {
    Services s;
    s.engine.Tick(2.0);  // Two seconds after the start, by the engine's clock alone.
    EXPECT_TRUE(Social::IsSignedIn()) << "the local player is signed in from the start";
    Social::ReportScore("total_wins", 3, s.completions.For("wins"));
    EXPECT_EQ(s.completions.seen, std::vector<std::string>{}) << "never from inside the report";
    // Read before another tick, which shows that the write did not wait for the completion. A
    // first score is both best and latest, so 3 and the time 1,798,000,002 each appear twice.
    EXPECT_EQ(s.services.FindLeaderboard("total_wins"),
              (LeaderboardRecord{"total_wins", 3, kStartUtc + 2, 3, kStartUtc + 2}));

    s.engine.Tick(kFrame);
    EXPECT_EQ(s.completions.seen, std::vector<std::string>{"wins:true"});
    s.engine.Tick(kFrame);
    EXPECT_EQ(s.completions.seen.size(), 1u) << "each completion runs once";
}

// Reports from inside a frame, as the result screen's update would.
class Reporter final : public Component {
    FF_COMPONENT(Reporter)
public:
    Completions* completions = nullptr;
    std::int64_t frameOfReport = -1;
    std::int64_t frameOfCompletion = -1;
    void Update(double) override {
        // Update runs again on the second tick; without this guard it would report again and move
        // frameOfReport.
        if (frameOfReport >= 0) return;
        frameOfReport = engine().time().frameCount;
        Social::ReportScore("total_earned_coins", 44, [this](bool) { frameOfCompletion = engine().time().frameCount; });
    }
};

TEST(LocalGameServices, AReportMadeDuringAFrameCompletesInALaterFrame) {
    Services s;
    Reporter* reporter = s.engine.CreateObject("result")->AddComponent<Reporter>();
    s.engine.Tick(kFrame);
    // Without a report, the check for -1 below would pass for the wrong reason.
    ASSERT_GE(reporter->frameOfReport, 0);
    EXPECT_EQ(reporter->frameOfCompletion, -1) << "not in the frame of the report";
    s.engine.Tick(kFrame);
    EXPECT_EQ(reporter->frameOfCompletion, reporter->frameOfReport + 1);
}

TEST(LocalGameServices, CompletionsKeepTheOrderOfTheReportsAndOutliveASceneLoad) {
    Services s;
    s.engine.LoadScene("room1");
    Social::ReportScore("total_wins", 1, s.completions.For("wins"));
    Social::ReportScore("total_earned_coins", 4, s.completions.For("coins"));
    // The match leaves for the menu before the reports complete.
    s.engine.LoadScene("menu");
    // One tick completes both reports, so their order in the list is the order of reporting.
    s.engine.Tick(kFrame);
    EXPECT_EQ(s.completions.seen, (std::vector<std::string>{"wins:true", "coins:true"}));

    s.engine.LoadScene("room1");
    Social::ReportScore("total_wins", 2, s.completions.For("again"));
    s.engine.Tick(kFrame);
    EXPECT_EQ(s.completions.seen.back(), "again:true") << "the relay kept across loads still serves";
}

TEST(LocalGameServices, SignedOutNothingIsRecordedAndTheReportCompletesFalse) {
    Services s;
    s.services.SignIn(false);
    EXPECT_FALSE(Social::IsSignedIn());
    Social::ReportScore("total_wins", 3, s.completions.For("wins"));
    EXPECT_FALSE(s.services.FindLeaderboard("total_wins"));
    s.engine.Tick(kFrame);
    EXPECT_EQ(s.completions.seen, std::vector<std::string>{"wins:false"});
    EXPECT_TRUE(s.store.Leaderboards().empty());

    s.services.SignIn(true);
    // The completion may be left out.
    Social::ReportScore("total_wins", 4);
    EXPECT_EQ(s.services.FindLeaderboard("total_wins")->latest, 4);
}

TEST(LocalGameServices, AStoreThatCannotCommitMakesTheReportCompleteFalse) {
    // Built by hand because Services always uses a MemoryLeaderboardStore.
    Engine engine;
    RefusingStore store;
    LocalGameServices services(engine, store);
    SetGameServices(engine, &services);
    Completions completions;
    Social::ReportScore("total_wins", 3, completions.For("wins"));
    engine.Tick(kFrame);
    EXPECT_EQ(completions.seen, std::vector<std::string>{"wins:false"});
    EXPECT_EQ(services.FindLeaderboard("total_wins")->latest, 3) << "what the store kept still reads back";
}

TEST(LocalGameServices, GoingAwayGivesTheEngineBackItsServicesOfNobody) {
    Engine engine;
    // Declared outside the block so that it outlives the services and can still be inspected after
    // they are gone.
    MemoryLeaderboardStore store;
    {
        LocalGameServices services(engine, store);
        SetGameServices(engine, &services);
        EXPECT_TRUE(Social::IsSignedIn());
    }
    EXPECT_FALSE(Social::IsSignedIn());
    Social::ReportScore("total_wins", 1);
    EXPECT_TRUE(store.Leaderboards().empty());
}

} // namespace
} // namespace ff
