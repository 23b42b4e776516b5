#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ff {

/// What the local leaderboards keep of one board: its best score and its
/// latest one, each with the UTC instant (seconds since 1970-01-01) at which
/// it was reported. Higher scores are better.
struct LeaderboardRecord {
    std::string board;
    std::int64_t best = 0;
    std::int64_t bestUtc = 0;
    std::int64_t latest = 0;
    std::int64_t latestUtc = 0;

    bool operator==(const LeaderboardRecord&) const = default;
};

/// `before` (the board's record, if any) once `score` is reported at
/// `utcSeconds`: the score becomes the latest, and the best when it beats the
/// best (a tie keeps the earlier best and its time).
LeaderboardRecord WithReport(const std::optional<LeaderboardRecord>& before, const std::string& board,
                             std::int64_t score, std::int64_t utcSeconds);

/// One board's record as two accounts of it give it (the file's and the one
/// played on in memory while the file could not be read): the higher best
/// (`a`'s on a tie) and the latest reported later (`b`'s on a tie).
LeaderboardRecord Joined(const LeaderboardRecord& a, const LeaderboardRecord& b);

/// Records kept in memory by board name, sorted bytewise (the order
/// LeaderboardStore::Leaderboards promises).
using LeaderboardRecords = std::map<std::string, LeaderboardRecord, std::less<>>;

/// The record of `board` in `records`, or nothing.
std::optional<LeaderboardRecord> FindIn(const LeaderboardRecords& records, const std::string& board);
/// Every record of `records`, in board order.
std::vector<LeaderboardRecord> ListOf(const LeaderboardRecords& records);
/// Reports `score` to `board` in `records` at `utcSeconds` (see WithReport).
void Report(LeaderboardRecords& records, const std::string& board, std::int64_t score, std::int64_t utcSeconds);

/// Where the local leaderboards are kept. One thread at a time.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    /// The board's record, or nothing when no score was ever reported to it.
    virtual std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const = 0;
    /// Every board's record, sorted by board name (bytewise).
    virtual std::vector<LeaderboardRecord> Leaderboards() const = 0;
    /// Reports `score` to `board` at `utcSeconds` (see WithReport). The record
    /// reads back at once either way; true only when it is committed where
    /// the store keeps it (for a file: durable on return), false when it is
    /// not (it is then kept and saved once the store can, if the store can).
    virtual bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) = 0;
};

} // namespace ff
