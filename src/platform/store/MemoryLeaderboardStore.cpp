#include "platform/store/MemoryLeaderboardStore.hpp"

namespace ff {

std::optional<LeaderboardRecord> MemoryLeaderboardStore::FindLeaderboard(const std::string& board) const {
    const auto it = boards_.find(board);
    if (it == boards_.end()) return std::nullopt;
    return it->second;
}

std::vector<LeaderboardRecord> MemoryLeaderboardStore::Leaderboards() const {
    std::vector<LeaderboardRecord> records;
    records.reserve(boards_.size());
    for (const auto& [board, record] : boards_) records.push_back(record);
    return records;
}

bool MemoryLeaderboardStore::RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    boards_.insert_or_assign(board, WithReport(FindLeaderboard(board), board, score, utcSeconds));
    return true;
}

} // namespace ff
