#pragma once
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ff {

/// The store the game plays on: every value lives in memory for the run and
/// is saved to a SqlitePreferenceStore file as soon as it is written, or, when
/// the file cannot take it (no usable file, a full disk, a read-only or busy
/// file), as soon as the file works again. Progress is never refused and
/// never dropped: the game plays on, the player is told once why progress
/// cannot be saved, and the values are retried at every later write (and at
/// every SaveNow).
///
/// The file is read once, when it first becomes readable; later reads are
/// served from memory, so a read never fails during play. While the file
/// could not be read, keys the game has not written are KeyState::kUnknown,
/// and a value written in that time never replaces the value the file turns
/// out to hold: the stored progress wins over what was played on top of a
/// value nobody could see. One thread at a time.
///
/// The local leaderboards live in the same file and follow the same rules:
/// kept in memory at once, saved with the values or at a later try, read
/// with the values. A record played on while the file could not be read is
/// joined with the file's (see Joined) rather than replaced by it.
///
/// Several copies of the game may play on one file at once: every save is
/// one transaction that reads the file's current values first, takes the
/// keys other copies wrote since, and moves each count written with AddInt
/// by this copy's own change (so coins earned in two copies all count), so
/// no copy's saved progress is ever replaced by another's stale value. Keys
/// written with SetInt or SetString keep the last copy's value.
class FilePreferenceStore final : public PreferenceStore, public LeaderboardStore {
public:
    struct Options {
        /// Busy timeout of the first open, in milliseconds.
        int openBusyTimeoutMs = SqlitePreferenceStore::kDefaultBusyTimeoutMs;
        /// Busy timeout of every later open and write, in milliseconds: a few,
        /// since it is paid during a frame; a write that times out stays
        /// pending in memory and is retried at the next write or SaveNow.
        int playBusyTimeoutMs = 5;
    };

    /// Opens the store kept in `file` (see SqlitePreferenceStore::Open); never
    /// fails. When no usable file can be had, the store plays in memory and
    /// Status says why. Notices raised here are held until SetNoticeSink.
    FilePreferenceStore(std::filesystem::path file, Options options);
    explicit FilePreferenceStore(std::filesystem::path file) : FilePreferenceStore(std::move(file), Options()) {}
    ~FilePreferenceStore() override;
    FilePreferenceStore(const FilePreferenceStore&) = delete;
    FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

    using PreferenceStore::GetInt;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override;
    /// Kept at once; saved now or, if the file cannot take it, at a later try.
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) const override;
    /// Kept at once; saved now or, if the file cannot take it, at a later try.
    void SetString(const std::string& key, const std::string& value) override;
    /// kUnknown for a key the game has not written while the file has never
    /// been read.
    KeyState FindKey(const std::string& key) const override;
    /// The values known in this run, sorted by key.
    std::vector<PreferenceEntry> Entries() const override;
    /// Every key is missing at once, whatever the file holds; the file is
    /// emptied now or, if it cannot take it, at a later try, before any value
    /// written afterwards is saved. Until then a file read for the first time
    /// brings none of its values back. The leaderboards stay (see
    /// SqlitePreferenceStore::RemoveAll).
    void ClearAll() override;

    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const override;
    std::vector<LeaderboardRecord> Leaderboards() const override;
    /// Kept at once; true when it is saved now (with every value and record
    /// not saved yet), false when the file cannot take it: then it is saved
    /// at a later try, and the player is told as for any value.
    bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) override;

    /// Moved at once; saved as a change of the file's value (see the class).
    void AddInt(const std::string& key, std::int32_t delta) override;
    /// Kept at once, and saved in one transaction: all or nothing.
    void Apply(const std::vector<PreferenceWrite>& writes) override;

    /// Tries now to reach the file, read it if it never was, and write every
    /// value and leaderboard record not saved yet. True when nothing is left
    /// unsaved.
    bool SaveNow() override;
    /// True while something written is not in the file yet.
    bool Pending() const { return clearPending_ || !unsaved_.empty() || !unsavedBoards_.empty(); }
    std::vector<StoreNotice> TakeNotices() override { return std::exchange(screenNotices_, {}); }

    /// One line a player understands while progress is not being saved: why,
    /// and that the game keeps it until it can. Empty while all is saved.
    const std::string& Status() const { return status_; }

    /// Receives each line the player should be told, once per event: a file
    /// moved aside, saving stopped (with the reason), saving resumed. Lines
    /// raised before a sink is set are passed to it at once.
    void SetNoticeSink(std::function<void(const std::string&)> sink);

    /// The file this store saves to.
    const std::filesystem::path& File() const { return file_; }

private:
    void Keep(const PreferenceWrite& write);
    bool Connect(int busyTimeoutMs);
    bool ReadFile();
    bool Flush();
    bool WriteAll();
    void Stopped(const std::string& reason);
    void Tell(const std::string& line, StoreNotice notice);

    std::filesystem::path file_;
    Options options_;
    std::unique_ptr<SqlitePreferenceStore> disk_;
    // std::less<std::string> orders as unsigned bytes, as Entries promises.
    PreferenceEntries values_;
    // Written in this run and not in the file yet.
    std::set<std::string, std::less<>> unsaved_;
    // Unsaved keys written only with AddInt since the last save: their change.
    std::map<std::string, std::int64_t, std::less<>> deltas_;
    // The file's values as of the last read or save: a key that differs
    // from it at the next save was written by another copy of the game.
    PreferenceEntries synced_;
    bool toldOtherCopy_ = false;
    // Written while the file's value could not be read: the file's value wins.
    std::set<std::string, std::less<>> writtenBlind_;
    // ClearAll was asked for and the file still holds the values it removed.
    bool clearPending_ = false;
    LeaderboardRecords boards_;
    // Reported in this run and not in the file yet.
    std::set<std::string, std::less<>> unsavedBoards_;
    // The open file's values have been merged into values_.
    bool fileRead_ = false;
    // FindKey may answer kMissing: the file was read, or nothing was there.
    bool fileKnown_ = false;
    std::string status_;
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> heldNotices_;
    std::vector<StoreNotice> screenNotices_;
};

} // namespace ff
