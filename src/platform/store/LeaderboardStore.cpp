/*
 * Works out leaderboard records as plain values: WithReport folds one score into a record, Joined
 * merges two records of a board, and the rest work on a caller's map. Report looks up the old
 * record with FindIn, which hands back a copy, and stores what WithReport makes of it.
 */
#include "platform/store/LeaderboardStore.hpp"

namespace ff {

LeaderboardRecord WithReport(const std::optional<LeaderboardRecord>& before, const std::string& board,
                             std::int64_t score, std::int64_t utcSeconds) {
    // A first report seeds the best with the score itself, not 0, so a first score of -5 stands as
    // the best.
    LeaderboardRecord record = before.value_or(LeaderboardRecord{board, score, utcSeconds, score, utcSeconds});
    record.board = board;
    if (score > record.best) {
        record.best = score;
        record.bestUtc = utcSeconds;
    }
    // The report just made is the latest whatever the clock says: a clock set
    // back must not hide it behind an older one.
    record.latest = score;
    record.latestUtc = utcSeconds;
    return record;
}

LeaderboardRecord Joined(const LeaderboardRecord& a, const LeaderboardRecord& b) {
    LeaderboardRecord joined = a;
    if (b.best > a.best) {
        joined.best = b.best;
        joined.bestUtc = b.bestUtc;
    }
    // Chosen apart from the best, so the result can mix both: best 90, latest 10 at 200 joined
    // with best 70, latest 40 at 300 gives best 90, latest 40.
    if (b.latestUtc >= a.latestUtc) {
        joined.latest = b.latest;
        joined.latestUtc = b.latestUtc;
    }
    return joined;
}

std::optional<LeaderboardRecord> FindIn(const LeaderboardRecords& records, const std::string& board) {
    const auto it = records.find(board);
    if (it == records.end()) return std::nullopt;
    return it->second;
}

std::vector<LeaderboardRecord> ListOf(const LeaderboardRecords& records) {
    std::vector<LeaderboardRecord> list;
    list.reserve(records.size());
    for (const auto& [board, record] : records) list.push_back(record);
    return list;
}

void Report(LeaderboardRecords& records, const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    records.insert_or_assign(board, WithReport(FindIn(records, board), board, score, utcSeconds));
}

} // namespace ff
