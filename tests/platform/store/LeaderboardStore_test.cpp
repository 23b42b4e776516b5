/*
 * Checks how a leaderboard keeps its best and its latest score, first in the functions that merge
 * records, then in a store in memory, then in the SQLite file that also holds the preferences. The
 * file tests report through a store and compare with rows read by SQLite directly, so a store's
 * own answers are not the sole proof. Failures are real ones: a held lock, a file size limit,
 * changed bytes, a plain file in place of a folder. Where writes fail, a report returns false but
 * is kept in memory, the cause is removed, and SaveNow writes it.
 */
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/MemoryLeaderboardStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#include "StoreFaults.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ff {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::HeldLock;
using testing::WatchedStore;

constexpr std::int64_t kT0 = 1'798'000'000;  // December 2026, in UTC seconds.

// Runs SQL on a file with SQLite directly, as another program (or an older
// build of the game) would.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves only this function, not the test that called it; a caller that must stop has
    // to ask HasFatalFailure.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every row of `sql`, its columns joined by "|", read with SQLite directly.
std::vector<std::string> QueryRows(const fs::path& file, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    // A NULL column gives an empty field, so NULL and empty text look alike in a
                    // row.
                    row += (c > 0 ? "|" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
                }
                rows.push_back(row);
            }
        } else {
            // A bad query comes back as a row, so the comparison in the test fails and prints the
            // reason.
            rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> BoardRows(const fs::path& file) {
    return QueryRows(file, "SELECT board, best, best_utc, latest, latest_utc FROM leaderboards ORDER BY board");
}

// Must follow the column order and the separator of BoardRows. The record {total_wins, 5, 100, 3,
// 200} gives total_wins|5|100|3|200.
std::string Row(const LeaderboardRecord& r) {
    return r.board + "|" + std::to_string(r.best) + "|" + std::to_string(r.bestUtc) + "|" + std::to_string(r.latest) +
           "|" + std::to_string(r.latestUtc);
}

// ---------------------------------------------------------------------------
// Best and latest.

TEST(LeaderboardRecord, AReportIsAlwaysTheLatestAndTheBestOnlyWhenItBeatsIt) {
    // An empty record before means that the board had no report yet. The report comes at kT0, so a
    // time of kT0 in the result marks a field the report wrote, and small times such as 100 mark
    // ones it left alone.
    struct Case {
        const char* name;
        std::optional<LeaderboardRecord> before;
        std::int64_t score;
        LeaderboardRecord after;
    };
    // The best changes only on a strictly higher score: with 5 at 100 stored, another 5 replaces
    // the latest but leaves the best at 100. The case of -7 shows that a board with no record does
    // not start from a best of zero, which no negative score would beat.
    const Case cases[] = {
        {"first report is both", std::nullopt, 3, {"b", 3, kT0, 3, kT0}},
        {"higher beats the best", LeaderboardRecord{"b", 3, 100, 3, 100}, 4, {"b", 4, kT0, 4, kT0}},
        {"lower is only the latest", LeaderboardRecord{"b", 9, 100, 9, 100}, 2, {"b", 9, 100, 2, kT0}},
        {"a tie keeps the earlier best", LeaderboardRecord{"b", 5, 100, 1, 200}, 5, {"b", 5, 100, 5, kT0}},
        {"negative scores count", std::nullopt, -7, {"b", -7, kT0, -7, kT0}},
        // The clock was set back: the report is still the latest.
        {"latest whatever the clock", LeaderboardRecord{"b", 9, kT0 + 50, 9, kT0 + 50}, 1, {"b", 9, kT0 + 50, 1, kT0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithReport(c.before, "b", c.score, kT0), c.after);
    }
}

TEST(LeaderboardRecord, TwoAccountsJoinToTheHigherBestAndTheLaterLatest) {
    // Best and latest are picked apart, each with its own time: 9 at 100 is the higher score, 4 at
    // 300 the later report, so the result mixes both records.
    const LeaderboardRecord file{"b", 9, 100, 9, 100};
    const LeaderboardRecord played{"b", 4, 300, 4, 300};
    EXPECT_EQ(Joined(file, played), (LeaderboardRecord{"b", 9, 100, 4, 300}));
    EXPECT_EQ(Joined(played, file), (LeaderboardRecord{"b", 9, 100, 4, 300})) << "the same whichever comes first";
    // Here both choices tie: the bests are 9 and 9, the latest times 100 and 100. The first
    // argument supplies the best with its time 100, the second the latest score 2, so with ties
    // the order of the arguments matters.
    const LeaderboardRecord same{"b", 9, 500, 2, 100};
    EXPECT_EQ(Joined(file, same), (LeaderboardRecord{"b", 9, 100, 2, 100})) << "ties: a's best, b's latest";
}

TEST(MemoryLeaderboardStore, KeepsEachBoardApartSortedByName) {
    MemoryLeaderboardStore store;
    EXPECT_FALSE(store.FindLeaderboard("total_wins"));
    EXPECT_TRUE(store.RecordScore("total_wins", 2, kT0));
    EXPECT_TRUE(store.RecordScore("total_earned_coins", 40, kT0 + 1));
    // A lower score moves the latest to 1 and leaves the best at 2. The coins board is reported
    // second but listed first, since the list goes by name and not by time.
    EXPECT_TRUE(store.RecordScore("total_wins", 1, kT0 + 2));
    const std::vector<LeaderboardRecord> expected{{"total_earned_coins", 40, kT0 + 1, 40, kT0 + 1},
                                                  {"total_wins", 2, kT0, 1, kT0 + 2}};
    EXPECT_EQ(store.Leaderboards(), expected);
}

// ---------------------------------------------------------------------------
// In the preference store's file.

TEST(FileLeaderboards, ReportsAreCommittedAtOnceAndSurviveReopeningBestAndLatestApart) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore store(file);
        store.SetInt("GAMES_WON", 3);
        EXPECT_TRUE(store.RecordScore("total_wins", 3, kT0));
        EXPECT_TRUE(store.RecordScore("total_wins", 5, kT0 + 60));
        // Preferences are written between the reports, so a write to one table that disturbed the
        // other would show below.
        store.SetInt("GAMES_WON", 4);
        EXPECT_TRUE(store.RecordScore("total_wins", 4, kT0 + 120));
        EXPECT_TRUE(store.RecordScore("total_earned_coins", 44, kT0 + 121));
        // Committed before the report returns: another reader sees it now.
        EXPECT_EQ(BoardRows(file), (std::vector<std::string>{
                                       "total_earned_coins|44|" + std::to_string(kT0 + 121) + "|44|" +
                                           std::to_string(kT0 + 121),
                                       "total_wins|5|" + std::to_string(kT0 + 60) + "|4|" + std::to_string(kT0 + 120)}));
    }
    FilePreferenceStore reopened(file);
    EXPECT_EQ(reopened.Status(), "");
    ASSERT_TRUE(reopened.FindLeaderboard("total_wins"));
    EXPECT_EQ(*reopened.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 5, kT0 + 60, 4, kT0 + 120}));
    EXPECT_EQ(reopened.Leaderboards().size(), 2u);
    // The boards are no preference keys, and the preferences are untouched by them.
    ASSERT_EQ(reopened.Entries().size(), 1u);
    EXPECT_EQ(reopened.Entries().front().key, "GAMES_WON");
    EXPECT_EQ(reopened.GetInt("GAMES_WON"), 4);
    EXPECT_EQ(QueryRows(file, "SELECT key FROM prefs"), std::vector<std::string>{"GAMES_WON"});
}

TEST(FileLeaderboards, AFileFromBeforeTheTableOpensKeepsItsValuesAndGainsTheTable) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // Exactly what the game wrote before it kept leaderboards.
    RunSql(file,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, "
           "text_value TEXT);"
           "INSERT INTO prefs VALUES('COINS', 0, 70, NULL), ('LANGUAGE', 1, NULL, 'FR');"
           "PRAGMA application_id = 1179013203; PRAGMA user_version = 1;");
    // Makes sure the old layout really lacks the table; otherwise the test would prove nothing
    // about adding it.
    ASSERT_EQ(QueryRows(file, "SELECT name FROM sqlite_schema WHERE name = 'leaderboards'").size(), 0u);
    {
        WatchedStore watched(file);
        EXPECT_EQ(watched.notices, std::vector<std::string>{}) << "an old file is no damaged file";
        EXPECT_FALSE(fs::exists(file.string() + ".damaged-1"));
        EXPECT_EQ(watched.store.GetInt("COINS"), 70);
        EXPECT_EQ(watched.store.GetString("LANGUAGE"), "FR");
        EXPECT_TRUE(watched.store.Leaderboards().empty());
        EXPECT_TRUE(watched.store.RecordScore("total_earned_coins", 74, kT0));
    }
    EXPECT_EQ(BoardRows(file), std::vector<std::string>{Row({"total_earned_coins", 74, kT0, 74, kT0})});
    // Still a file the older game accepts as its own.
    EXPECT_EQ(QueryRows(file, "PRAGMA user_version"), std::vector<std::string>{"1"});
    FilePreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("COINS"), 70);
    EXPECT_EQ(reopened.Leaderboards().size(), 1u);
}

// One way to make writes fail. Calling make starts the failure and returns the call that ends it,
// so the test body is the same for each cause; reason is text the notice must contain.
struct WriteFailure {
    const char* name;
    // Makes every write to `file` fail until the returned call.
    std::function<std::function<void()>(const fs::path& file)> make;
    const char* reason;
};

std::ostream& operator<<(std::ostream& out, const WriteFailure& c) { return out << c.name; }

const WriteFailure kWriteFailures[] = {
    {"FileLockedByAnotherProgram",
     [](const fs::path& file) -> std::function<void()> {
         // The guard must outlive this call and has to sit in a std::function, which needs
         // copyable contents, so the returned closure shares ownership of it. The failure lasts
         // until the closure is called.
         auto lock = std::make_shared<HeldLock>(file);
         return [lock] { lock->Release(); };
     },
     "locked"},
    {"DiskFull",
     [](const fs::path&) -> std::function<void()> {
         auto limit = std::make_shared<FileSizeLimit>(1024);
         return [limit] { limit->Lift(); };
     },
     "could not write a leaderboard"},
};

class FileLeaderboardsWriteFails : public ::testing::TestWithParam<WriteFailure> {};

INSTANTIATE_TEST_SUITE_P(Files, FileLeaderboardsWriteFails, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileLeaderboardsWriteFails, TheReportSaysFalseTheFileKeepsWhatItHadAndTheRecordIsSavedLater) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    ASSERT_TRUE(store.RecordScore("total_wins", 5, kT0));
    const std::vector<std::string> before = BoardRows(file);

    std::function<void()> repair = GetParam().make(file);
    EXPECT_FALSE(store.RecordScore("total_wins", 3, kT0 + 10));
    EXPECT_FALSE(store.RecordScore("total_earned_coins", 20, kT0 + 11));
    ASSERT_EQ(watched.notices.size(), 1u) << "told, and told once";
    EXPECT_NE(watched.notices.front().find(GetParam().reason), std::string::npos) << watched.notices.front();
    EXPECT_EQ(*store.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 5, kT0, 3, kT0 + 10}))
        << "the game reads what it reported";

    // The rows are read after the repair but before SaveNow, whose own write would hide anything
    // the failed ones had left behind.
    repair();
    EXPECT_EQ(BoardRows(file), before) << "a failed write leaves the stored records as they were";
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(BoardRows(file),
              (std::vector<std::string>{Row({"total_earned_coins", 20, kT0 + 11, 20, kT0 + 11}),
                                        Row({"total_wins", 5, kT0, 3, kT0 + 10})}));
}

TEST(FileLeaderboards, ARecordPlayedOnWhileTheFileWasLockedIsJoinedWithTheFilesNotLost) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        ASSERT_TRUE(earlier.RecordScore("total_wins", 9, kT0));
        ASSERT_TRUE(earlier.RecordScore("total_earned_coins", 90, kT0));
    }
    // The lock is taken before the store opens, so the store cannot see the stored 9. That is why
    // the first report of 4 counts as both best and latest for now.
    HeldLock lock(file);
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    ASSERT_EQ(watched.notices.size(), 1u);
    EXPECT_FALSE(store.RecordScore("total_wins", 4, kT0 + 100)) << "nothing can be committed yet";
    EXPECT_EQ(*store.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 4, kT0 + 100, 4, kT0 + 100}));

    lock.Release();
    // SaveNow has to read the file's records before it writes, and join them with those in memory.
    // For total_wins the file gives best 9 at kT0 and memory gives latest 4 at kT0 + 100;
    // total_earned_coins was not played and stays as stored.
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(*store.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 9, kT0, 4, kT0 + 100}))
        << "the stored best stays, the report made since is the latest";
    EXPECT_EQ(BoardRows(file), (std::vector<std::string>{Row({"total_earned_coins", 90, kT0, 90, kT0}),
                                                         Row({"total_wins", 9, kT0, 4, kT0 + 100})}));
}

// ---------------------------------------------------------------------------
// Damaged and unusable files.

struct DamagedBoardsCase {
    const char* name;
    // Damages the store file that holds a record of "total_wins".
    std::function<void(const fs::path&)> damage;
};

std::ostream& operator<<(std::ostream& out, const DamagedBoardsCase& c) { return out << c.name; }

// SQLite keeps the page size in its header as two bytes at offset 16, high byte first: 0x10 0x00
// gives 4096. The value 1 stands for 65536, which does not fit in two bytes. The casts to unsigned
// char stop a byte above 0x7F from turning negative. At least 18 bytes are needed.
std::size_t PageSize(const std::string& bytes) {
    const unsigned size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

const DamagedBoardsCase kDamagedBoardsCases[] = {
    {"StoreFromANewerVersion", [](const fs::path& file) { RunSql(file, "PRAGMA user_version = 1000;"); }},
    // Only the leaderboard table's own page is trashed: the preferences read well.
    {"CorruptLeaderboardPage",
     [](const fs::path& file) {
         const auto root = QueryRows(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'leaderboards'");
         ASSERT_EQ(root.size(), 1u);
         std::string bytes = ReadBytes(file);
         const std::size_t page = PageSize(bytes);
         // SQLite counts pages from 1, so page 3 of 4096 bytes starts at 2 * 4096 = 8192.
         const std::size_t at = (std::stoul(root.front()) - 1) * page;
         ASSERT_LE(at + page, bytes.size());
         // The first 8 bytes, the header of a leaf page, stay as they were; what follows, the cell
         // pointers and the row itself, becomes a pattern.
         for (std::size_t i = 8; i < page; ++i) bytes[at + i] = static_cast<char>(0xA5 ^ i);
         WriteBytes(file, bytes);
     }},
};

class FileLeaderboardsDamaged : public ::testing::TestWithParam<DamagedBoardsCase> {};

INSTANTIATE_TEST_SUITE_P(Files, FileLeaderboardsDamaged, ::testing::ValuesIn(kDamagedBoardsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileLeaderboardsDamaged, TheMovedAsideFileTakesItsLeaderboardsAndTheGameReportsOnAFreshOne) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        earlier.SetInt("GAMES_WON", 7);
        ASSERT_TRUE(earlier.RecordScore("total_wins", 7, kT0));
    }
    GetParam().damage(file);
    // An ASSERT inside damage leaves only that function, so the test has to stop here itself if
    // the damage was not done.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Taken after the damage, because the moved file is compared with the damaged bytes and not
    // with the good ones.
    const std::string original = ReadBytes(file);

    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    const fs::path moved = file.string() + ".damaged-1";
    ASSERT_EQ(watched.notices.size(), 1u);
    EXPECT_NE(watched.notices.front().find(moved.string()), std::string::npos) << watched.notices.front();
    EXPECT_EQ(ReadBytes(moved), original) << "the leaderboards went with the moved file, untouched";
    EXPECT_TRUE(store.Leaderboards().empty());
    // The whole file is moved, so the preferences go too, even in the case where only the
    // leaderboard page was damaged.
    EXPECT_EQ(store.GetInt("GAMES_WON"), 0);

    EXPECT_TRUE(store.RecordScore("total_wins", 1, kT0 + 5));
    EXPECT_EQ(BoardRows(file), std::vector<std::string>{Row({"total_wins", 1, kT0 + 5, 1, kT0 + 5})});
}

TEST(FileLeaderboards, WithNoUsableFileTheGamePlaysOnWithLeaderboardsInMemoryAndSavesThemLater) {
    TempDir dir;
    const fs::path file = dir.path() / "data" / "prefs.db";
    // A file where the store's folder should be: no store can be had at all.
    WriteBytes(file.parent_path(), "not a folder");

    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    ASSERT_EQ(watched.notices.size(), 1u);
    EXPECT_FALSE(store.RecordScore("total_wins", 1, kT0));
    EXPECT_FALSE(store.RecordScore("total_wins", 2, kT0 + 30));
    EXPECT_EQ(*store.FindLeaderboard("total_wins"), (LeaderboardRecord{"total_wins", 2, kT0 + 30, 2, kT0 + 30}));
    EXPECT_EQ(watched.notices.size(), 1u);

    // With the plain file gone the path is free, so SaveNow has to create the folder and the file
    // before it can write the records kept in memory.
    fs::remove(file.parent_path());
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(BoardRows(file), std::vector<std::string>{Row({"total_wins", 2, kT0 + 30, 2, kT0 + 30})});
}

// ---------------------------------------------------------------------------
// The file itself.

TEST(SqliteLeaderboards, TheTwoTablesNeverSeeEachOther) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    // The same name in both tables.
    store->SetInt("total_wins", 1);
    ASSERT_TRUE(store->PutLeaderboard({"total_wins", 8, kT0, 6, kT0 + 1}));
    ASSERT_TRUE(store->PutLeaderboard({"total_wins", 9, kT0 + 2, 9, kT0 + 2}));
    store->SetString("total_wins", "text");
    EXPECT_EQ(store->GetString("total_wins"), "text");
    // One entry, because the text replaced the number under the same key and the board of that
    // name is not counted.
    EXPECT_EQ(store->Entries().size(), 1u);
    std::vector<LeaderboardRecord> records;
    ASSERT_TRUE(store->ReadLeaderboards(records));
    EXPECT_EQ(records, (std::vector<LeaderboardRecord>{{"total_wins", 9, kT0 + 2, 9, kT0 + 2}})) << "replaced, not added";
    EXPECT_EQ(store->LastError(), "");
}

TEST(SqliteLeaderboards, AWriteThatFailsSaysWhyAndChangesNothing) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice, 20);
    ASSERT_NE(store, nullptr) << notice;
    ASSERT_TRUE(store->PutLeaderboard({"total_wins", 5, kT0, 5, kT0}));
    {
        // The lock lives only in this block, so the rows below are read once it is gone.
        HeldLock lock(file);
        EXPECT_FALSE(store->PutLeaderboard({"total_wins", 6, kT0 + 1, 6, kT0 + 1}));
    }
    EXPECT_NE(store->LastError().find("could not write a leaderboard"), std::string::npos) << store->LastError();
    EXPECT_EQ(BoardRows(file), std::vector<std::string>{Row({"total_wins", 5, kT0, 5, kT0})});
}

} // namespace
} // namespace ff
