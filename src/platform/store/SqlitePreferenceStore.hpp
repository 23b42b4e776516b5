#pragma once
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ff {

/// The preference store the game keeps on disk: one SQLite file holding the
/// preference table and, beside it, the local leaderboards' table. Every
/// write is committed (and synced) before it returns, so a crash or a killed
/// process never loses a value that was already set.
///
/// Reads go straight to the file; nothing is cached, so two stores open on the
/// same file see each other's writes. One thread at a time.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// How long an open or a write waits for another process to release the
    /// file before it fails as busy, in milliseconds.
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    /// Opens the store kept in `file`, creating it (and its parent directories)
    /// when it does not exist; a zero-length file is taken as a new, empty store.
    ///
    /// A file that cannot be read, is not SQLite, belongs to another program or
    /// fails SQLite's full integrity check is never written to. It is moved
    /// aside to `<file>.damaged-N` (the lowest N not already taken; nothing is
    /// overwritten) and an empty store is created in its place. Something at
    /// `file` that is not a file at all (a folder, a device) is left alone: see
    /// WhyNotAFile.
    ///
    /// `notice` is overwritten: empty when all went well, otherwise one line
    /// (no newline) for the log or the player: which file, what was wrong and
    /// where it was moved. Returns nullptr (with the reason in `notice`) only
    /// when no usable store can be had at `file` at all, e.g. the directory is
    /// not writable or another process holds the file locked for longer than
    /// `busyTimeoutMs`.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file, std::string& notice,
                                                       int busyTimeoutMs = kDefaultBusyTimeoutMs);

    /// Why `file` can never hold a store and must not be touched, completing
    /// "<file> ..." ("is a folder, not a file"); empty for a regular file, a
    /// link to one, or a path where nothing exists yet (a dangling link
    /// included). Reads only the file's type.
    static std::string WhyNotAFile(const std::filesystem::path& file);

    /// Where the game keeps its preferences: `$XDG_DATA_HOME/facefold/prefs.db`
    /// when XDG_DATA_HOME is an absolute path, else
    /// `$HOME/.local/share/facefold/prefs.db` when HOME is set, else
    /// `./facefold-prefs.db`. Does not touch the file system.
    static std::filesystem::path DefaultPath();

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    using PreferenceStore::GetInt;
    /// On a read error (see LastError) behaves as if the key were missing.
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override;
    /// When the file cannot be written (disk full, read-only) the value is not
    /// stored, the previous value stays, and LastError says why.
    void SetInt(const std::string& key, std::int32_t value) override;
    /// On a read error (see LastError) behaves as if the key were missing.
    std::string GetString(const std::string& key) const override;
    /// When the file cannot be written (disk full, read-only) the value is not
    /// stored, the previous value stays, and LastError says why.
    void SetString(const std::string& key, const std::string& value) override;
    /// KeyState::kUnknown on a read error (see LastError), e.g. when another
    /// process holds the file for longer than the busy timeout.
    KeyState FindKey(const std::string& key) const override;
    /// On a read error (see LastError) returns the entries read so far.
    std::vector<PreferenceEntry> Entries() const override;
    /// Empties the preference table (see RemoveAll); when the file cannot
    /// take it every value stays, and LastError says why.
    void ClearAll() override;

    /// Every stored value into `entries` (sorted by key, as Entries); false,
    /// with LastError set and `entries` incomplete, when the file could not
    /// be read to the end.
    bool ReadAll(std::vector<PreferenceEntry>& entries) const;
    /// Stores one value (its key, kind and value), replacing any earlier one;
    /// durable on return. False, with LastError set and the file unchanged,
    /// when the file could not take it.
    bool Put(const PreferenceEntry& entry);
    /// Removes every stored value in one transaction, committed (and synced)
    /// before it returns. The leaderboards' table is left alone: it stands for
    /// the game services' boards, which are the player's account's and not
    /// the app's data. False, with LastError set and the file unchanged, when
    /// the file could not take it.
    bool RemoveAll();

    /// Opens a write transaction at once (it waits at most the busy timeout
    /// for another process); the reads and writes that follow, up to Commit,
    /// see one state of the file and reach it together or not at all. False,
    /// with LastError set, when the file is busy or cannot be written.
    bool Begin();
    /// Commits (and syncs) the open transaction; false, with LastError set,
    /// the transaction rolled back and the file as it was before Begin, when
    /// it could not be committed.
    bool Commit();
    /// Drops the open transaction, if any: the file stays as it was before Begin.
    void Rollback();
    /// True when the last operation that failed did so because another
    /// process held the file (busy or locked), a fault that passes by itself.
    bool LastFailureWasBusy() const { return lastBusy_; }

    /// Every local leaderboard's record into `records` (sorted by board, as
    /// LeaderboardStore::Leaderboards); false, with LastError set and
    /// `records` incomplete, when the file could not be read to the end. A
    /// read-only file written before leaderboards were kept has none.
    bool ReadLeaderboards(std::vector<LeaderboardRecord>& records) const;
    /// Stores one board's record, replacing any earlier one; durable on
    /// return. False, with LastError set and the file unchanged, when the
    /// file could not take it.
    bool PutLeaderboard(const LeaderboardRecord& record);

    /// How long later reads and writes wait for another process to release
    /// the file, in milliseconds.
    void SetBusyTimeout(int busyTimeoutMs);

    /// True when SQLite could open the file for reading only: every write fails.
    bool IsReadOnly() const;

    /// One line describing the most recent read or write that failed, or empty
    /// while every operation has succeeded. Never cleared once set.
    const std::string& LastError() const { return lastError_; }

    /// The file this store lives in.
    const std::filesystem::path& File() const { return file_; }
    /// Where Open moved a damaged file aside before starting afresh; empty
    /// when it found nothing to move.
    const std::filesystem::path& MovedAside() const { return movedAside_; }

private:
    SqlitePreferenceStore(std::filesystem::path file, sqlite3* db);
    bool Prepare();
    void PrepareLeaderboards();
    void Fail(const char* operation) const;

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    // Null when the file has no leaderboard table and cannot be given one (read-only).
    sqlite3_stmt* boardUpsert_ = nullptr;
    sqlite3_stmt* boardList_ = nullptr;
    mutable std::string lastError_;
    mutable bool lastBusy_ = false;
};

} // namespace ff
