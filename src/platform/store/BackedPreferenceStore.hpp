#pragma once
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceBacking.hpp"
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

/// The store the game plays on, over a PreferenceBacking. The rule: progress
/// is never refused and never dropped. Every value and leaderboard record
/// lives in memory for the run and is saved to the backing as soon as it is
/// written; when the backing cannot take it (none to be had, full, read-only,
/// busy), the game plays on in memory, the player is told once why progress
/// cannot be saved, and everything unsaved is saved at the next write (or
/// SaveNow) that finds the backing working, which the player is told too.
///
/// The backing is read once, when it first can be; later reads are served
/// from memory, so a read never fails during play. While it could not be
/// read, keys the game has not written are KeyState::kUnknown, and a value
/// written in that time never replaces the value the backing turns out to
/// hold: the stored progress wins over what was played on top of a value
/// nobody could see. A leaderboard record played on meanwhile is joined with
/// the stored one (see Joined).
///
/// Several copies of the game may share one backing: every save reads what
/// it holds first, takes the keys other copies wrote since, and moves each
/// count written with AddInt by this copy's own change (so coins earned in
/// two copies all count); keys written with SetInt or SetString keep the
/// last copy's value. The player is told once that another copy is at work.
/// One thread at a time.
class BackedPreferenceStore : public PreferenceStore, public LeaderboardStore, private PreferenceBacking::Events {
public:
    /// Reaches and reads `backing` now; never fails (see the class).
    /// Notices raised here are held until SetNoticeSink.
    explicit BackedPreferenceStore(std::unique_ptr<PreferenceBacking> backing);
    /// Saves what is unsaved, one last try.
    ~BackedPreferenceStore() override;
    BackedPreferenceStore(const BackedPreferenceStore&) = delete;
    BackedPreferenceStore& operator=(const BackedPreferenceStore&) = delete;

    using PreferenceStore::GetInt;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override;
    /// Kept at once; saved now or, if the backing cannot take it, at a later try.
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) const override;
    /// Kept at once; saved now or, if the backing cannot take it, at a later try.
    void SetString(const std::string& key, const std::string& value) override;
    /// kUnknown for a key the game has not written while the backing has
    /// never been read (and may hold something).
    KeyState FindKey(const std::string& key) const override;
    /// The values known in this run, sorted by key.
    std::vector<PreferenceEntry> Entries() const override;
    /// Every key is missing at once, whatever the backing holds; its values
    /// are removed now or, if it cannot take it, at a later try, before any
    /// value written afterwards is saved. Until then a backing read for the
    /// first time brings none of its values back. The leaderboards stay.
    void ClearAll() override;

    std::optional<LeaderboardRecord> FindLeaderboard(const std::string& board) const override;
    std::vector<LeaderboardRecord> Leaderboards() const override;
    /// Kept at once; true when it is saved now (with everything not saved
    /// yet), false when the backing cannot take it: then it is saved at a
    /// later try, and the player is told as for any value.
    bool RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) override;

    /// Moved at once; saved as a change of the stored count (see the class).
    void AddInt(const std::string& key, std::int32_t delta) override;
    /// Kept at once, and saved in one save of the backing: all or nothing.
    void Apply(const std::vector<PreferenceWrite>& writes) override;

    /// Tries now to reach the backing, read it if it never was, and save
    /// everything not saved yet. True when nothing is left unsaved.
    bool SaveNow() override;
    /// Reads the backing again (nothing is written unless something of this
    /// copy's waits to be saved, or what another copy left there could not
    /// be read and this copy's values must replace it); the other copies'
    /// values replace this copy's saved ones, and their leaderboard records
    /// show. The player is told once that another copy is at work.
    bool ReadAgain() override;
    /// True while something written is not in the backing yet.
    bool Pending() const { return clearPending_ || !unsaved_.empty() || !unsavedBoards_.empty(); }
    std::vector<StoreNotice> TakeNotices() override { return std::exchange(screenNotices_, {}); }

    /// One line a player understands while progress is not being saved: why,
    /// and that the game keeps it until it can. Empty while all is saved.
    const std::string& Status() const { return status_; }

    /// Receives each line the player should be told, once per event: a
    /// damaged copy moved aside, saving stopped (with the reason), saving
    /// resumed, another copy at work. Lines raised before a sink is set are
    /// passed to it at once.
    void SetNoticeSink(std::function<void(const std::string&)> sink);

private:
    void Keep(const PreferenceWrite& write);
    bool ReadBacking();
    /// Saves what is unsaved; `justRead`: the backing was read a moment ago.
    bool Flush(bool justRead = false);
    StoreChange Merge(StoredState& now);
    /// Makes `stored`, as the backing now holds it, the values of this run:
    /// true, with the watchers told, when that changed any. `otherCopy`: the
    /// backing held another copy's writes (the player is told once).
    bool TakeIn(PreferenceEntries stored, bool otherCopy);
    void Tell(const std::string& line, StoreNotice notice) override;
    void Stopped(const std::string& reason) override;

    std::unique_ptr<PreferenceBacking> backing_;
    // std::less<std::string> orders as unsigned bytes, as Entries promises.
    PreferenceEntries values_;
    // Written in this run and not saved yet.
    std::set<std::string, std::less<>> unsaved_;
    // Unsaved keys written only with AddInt since the last save: their change.
    std::map<std::string, std::int64_t, std::less<>> deltas_;
    // The backing's values as of the last read or save: a key that differs
    // from it at the next save was written by another copy of the game.
    PreferenceEntries synced_;
    bool toldOtherCopy_ = false;
    // Written while the stored value could not be read: the stored value wins.
    std::set<std::string, std::less<>> writtenBlind_;
    // ClearAll was asked for and the backing still holds the values it removed.
    bool clearPending_ = false;
    LeaderboardRecords boards_;
    // Reported in this run and not saved yet.
    std::set<std::string, std::less<>> unsavedBoards_;
    // The backing's values have been merged into values_.
    bool read_ = false;
    // FindKey may answer kMissing: the backing was read, cleared, or held nothing.
    bool known_ = false;
    // The backing asked to be written though nothing is new.
    bool mustSave_ = false;
    std::string status_;
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> heldNotices_;
    std::vector<StoreNotice> screenNotices_;
};

} // namespace ff
