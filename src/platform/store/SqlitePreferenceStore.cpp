#include "platform/store/SqlitePreferenceStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace ff {
namespace {

namespace fs = std::filesystem;

// Stamped into the database header ("FFPS") so our file is told apart from
// every other SQLite database before SQLite is allowed near it.
constexpr std::int32_t kApplicationId = 0x46465053;
// Bump when the table layout changes; a newer file is left alone, not misread.
constexpr int kSchemaVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

// Files SQLite keeps next to the database. They belong to whatever database
// sits at the path, so they travel with it when it is moved aside; left behind,
// a stale journal would be rolled into (or deleted by) the fresh store.
constexpr std::array<const char*, 3> kSidecars = {"-journal", "-wal", "-shm"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a kept statement ready for its next use, and drops the bound
// pointers into the caller's strings (they are bound without copying).
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (text == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)};
}

// A value from an integer row; nullopt for a text row or for a number that
// does not fit (only possible if someone edited the file by hand).
std::optional<std::int32_t> ColumnInt(sqlite3_stmt* stmt, int kindColumn, int valueColumn) {
    if (sqlite3_column_int(stmt, kindColumn) != kKindInt) {
        return std::nullopt;
    }
    const sqlite3_int64 value = sqlite3_column_int64(stmt, valueColumn);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const StmtHandle stmt(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    out = sqlite3_column_int(stmt.get(), 0);
    return SQLITE_OK;
}

std::string ErrorText(sqlite3* db, int rc) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return message != nullptr && *message != '\0' ? message : sqlite3_errstr(rc);
}

DbHandle OpenDb(const fs::path& file, int flags, int busyTimeoutMs, std::string& error) {
    sqlite3* raw = nullptr;
    const std::string name = PathText(file);
    // SQLite hands back a handle even when the open fails; it must be closed.
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        error = ErrorText(raw, rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    return db;
}

// What to do with the file found at the store's path.
enum class Verdict {
    kUse,        // A store, or nothing at all yet: open it.
    kRecover,    // Ours, but a crash left a journal that must be rolled back first.
    kMoveAside,  // Not a store we can use: keep its bytes elsewhere, start afresh.
    kGiveUp,     // Cannot tell right now (locked, out of memory): touch nothing.
};

struct Finding {
    Verdict verdict = Verdict::kUse;
    std::string reason;  // Completes "preference store <file> ...".
};

Finding FromError(sqlite3* db, int rc) {
    if (rc == SQLITE_READONLY_ROLLBACK) {
        return {Verdict::kRecover, {}};
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Verdict::kGiveUp, "is locked by another process (" + ErrorText(db, rc) + ")"};
    case SQLITE_NOMEM:
        return {Verdict::kGiveUp, "cannot be checked (out of memory)"};
    default:
        return {Verdict::kMoveAside, "is damaged (" + ErrorText(db, rc) + ")"};
    }
}

Finding NotAStore(const char* why) {
    return {Verdict::kMoveAside, std::string("is not a preference store (") + why + ")"};
}

// Looks at the 100-byte database header with plain file reads, so a file
// that is not ours never passes through SQLite at all: even a read-only
// connection may act on a journal lying next to it.
std::optional<Finding> CheckHeader(const fs::path& file) {
    std::array<unsigned char, 100> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Finding{Verdict::kMoveAside, "cannot be read"};
    }
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    static constexpr char kMagic[] = "SQLite format 3";  // The terminating NUL is part of it.
    if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
        std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
        return NotAStore("file is not a database");
    }
    // Big-endian at offset 68, as SQLite writes it.
    const std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                             (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
    if (id != static_cast<std::uint32_t>(kApplicationId)) {
        return NotAStore("it is a database of another program");
    }
    // The format's read and write versions (1, or 2 for a write-ahead log).
    // Any other write version makes SQLite open the file read-only for
    // ever, any other read version not at all: one changed byte of a file
    // that is otherwise ours. The store never uses a write-ahead log, so
    // both are put back to 1 and the full check that follows judges the rest.
    const auto known = [](unsigned char v) { return v == 1 || v == 2; };
    if (!known(header[18]) || !known(header[19])) {
        std::fstream repair(file, std::ios::binary | std::ios::in | std::ios::out);
        const char versions[2] = {1, 1};
        repair.seekp(18);
        repair.write(versions, 2);
        repair.flush();
        if (!repair) {
            return Finding{Verdict::kMoveAside, "is damaged (its header's format version is unknown)"};
        }
    }
    return std::nullopt;
}

std::uint32_t BigEndian32(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
}

// True when another process holds a lock on `file` at SQLite's lock bytes
// (the reserved byte of a writer, the shared range of readers): its journal
// is then its own open transaction's, not one left by a crash.
bool LockedByAnotherProcess(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // Cannot tell: treat the journal as live and leave it alone.
    struct flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000000;  // SQLite's pending byte, then reserved, then the shared range.
    probe.l_len = 512;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// The change counter (header offset 24) of the file's first page.
std::optional<std::uint32_t> ChangeCounter(const fs::path& file) {
    std::array<unsigned char, 28> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (in.gcount() != static_cast<std::streamsize>(header.size())) return std::nullopt;
    return BigEndian32(header.data() + 24);
}

// A rollback journal left by a crash holds the pages its write replaced,
// first page included, whose change counter is the file's as it was
// before the write (or one less than the file's, when the write reached the
// first page before the crash). A journal whose first page says otherwise
// was left by another file at this path, one the player has since put back
// by hand: rolled into this one it would undo progress this file never had.
// True only for such a journal; false when it belongs, or cannot be told.
bool JournalIsForeign(const fs::path& file) {
    const fs::path journal = WithSuffix(file, "-journal");
    if (!Exists(journal) || LockedByAnotherProcess(file)) return false;
    const std::optional<std::uint32_t> before = ChangeCounter(file);
    std::ifstream in(journal, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    static constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (!before || bytes.size() < 28 || std::memcmp(bytes.data(), kJournalMagic, sizeof kJournalMagic) != 0) {
        return false;  // No header: SQLite ignores such a journal.
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint64_t records = BigEndian32(data + 8);
    const std::uint32_t sectorSize = BigEndian32(data + 20);
    const std::uint32_t pageSize = BigEndian32(data + 24);
    const auto powerOfTwo = [](std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
    if (!powerOfTwo(sectorSize) || sectorSize < 32 || sectorSize > 65536 || !powerOfTwo(pageSize) || pageSize < 512 ||
        pageSize > 65536) {
        return false;
    }
    const std::uint64_t recordSize = std::uint64_t{pageSize} + 8;
    if (records == 0xFFFFFFFFu) records = (bytes.size() - std::min<std::uint64_t>(bytes.size(), sectorSize)) / recordSize;
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t at = sectorSize + i * recordSize;
        if (at + recordSize > bytes.size()) break;
        if (BigEndian32(data + at) != 1) continue;
        const std::uint32_t journalled = BigEndian32(data + at + 4 + 24);
        // Read again: a counter that moved meanwhile belongs to a live writer.
        if (ChangeCounter(file) != before) return false;
        return *before != journalled && *before != journalled + 1;
    }
    return false;
}

// Moves a foreign journal out of the way to "<file>-journal.foreign-N"
// (nothing overwritten); true when it is gone from beside the file.
bool SetJournalAside(const fs::path& file, std::string& where) {
    const fs::path journal = WithSuffix(file, "-journal");
    for (int n = 1; n <= 10000; ++n) {
        const fs::path dest = WithSuffix(journal, ".foreign-" + std::to_string(n));
        if (Exists(dest)) continue;
        std::error_code ec;
        fs::rename(journal, dest, ec);
        if (ec) return false;
        where = PathText(dest);
        return true;
    }
    return false;
}

// The statements the store keeps prepared. Validate compiles them against the
// file's own schema before the file is accepted.
constexpr const char* kSelectSql = "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kListSql = "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key";
constexpr const char* kClearSql = "DELETE FROM prefs";
constexpr const char* kBoardUpsertSql =
    "INSERT OR REPLACE INTO leaderboards(board, best, best_utc, latest, latest_utc) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kBoardListSql =
    "SELECT board, best, best_utc, latest, latest_utc FROM leaderboards ORDER BY board";

// SQLITE_OK when `sql` compiles against the file's schema.
int Compiles(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    sqlite3_finalize(raw);
    return rc;
}

Finding Validate(sqlite3* db) {
    int id = 0;
    if (const int rc = QueryInt(db, "PRAGMA application_id", id); rc != SQLITE_OK) {
        return FromError(db, rc);
    }
    if (id != kApplicationId) {
        return NotAStore("it is a database of another program");
    }
    int version = 0;
    if (const int rc = QueryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) {
        return FromError(db, rc);
    }
    if (version > kSchemaVersion) {
        return NotAStore("it was written by a newer version of the game");
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM prefs LIMIT 0", -1, &raw,
                                nullptr);
    StmtHandle stmt(raw);
    if (version < 1 || rc == SQLITE_ERROR) {
        return NotAStore("the preference table is missing");
    }
    if (rc != SQLITE_OK) {
        return FromError(db, rc);
    }
    // The header and the schema can be intact while a data page is not, or
    // while the key index and the table disagree (which only the full check
    // compares); a store is small, so checking all of it once per start is cheap.
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &raw, nullptr);
    stmt.reset(raw);
    if (rc != SQLITE_OK) {
        return FromError(db, rc);
    }
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        return FromError(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    }
    const std::string result = ColumnText(stmt.get(), 0);
    if (result != "ok") {
        return {Verdict::kMoveAside, "is damaged (" + result + ")"};
    }
    // The pages can all be sound while the stored table definitions are not
    // the game's (a changed byte in a column name, something else under the
    // leaderboards' name): such a file would take no write, ever.
    for (const char* sql : {kSelectSql, kUpsertSql, kListSql, kClearSql}) {
        if (const int compiled = Compiles(db, sql); compiled != SQLITE_OK) {
            return compiled == SQLITE_ERROR ? Finding{Verdict::kMoveAside, "is damaged (its preference table is not the game's)"}
                                            : FromError(db, compiled);
        }
    }
    int boards = 0;
    if (const int counted = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'leaderboards'", boards);
        counted != SQLITE_OK) {
        return FromError(db, counted);
    }
    // No leaderboard table yet is fine: it is made at the first open for writing.
    for (const char* sql : {kBoardUpsertSql, kBoardListSql}) {
        if (boards == 0) break;
        if (const int compiled = Compiles(db, sql); compiled != SQLITE_OK) {
            return compiled == SQLITE_ERROR ? Finding{Verdict::kMoveAside, "is damaged (its leaderboard table is not the game's)"}
                                            : FromError(db, compiled);
        }
    }
    return {Verdict::kUse, {}};
}

Finding Examine(const fs::path& file, int busyTimeoutMs) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        return {Verdict::kUse, {}};
    }
    if (ec) {
        return {Verdict::kGiveUp, "cannot be examined (" + ec.message() + ")"};
    }
    if (!fs::is_regular_file(status)) {
        // Checked before; something put a folder or a device here since.
        return {Verdict::kGiveUp, "is not a file"};
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        return {Verdict::kMoveAside, "cannot be read (" + ec.message() + ")"};
    }
    if (size == 0) {
        return {Verdict::kUse, {}};
    }
    if (auto finding = CheckHeader(file)) {
        return *finding;
    }
    if (JournalIsForeign(file)) {
        std::string where;
        if (!SetJournalAside(file, where)) {
            return {Verdict::kGiveUp, "has a journal of another file beside it that cannot be moved away"};
        }
    }

    std::string error;
    DbHandle db = OpenDb(file, SQLITE_OPEN_READONLY, busyTimeoutMs, error);
    if (!db) {
        return {Verdict::kMoveAside, "cannot be opened (" + error + ")"};
    }
    Finding finding = Validate(db.get());
    if (finding.verdict != Verdict::kRecover) {
        return finding;
    }
    db.reset();
    // The header says the file is ours, so rolling its journal back is
    // exactly what SQLite would do on the next write anyway.
    db = OpenDb(file, SQLITE_OPEN_READWRITE, busyTimeoutMs, error);
    if (!db) {
        return {Verdict::kMoveAside, "cannot be opened (" + error + ")"};
    }
    finding = Validate(db.get());
    if (finding.verdict == Verdict::kRecover) {
        return {Verdict::kMoveAside, "is damaged (its journal cannot be rolled back)"};
    }
    return finding;
}

// Renames `from` to `to` unless `to` exists. A hard link fails atomically on
// an existing name; where links are unsupported (some file systems, folders)
// it falls back to a checked rename.
bool MoveNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_hard_link(from, to, ec);
    if (!ec) {
        fs::remove(from, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(to, ignored);  // Only a second name; `from` still holds the bytes.
            return false;
        }
        return true;
    }
    if (ec == std::errc::file_exists || Exists(to)) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    ec.clear();
    fs::rename(from, to, ec);
    return !ec;
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    constexpr int kMaxAttempts = 10000;
    for (int n = 1; n <= kMaxAttempts; ++n) {
        const fs::path dest = WithSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = Exists(dest);
        for (const char* sidecar : kSidecars) {
            taken = taken || (Exists(WithSuffix(file, sidecar)) && Exists(WithSuffix(dest, sidecar)));
        }
        if (taken) {
            continue;
        }
        std::error_code ec;
        if (!MoveNoReplace(file, dest, ec)) {
            if (ec == std::errc::file_exists) {
                continue;  // Someone took the name in the meantime.
            }
            error = ec.message();
            return std::nullopt;
        }
        for (const char* sidecar : kSidecars) {
            const fs::path from = WithSuffix(file, sidecar);
            if (Exists(from) && !MoveNoReplace(from, WithSuffix(dest, sidecar), ec)) {
                error = "moved the file to " + PathText(dest) + " but not its " + sidecar + " file: " + ec.message();
                return std::nullopt;
            }
        }
        return dest;
    }
    error = "every name up to .damaged-" + std::to_string(kMaxAttempts) + " is taken";
    return std::nullopt;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The local leaderboards sit beside the preferences without a version bump:
// a game built before them reads its own table and never looks at this one,
// where a bump would make it move the whole file aside as too new. Files
// written before the table existed gain it when first opened for writing.
constexpr const char* kLeaderboardTable =
    "CREATE TABLE IF NOT EXISTS leaderboards("
    "board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL, best_utc INTEGER NOT NULL, "
    "latest INTEGER NOT NULL, latest_utc INTEGER NOT NULL)";

int CreateSchema(sqlite3* db) {
    // IMMEDIATE so two instances starting together cannot both lay it down.
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        return rc;
    }
    const std::string sql =
        "CREATE TABLE IF NOT EXISTS prefs("
        "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT);"
        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
        "COMMIT;";
    rc = Exec(db, sql.c_str());
    if (rc != SQLITE_OK) {
        Exec(db, "ROLLBACK");
    }
    return rc;
}

} // namespace

std::string SqlitePreferenceStore::WhyNotAFile(const std::filesystem::path& file) {
    std::error_code ec;
    switch (fs::status(file, ec).type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:  // Cannot tell (e.g. no permission): the open says why.
        return {};
    case fs::file_type::directory:
        return "is a folder, not a file";
    default:
        return "is not a regular file";
    }
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& requested,
                                                                   std::string& notice, int busyTimeoutMs) {
    notice.clear();
    // Whatever goes wrong, the caller gets one line: SQLite's own messages
    // (and, in theory, file names) may contain line breaks.
    struct OneLine {
        std::string& text;
        ~OneLine() { std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' '); }
    } const oneLine{notice};

    std::error_code ec;
    fs::path file = fs::absolute(requested, ec);
    if (ec) {
        file = requested;
    }
    const std::string prefix = "preference store " + PathText(file) + " ";
    // A mistyped path may name the player's own folder: it is never moved aside.
    if (const std::string why = WhyNotAFile(file); !why.empty()) {
        notice = prefix + why;
        return nullptr;
    }

    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            notice = prefix + "cannot be created (" + PathText(file.parent_path()) + ": " + ec.message() + ")";
            return nullptr;
        }
    }

    const Finding finding = Examine(file, busyTimeoutMs);
    if (finding.verdict == Verdict::kGiveUp) {
        notice = prefix + finding.reason;
        return nullptr;
    }
    std::string moved;
    fs::path movedTo;
    if (finding.verdict == Verdict::kMoveAside) {
        std::string error;
        const std::optional<fs::path> dest = MoveAside(file, error);
        if (!dest) {
            notice = prefix + finding.reason + "; could not move it aside (" + error + ")";
            return nullptr;
        }
        moved = prefix + finding.reason + "; moved it to " + PathText(*dest);
        movedTo = *dest;
    }
    const auto cannotCreate = [&](const std::string& why) {
        notice = moved.empty() ? prefix + "cannot be created (" + why + ")"
                               : moved + " but could not start afresh (" + why + ")";
        return nullptr;
    };

    std::string error;
    DbHandle db = OpenDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs, error);
    if (!db) {
        return cannotCreate(error);
    }
    // FULL syncs the file on every commit; EXTRA adds a sync of the folder
    // once the journal is deleted, without which a power cut right after a
    // write could bring the journal back and undo that write.
    if (const int rc = Exec(db.get(), "PRAGMA synchronous = EXTRA"); rc != SQLITE_OK) {
        return cannotCreate(ErrorText(db.get(), rc));
    }
    int version = 0;
    if (const int rc = QueryInt(db.get(), "PRAGMA user_version", version); rc != SQLITE_OK) {
        return cannotCreate(ErrorText(db.get(), rc));
    }
    if (version == 0) {
        if (const int rc = CreateSchema(db.get()); rc != SQLITE_OK) {
            return cannotCreate(ErrorText(db.get(), rc));
        }
    }
    const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
    if (!readOnly) {
        if (const int rc = Exec(db.get(), kLeaderboardTable); rc != SQLITE_OK) {
            return cannotCreate(ErrorText(db.get(), rc));
        }
    }

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, db.release()));
    if (!store->Prepare()) {
        return cannotCreate(ErrorText(store->db_, sqlite3_errcode(store->db_)));
    }
    store->PrepareLeaderboards();
    store->movedAside_ = movedTo;
    if (!moved.empty()) {
        notice = moved + " and started afresh";
    } else if (readOnly) {
        notice = prefix + "is read-only; changes will not be saved";
    }
    return store;
}

std::filesystem::path SqlitePreferenceStore::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        const fs::path base(xdg);
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        if (base.is_absolute()) {
            return base / "facefold" / "prefs.db";
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "facefold" / "prefs.db";
    }
    return fs::path(".") / "facefold-prefs.db";
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(list_);
    sqlite3_finalize(clear_);
    sqlite3_finalize(boardUpsert_);
    sqlite3_finalize(boardList_);
    sqlite3_close_v2(db_);
}

bool SqlitePreferenceStore::Prepare() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    return prepare(kSelectSql, &select_) && prepare(kUpsertSql, &upsert_) && prepare(kListSql, &list_) &&
           prepare(kClearSql, &clear_);
}

void SqlitePreferenceStore::PrepareLeaderboards() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    const bool ready = prepare(kBoardUpsertSql, &boardUpsert_) && prepare(kBoardListSql, &boardList_);
    if (!ready) {
        sqlite3_finalize(boardUpsert_);
        sqlite3_finalize(boardList_);
        boardUpsert_ = nullptr;
        boardList_ = nullptr;
    }
}

void SqlitePreferenceStore::Fail(const char* operation) const {
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    lastBusy_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    lastError_ = "preference store " + PathText(file_) + ": could not " + operation + " (" +
                 ErrorText(db_, sqlite3_extended_errcode(db_)) + ")";
}

std::int32_t SqlitePreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const {
    const StatementUse use(select_);
    if (BindText(select_, 1, key) != SQLITE_OK) {
        Fail("read");
        return fallback;
    }
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        return ColumnInt(select_, 0, 1).value_or(fallback);
    }
    if (rc != SQLITE_DONE) {
        Fail("read");
    }
    return fallback;
}

std::string SqlitePreferenceStore::GetString(const std::string& key) const {
    const StatementUse use(select_);
    if (BindText(select_, 1, key) != SQLITE_OK) {
        Fail("read");
        return {};
    }
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int(select_, 0) == kKindText ? ColumnText(select_, 2) : std::string();
    }
    if (rc != SQLITE_DONE) {
        Fail("read");
    }
    return {};
}

KeyState SqlitePreferenceStore::FindKey(const std::string& key) const {
    const StatementUse use(select_);
    if (BindText(select_, 1, key) != SQLITE_OK) {
        Fail("read");
        return KeyState::kUnknown;
    }
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        return KeyState::kPresent;
    }
    if (rc == SQLITE_DONE) {
        return KeyState::kMissing;
    }
    Fail("read");
    return KeyState::kUnknown;
}

void SqlitePreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    if (Put({key, false, value, {}})) TellChanged();
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    if (Put({key, true, 0, value})) TellChanged();
}

bool SqlitePreferenceStore::Put(const PreferenceEntry& entry) {
    const StatementUse use(upsert_);
    int rc = BindText(upsert_, 1, entry.key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_int(upsert_, 2, entry.isText ? kKindText : kKindInt);
    }
    if (rc == SQLITE_OK) {
        rc = entry.isText ? sqlite3_bind_null(upsert_, 3) : sqlite3_bind_int(upsert_, 3, entry.intValue);
    }
    if (rc == SQLITE_OK) {
        rc = entry.isText ? BindText(upsert_, 4, entry.textValue) : sqlite3_bind_null(upsert_, 4);
    }
    // Outside a transaction (Begin) the step commits (and syncs) on its own.
    if (rc != SQLITE_OK || sqlite3_step(upsert_) != SQLITE_DONE) {
        Fail("write");
        return false;
    }
    return true;
}

void SqlitePreferenceStore::ClearAll() {
    if (RemoveAll()) TellChanged();
}

bool SqlitePreferenceStore::Begin() {
    // IMMEDIATE takes the write lock now, so the reads inside the
    // transaction see the state the writes will replace: no other process
    // can write in between.
    if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        Fail("start a write");
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::Commit() {
    if (Exec(db_, "COMMIT") != SQLITE_OK) {
        Fail("write");
        Rollback();
        return false;
    }
    return true;
}

void SqlitePreferenceStore::Rollback() {
    if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
}

bool SqlitePreferenceStore::RemoveAll() {
    const StatementUse use(clear_);
    // One statement with no transaction open: SQLite runs it as one
    // transaction and commits (and syncs) it before the step returns, so the
    // table is either emptied or left exactly as it was.
    if (sqlite3_step(clear_) != SQLITE_DONE) {
        Fail("clear the values");
        return false;
    }
    return true;
}

void SqlitePreferenceStore::SetBusyTimeout(int busyTimeoutMs) {
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

bool SqlitePreferenceStore::IsReadOnly() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

std::vector<PreferenceEntry> SqlitePreferenceStore::Entries() const {
    std::vector<PreferenceEntry> entries;
    ReadAll(entries);
    return entries;
}

bool SqlitePreferenceStore::ReadAll(std::vector<PreferenceEntry>& entries) const {
    entries.clear();
    const StatementUse use(list_);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
        PreferenceEntry entry;
        entry.key = ColumnText(list_, 0);
        entry.isText = sqlite3_column_int(list_, 1) == kKindText;
        if (entry.isText) {
            entry.textValue = ColumnText(list_, 3);
        } else {
            entry.intValue = ColumnInt(list_, 1, 2).value_or(0);
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        Fail("list the entries");
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::ReadLeaderboards(std::vector<LeaderboardRecord>& records) const {
    records.clear();
    if (boardList_ == nullptr) {
        return true;  // A read-only file from before the table: nothing was ever reported to it.
    }
    const StatementUse use(boardList_);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(boardList_)) == SQLITE_ROW) {
        records.push_back({ColumnText(boardList_, 0), sqlite3_column_int64(boardList_, 1),
                           sqlite3_column_int64(boardList_, 2), sqlite3_column_int64(boardList_, 3),
                           sqlite3_column_int64(boardList_, 4)});
    }
    if (rc != SQLITE_DONE) {
        Fail("read the leaderboards");
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::PutLeaderboard(const LeaderboardRecord& record) {
    if (boardUpsert_ == nullptr) {
        lastError_ = "preference store " + PathText(file_) + ": could not write a leaderboard (the file has no usable leaderboard table)";
        return false;
    }
    const StatementUse use(boardUpsert_);
    int rc = BindText(boardUpsert_, 1, record.board);
    const std::int64_t values[] = {record.best, record.bestUtc, record.latest, record.latestUtc};
    for (int i = 0; i < 4 && rc == SQLITE_OK; ++i) {
        rc = sqlite3_bind_int64(boardUpsert_, i + 2, values[i]);
    }
    // Outside a transaction (Begin) the step commits (and syncs) on its own.
    if (rc != SQLITE_OK || sqlite3_step(boardUpsert_) != SQLITE_DONE) {
        Fail("write a leaderboard");
        return false;
    }
    return true;
}

} // namespace ff
