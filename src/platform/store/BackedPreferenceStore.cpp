#include "platform/store/BackedPreferenceStore.hpp"

#include <utility>

namespace ff {

BackedPreferenceStore::BackedPreferenceStore(std::unique_ptr<PreferenceBacking> backing) : backing_(std::move(backing)) {
    bool nothingStored = false;
    if (backing_->Reach(*this, nothingStored)) {
        ReadBacking();
    } else {
        known_ = nothingStored;
    }
}

BackedPreferenceStore::~BackedPreferenceStore() {
    // The sink and the watchers may point into an engine that is already gone.
    sink_ = nullptr;
    ForgetWatchers();
    // Nothing is drawn any more, and what the last save holds would be lost.
    backing_->Closing();
    Flush();
}

std::int32_t BackedPreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const {
    return IntIn(values_, key, fallback);
}

std::string BackedPreferenceStore::GetString(const std::string& key) const { return TextIn(values_, key); }

KeyState BackedPreferenceStore::FindKey(const std::string& key) const {
    if (values_.find(key) != values_.end()) return KeyState::kPresent;
    return known_ ? KeyState::kMissing : KeyState::kUnknown;
}

std::vector<PreferenceEntry> BackedPreferenceStore::Entries() const { return ListOf(values_); }

void BackedPreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    Apply({PreferenceWrite::SetInt(key, value)});
}

void BackedPreferenceStore::SetString(const std::string& key, const std::string& value) {
    Apply({PreferenceWrite::SetText(key, value)});
}

void BackedPreferenceStore::AddInt(const std::string& key, std::int32_t delta) {
    Apply({PreferenceWrite::AddInt(key, delta)});
}

void BackedPreferenceStore::Apply(const std::vector<PreferenceWrite>& writes) {
    for (const PreferenceWrite& write : writes) Keep(write);
    Flush();
    TellChanged();
}

void BackedPreferenceStore::Keep(const PreferenceWrite& write) {
    const std::string& key = write.key;
    const bool pendingValue = unsaved_.count(key) != 0 && deltas_.count(key) == 0;
    switch (write.kind) {
    case PreferenceWrite::Kind::kSetInt:
        values_.insert_or_assign(key, PreferenceEntry{key, false, write.value, {}});
        deltas_.erase(key);
        break;
    case PreferenceWrite::Kind::kSetText:
        values_.insert_or_assign(key, PreferenceEntry{key, true, 0, write.text});
        deltas_.erase(key);
        break;
    case PreferenceWrite::Kind::kAddInt:
        values_.insert_or_assign(key, PreferenceEntry{key, false, CountPlus(IntIn(values_, key, 0), write.value), {}});
        // A value set and not saved yet is saved as it stands; otherwise the
        // change is what is saved, on top of whatever is stored then.
        if (!pendingValue) deltas_[key] += write.value;
        break;
    }
    unsaved_.insert(key);
    if (!known_) writtenBlind_.insert(key);
}

void BackedPreferenceStore::ClearAll() {
    values_.clear();
    unsaved_.clear();
    deltas_.clear();
    // Nothing written from now on was written over a value nobody could see:
    // there is none left to see.
    writtenBlind_.clear();
    known_ = true;
    clearPending_ = true;
    Flush();
    TellChanged();
}

bool BackedPreferenceStore::SaveNow() { return Flush(); }

bool BackedPreferenceStore::ReadAgain() {
    // A save reads the backing first and takes in the other copies' values
    // on the way: so does a store never read, or with anything to save.
    if (!read_ || Pending() || mustSave_) {
        const PreferenceEntries before = values_;
        Flush();
        return values_ != before;
    }

    bool nothingStored = false;
    if (!backing_->Reach(*this, nothingStored)) return false;
    StoredState stored;
    bool mustSave = false;
    if (!backing_->Read(stored, mustSave, *this)) return false;
    if (mustSave) {
        // What another copy left there could not be read and was put aside:
        // this copy's values, all saved a moment ago, take its place.
        for (const auto& [key, entry] : values_) unsaved_.insert(key);
        mustSave_ = true;
        Flush(true);
        return false;
    }
    // Nothing of this copy's is unsaved: the backing's records stand as they are.
    for (auto& [board, record] : stored.boards) boards_.insert_or_assign(board, std::move(record));
    if (stored.values == synced_) return false;
    return TakeIn(std::move(stored.values), true);
}

std::optional<LeaderboardRecord> BackedPreferenceStore::FindLeaderboard(const std::string& board) const {
    return FindIn(boards_, board);
}

std::vector<LeaderboardRecord> BackedPreferenceStore::Leaderboards() const { return ListOf(boards_); }

bool BackedPreferenceStore::RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    Report(boards_, board, score, utcSeconds);
    unsavedBoards_.insert(board);
    return Flush();
}

void BackedPreferenceStore::SetNoticeSink(std::function<void(const std::string&)> sink) {
    sink_ = std::move(sink);
    if (!sink_) return;
    for (const std::string& line : std::exchange(heldNotices_, {})) sink_(line);
}

bool BackedPreferenceStore::ReadBacking() {
    StoredState stored;
    bool mustSave = false;
    if (!backing_->Read(stored, mustSave, *this)) return false;
    mustSave_ = mustSave_ || mustSave;
    const PreferenceEntries before = values_;
    synced_ = stored.values;
    // Values the player asked to clear are not taken back.
    if (clearPending_) stored.values.clear();
    for (auto& [key, entry] : stored.values) {
        if (const auto delta = deltas_.find(key); delta != deltas_.end()) {
            // Counted on top of a value nobody could see: the count goes on from it.
            values_.insert_or_assign(key, PreferenceEntry{key, false, CountPlus(IntIn(stored.values, key, 0), delta->second), {}});
        } else if (writtenBlind_.count(key) != 0 || values_.find(key) == values_.end()) {
            unsaved_.erase(key);
            values_.insert_or_assign(key, std::move(entry));
        }
    }
    for (auto& [board, record] : stored.boards) {
        const auto it = boards_.find(board);
        if (it == boards_.end()) {
            boards_.emplace(board, std::move(record));
            continue;
        }
        it->second = Joined(record, it->second);
        if (it->second == record) unsavedBoards_.erase(board);
    }
    writtenBlind_.clear();
    read_ = true;
    known_ = true;
    if (values_ != before) TellChanged();
    return true;
}

StoreChange BackedPreferenceStore::Merge(StoredState& now) {
    StoreChange change;
    // The clear goes first: the values written after it must survive it.
    if (clearPending_) {
        now.values.clear();
        change.clearValues = true;
    }
    for (const std::string& key : unsaved_) {
        PreferenceEntry entry = values_.at(key);
        if (const auto delta = deltas_.find(key); delta != deltas_.end())
            entry.intValue = CountPlus(IntIn(now.values, key, 0), delta->second);
        now.values.insert_or_assign(key, entry);
        change.values.push_back(std::move(entry));
    }
    for (const std::string& board : unsavedBoards_) {
        const auto stored = now.boards.find(board);
        LeaderboardRecord record = stored == now.boards.end() ? boards_.at(board) : Joined(stored->second, boards_.at(board));
        now.boards.insert_or_assign(board, record);
        change.boards.push_back(std::move(record));
    }
    return change;
}

bool BackedPreferenceStore::Flush(bool justRead) {
    if (!read_) {
        bool nothingStored = false;
        if (!backing_->Reach(*this, nothingStored)) {
            known_ = known_ || nothingStored;
            return false;
        }
        if (!ReadBacking()) return false;
        justRead = true;
    }
    // A store that was told it could not save writes once more to say it can.
    if (!Pending() && !mustSave_ && status_.empty()) return true;
    StoredState now;
    bool otherCopy = false;
    const auto merge = [&](StoredState& stored) {
        otherCopy = stored.values != synced_;
        return Merge(stored);
    };
    if (!backing_->Save(justRead, now, merge, *this)) return false;
    unsaved_.clear();
    deltas_.clear();
    unsavedBoards_.clear();
    clearPending_ = false;
    mustSave_ = false;
    // Another copy's keys show from now on; this copy's own writes are in
    // `now` as saved.
    for (auto& [board, record] : now.boards) boards_.insert_or_assign(board, std::move(record));
    TakeIn(std::move(now.values), otherCopy);
    if (!status_.empty() && backing_->Writable()) {
        status_.clear();
        Tell("progress is saved again in " + backing_->Where(), {StoreNotice::Kind::kSavedAgain, backing_->Where()});
    }
    return status_.empty();
}

bool BackedPreferenceStore::TakeIn(PreferenceEntries stored, bool otherCopy) {
    const bool changed = stored != values_;
    values_ = stored;
    synced_ = std::move(stored);
    if (otherCopy && !toldOtherCopy_) {
        toldOtherCopy_ = true;
        Tell("another copy of the game is using " + backing_->Where() + "; the progress of both is kept",
             {StoreNotice::Kind::kOtherCopy, {}});
    }
    if (changed) TellChanged();
    return changed;
}

void BackedPreferenceStore::Stopped(const std::string& reason) {
    const bool first = status_.empty();
    status_ = "Progress cannot be saved (" + reason + "); the game goes on and saves it as soon as it can";
    if (first) Tell(status_, {StoreNotice::Kind::kCannotSave, reason});
}

void BackedPreferenceStore::Tell(const std::string& line, StoreNotice notice) {
    screenNotices_.push_back(std::move(notice));
    if (sink_) {
        sink_(line);
    } else {
        heldNotices_.push_back(line);
    }
}

} // namespace ff
