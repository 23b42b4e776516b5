#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"

namespace ff {

/// Everything a backing holds: the values and the local leaderboard records.
struct StoredState {
    PreferenceEntries values;
    LeaderboardRecords boards;
};

/// What one save changes in a backing, on top of what it held: every value
/// removed first (when `clearValues`), then each of `values` and `boards`
/// stored, replacing the one of its key or board.
struct StoreChange {
    bool clearValues = false;
    std::vector<PreferenceEntry> values;
    std::vector<LeaderboardRecord> boards;
};

/// Where a BackedPreferenceStore saves: a SQLite file, a browser's record.
/// It only reads and writes; what the game does while it fails (plays on,
/// tells the player, saves later) is the store's. One thread at a time.
class PreferenceBacking {
public:
    /// Where a backing sends what the player is to hear of it.
    class Events {
    public:
        /// A notice for the player about this backing (a damaged copy moved aside).
        virtual void Tell(const std::string& line, StoreNotice notice) = 0;
        /// Progress cannot be saved, for `reason` (one line, such as "database
        /// is locked"); the store tells the player once until it saves again.
        virtual void Stopped(const std::string& reason) = 0;

    protected:
        ~Events() = default;
    };

    virtual ~PreferenceBacking() = default;

    /// Gets the backing ready to read and write unless it is already (opens
    /// the file); cheap once it is. False when it cannot be had now: then
    /// `events` has heard why, and `nothingStored` says whether nothing at
    /// all is stored there yet, so that no stored value can be hidden.
    virtual bool Reach(Events& events, bool& nothingStored) = 0;
    /// False while the backing takes reads only: saving cannot resume then.
    virtual bool Writable() const = 0;
    /// Everything stored into `stored`; `mustSave` is set when the backing
    /// must be written even with nothing new (a damaged record was moved
    /// aside and a good one must replace it). False, with `events` told and
    /// `stored` as it was, when it cannot be read.
    virtual bool Read(StoredState& stored, bool& mustSave, Events& events) = 0;
    /// One save, all or nothing: what the backing holds now goes into `now`
    /// (read again, since another copy of the game may have saved since;
    /// when `justRead`, what Read gave a moment ago may stand), `merge` makes
    /// it what is to be stored and returns what changed, and that is written.
    /// True with `now` as stored; false, with `events` told, when any step
    /// fails: the backing then holds what it held.
    virtual bool Save(bool justRead, StoredState& now, const std::function<StoreChange(StoredState&)>& merge,
                      Events& events) = 0;
    /// The store is closing: the last save may wait longer than a frame.
    virtual void Closing() {}
    /// Where the progress is kept, for the player ("/home/a/.local/.../prefs.db").
    virtual std::string Where() const = 0;
};

} // namespace ff
