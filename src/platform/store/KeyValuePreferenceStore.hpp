#pragma once
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ff {

/// Where a KeyValuePreferenceStore keeps its bytes: a flat map from a name to
/// a byte string, such as a browser's local storage. Each Write replaces the
/// whole value of its name at once or fails and leaves it as it was.
class KeyValueBacking {
public:
    enum class ReadResult { kFound, kMissing, kFailed };

    virtual ~KeyValueBacking() = default;
    /// The bytes under `name` into `value` (kFound), no value at all
    /// (kMissing), or a read that failed (kFailed, with `error` set to one
    /// line: storage switched off, access refused).
    virtual ReadResult Read(const std::string& name, std::string& value, std::string& error) const = 0;
    /// Replaces the bytes under `name`; false, with `error` set to one line
    /// and the old value kept, when the backing cannot take them (full,
    /// switched off).
    virtual bool Write(const std::string& name, const std::string& value, std::string& error) = 0;
    /// Copies the value under `from` to `to` exactly as the backing holds it,
    /// whatever it holds (a browser's storage keeps characters, not bytes,
    /// and a value written by another program may have characters that Read
    /// cannot give as bytes); false, with `error` set and `to` as it was,
    /// when the backing cannot take it (full). By default a Read and a Write,
    /// which is exact for a backing of bytes.
    virtual bool Copy(const std::string& from, const std::string& to, std::string& error);
};

/// A backing in memory, for the tests and for tools; `failReads` and
/// `failWrites` stage the faults a real backing can have.
class MemoryKeyValueBacking final : public KeyValueBacking {
public:
    ReadResult Read(const std::string& name, std::string& value, std::string& error) const override;
    bool Write(const std::string& name, const std::string& value, std::string& error) override;

    std::map<std::string, std::string> values;
    bool failReads = false;
    bool failWrites = false;
    /// The most bytes all values together may hold, as a browser's quota;
    /// a write past it fails.
    std::size_t quota = static_cast<std::size_t>(-1);
};

/// The store the game plays on where there is no file system to speak of
/// (a browser page): every preference and every local leaderboard record is
/// kept together as one record under one name of a KeyValueBacking, written
/// anew after every change before the call returns, so a closed page never
/// loses a value that was set.
///
/// Its rules are those of the file store (FilePreferenceStore): values live
/// in memory for the run, so reads never fail during play; when the backing
/// cannot take a write, the game plays on, the player is told once why, and
/// the values are saved at the next write (or SaveNow) that works. A record
/// that is not one of ours, or that fails its check, is never overwritten:
/// it is copied aside to "<name>.damaged-N" (the lowest N not taken) and the
/// store starts empty. While the backing cannot be read, keys the game has
/// not written are KeyState::kUnknown, and once it can, the stored value of
/// a key wins over one written blind. One thread at a time.
///
/// A damaged record that the backing has no room to copy aside stays where
/// it is, untouched, and the game's record is kept under "<name>.next" until
/// the copy can be made. Several copies of the game (a page open in two
/// tabs) may share one record: every save reads the record again and
/// writes this copy's changes on top of it, as FilePreferenceStore does
/// (other copies' keys kept, counts moved by AddInt added up).
class KeyValuePreferenceStore final : public PreferenceStore, public LeaderboardStore {
public:
    /// The name the game's record is kept under.
    static constexpr const char* kDefaultName = "facefold.prefs";

    /// Opens the record `name` of `backing` (which must outlive the store);
    /// never fails. Notices raised here are held until SetNoticeSink.
    explicit KeyValuePreferenceStore(KeyValueBacking& backing, std::string name = kDefaultName);
    ~KeyValuePreferenceStore() override;
    KeyValuePreferenceStore(const KeyValuePreferenceStore&) = delete;
    KeyValuePreferenceStore& operator=(const KeyValuePreferenceStore&) = delete;

    using PreferenceStore::GetInt;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override;
    /// Kept at once; saved now or, if the backing cannot take it, at a later try.
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) const override;
    /// Kept at once; saved now or, if the backing cannot take it, at a later try.
    void SetString(const std::string& key, const std::string& value) override;
    /// kUnknown for a key the game has not written while the record has never been read.
    KeyState FindKey(const std::string& key) const override;
    std::vector<PreferenceEntry> Entries() const override;
    /// Every key is missing at once; the leaderboards stay. A record read
    /// for the first time afterwards brings none of its values back.
    void ClearAll() override;

    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const override;
    std::vector<LeaderboardRecord> Leaderboards() const override;
    /// Kept at once; true when it is saved now, false when it is saved later.
    bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) override;

    /// Moved at once; saved as a change of the stored count.
    void AddInt(const std::string& key, std::int32_t delta) override;
    /// Kept at once and saved in one write of the record: all or nothing.
    void Apply(const std::vector<PreferenceWrite>& writes) override;

    /// Tries now to read the record if it never was, and to write everything
    /// not saved yet. True when nothing is left unsaved.
    bool SaveNow() override;
    std::vector<StoreNotice> TakeNotices() override { return std::exchange(screenNotices_, {}); }
    /// One line a player understands while progress is not being saved; empty while all is saved.
    const std::string& Status() const { return status_; }
    /// Receives each line the player should be told, once per event (a record
    /// moved aside, saving stopped, saving resumed); earlier lines at once.
    void SetNoticeSink(std::function<void(const std::string&)> sink);

    /// The record's bytes for these values and boards; Decode reads them back.
    static std::string Encode(const PreferenceEntries& values,
                              const LeaderboardRecords& boards);
    /// False (and both maps untouched) for bytes Encode did not make:
    /// another program's, cut short, or changed by a single bit.
    static bool Decode(const std::string& bytes, PreferenceEntries& values,
                       LeaderboardRecords& boards);

private:
    void Keep(const PreferenceWrite& write);
    bool ReadRecord();
    bool ReadStored(PreferenceEntries& values, LeaderboardRecords& boards);
    bool ReadBeside(const std::string& beside, PreferenceEntries& values, LeaderboardRecords& boards) const;
    bool Flush();
    void Stopped(const std::string& reason);
    void Tell(const std::string& line, StoreNotice notice);

    KeyValueBacking& backing_;
    std::string name_;
    PreferenceEntries values_;
    LeaderboardRecords boards_;
    // Written while the stored value could not be read: the stored value wins.
    std::set<std::string, std::less<>> writtenBlind_;
    bool clearPending_ = false;
    bool read_ = false;
    bool dirty_ = false;
    // Where the game's record goes: name_, or name_ + ".next" while a
    // damaged record that could not be copied aside holds name_.
    std::string writeName_;
    // Written and not saved yet; those written only with AddInt, with their change.
    std::set<std::string, std::less<>> unsaved_;
    std::map<std::string, std::int64_t, std::less<>> deltas_;
    // The record as last read or written, to tell another copy's writes.
    PreferenceEntries synced_;
    bool toldOtherCopy_ = false;
    // name_ + ".next" holds a record no longer needed: emptied at the next save.
    bool nextToClear_ = false;
    std::vector<StoreNotice> screenNotices_;
    std::string status_;
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> heldNotices_;
};

} // namespace ff
