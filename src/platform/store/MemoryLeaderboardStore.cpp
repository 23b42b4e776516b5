/*
 * Runs the shared record functions over one map held in memory, so a reported score follows their
 * best-and-latest rules and reads back at once.
 */
#include "platform/store/MemoryLeaderboardStore.hpp"

namespace ff {

std::optional<LeaderboardRecord> MemoryLeaderboardStore::FindLeaderboard(const std::string& board) const {
    return FindIn(boards_, board);
}

std::vector<LeaderboardRecord> MemoryLeaderboardStore::Leaderboards() const { return ListOf(boards_); }

bool MemoryLeaderboardStore::RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    Report(boards_, board, score, utcSeconds);
    return true;
}

} // namespace ff
