#pragma once
#include "platform/store/LeaderboardStore.hpp"

#include <string>

namespace ff {

/// Local leaderboards that live only as long as the object, for the tests and
/// for the headless driver on its in-memory preference store. Every report is
/// committed (to memory) on return.
class MemoryLeaderboardStore final : public LeaderboardStore {
public:
    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const override;
    std::vector<LeaderboardRecord> Leaderboards() const override;
    /// Always true.
    bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) override;

private:
    LeaderboardRecords boards_;
};

} // namespace ff
