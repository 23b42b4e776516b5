#include "platform/store/FilePreferenceStore.hpp"

#include <system_error>
#include <utility>

namespace ff {
namespace {

namespace fs = std::filesystem;

// True when nothing at all is at `file` (a dangling link counts as nothing):
// then there is no stored progress that could be hidden from the game.
bool NothingAt(const fs::path& file) {
    std::error_code ec;
    return fs::status(file, ec).type() == fs::file_type::not_found;
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(options) {
    Connect(options_.openBusyTimeoutMs);
}

FilePreferenceStore::~FilePreferenceStore() {
    // The sink may point into an engine that is already gone.
    sink_ = nullptr;
    // The last save may wait longer than a frame: nothing is drawn any more,
    // and what it holds would be lost.
    if (disk_) disk_->SetBusyTimeout(options_.openBusyTimeoutMs);
    Flush();
}

std::int32_t FilePreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const {
    return IntIn(values_, key, fallback);
}

std::string FilePreferenceStore::GetString(const std::string& key) const { return TextIn(values_, key); }

KeyState FilePreferenceStore::FindKey(const std::string& key) const {
    if (values_.find(key) != values_.end()) {
        return KeyState::kPresent;
    }
    return fileKnown_ ? KeyState::kMissing : KeyState::kUnknown;
}

std::vector<PreferenceEntry> FilePreferenceStore::Entries() const { return ListOf(values_); }

void FilePreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    Apply({PreferenceWrite::SetInt(key, value)});
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Apply({PreferenceWrite::SetText(key, value)});
}

void FilePreferenceStore::AddInt(const std::string& key, std::int32_t delta) {
    Apply({PreferenceWrite::AddInt(key, delta)});
}

void FilePreferenceStore::Apply(const std::vector<PreferenceWrite>& writes) {
    for (const PreferenceWrite& write : writes) Keep(write);
    Flush();
}

void FilePreferenceStore::Keep(const PreferenceWrite& write) {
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
    case PreferenceWrite::Kind::kAddInt: {
        const std::int32_t before = IntIn(values_, key, 0);
        const std::int32_t after = CountPlus(before, write.value);
        values_.insert_or_assign(key, PreferenceEntry{key, false, after, {}});
        // A value set and not saved yet is saved as it stands; otherwise the
        // change is what reaches the file, on top of whatever it holds then.
        if (!pendingValue) deltas_[key] += write.value;
        break;
    }
    }
    unsaved_.insert(key);
    if (!fileKnown_) {
        writtenBlind_.insert(key);
    }
}

void FilePreferenceStore::ClearAll() {
    values_.clear();
    unsaved_.clear();
    deltas_.clear();
    // Nothing written from now on was written over a value nobody could see:
    // there is none left to see.
    writtenBlind_.clear();
    fileKnown_ = true;
    clearPending_ = true;
    Flush();
}

bool FilePreferenceStore::SaveNow() { return Flush(); }

std::optional<LeaderboardRecord> FilePreferenceStore::FindLeaderboard(const std::string& board) const {
    return FindIn(boards_, board);
}

std::vector<LeaderboardRecord> FilePreferenceStore::Leaderboards() const { return ListOf(boards_); }

bool FilePreferenceStore::RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    Report(boards_, board, score, utcSeconds);
    unsavedBoards_.insert(board);
    return Flush();
}

void FilePreferenceStore::SetNoticeSink(std::function<void(const std::string&)> sink) {
    sink_ = std::move(sink);
    if (!sink_) {
        return;
    }
    for (const std::string& line : std::exchange(heldNotices_, {})) {
        sink_(line);
    }
}

bool FilePreferenceStore::Connect(int busyTimeoutMs) {
    std::string notice;
    const bool nothingThere = NothingAt(file_);
    disk_ = SqlitePreferenceStore::Open(file_, notice, busyTimeoutMs);
    if (!disk_) {
        fileKnown_ = fileKnown_ || nothingThere;
        Stopped(notice);
        return false;
    }
    disk_->SetBusyTimeout(options_.playBusyTimeoutMs);
    fileRead_ = false;
    if (!disk_->MovedAside().empty()) {
        Tell(notice, {StoreNotice::Kind::kMovedAside, disk_->MovedAside().string()});
    }
    if (disk_->IsReadOnly()) {
        Stopped(notice);
    } else if (!notice.empty() && disk_->MovedAside().empty()) {
        Tell(notice, {StoreNotice::Kind::kCannotSave, notice});
    }
    return ReadFile();
}

bool FilePreferenceStore::ReadFile() {
    // Both tables are read before anything is merged, so a read that fails
    // halfway leaves the run's values as they were for the next try.
    std::vector<PreferenceEntry> stored;
    std::vector<LeaderboardRecord> storedBoards;
    if (!disk_->ReadAll(stored) || !disk_->ReadLeaderboards(storedBoards)) {
        Stopped(disk_->LastError());
        return false;
    }
    synced_.clear();
    for (const PreferenceEntry& entry : stored) synced_.insert_or_assign(entry.key, entry);
    // Values the player asked to clear are not taken back from the file.
    if (clearPending_) {
        stored.clear();
    }
    for (PreferenceEntry& entry : stored) {
        if (const auto delta = deltas_.find(entry.key); delta != deltas_.end()) {
            // Counted on top of a value nobody could see: the count goes on from it.
            const std::int32_t base = entry.isText ? 0 : entry.intValue;
            values_.insert_or_assign(entry.key, PreferenceEntry{entry.key, false, CountPlus(base, delta->second), {}});
            continue;
        }
        const bool blind = writtenBlind_.count(entry.key) != 0;
        if (blind || values_.find(entry.key) == values_.end()) {
            unsaved_.erase(entry.key);
            std::string key = entry.key;
            values_.insert_or_assign(std::move(key), std::move(entry));
        }
    }
    for (LeaderboardRecord& record : storedBoards) {
        const auto it = boards_.find(record.board);
        if (it == boards_.end()) {
            std::string board = record.board;
            boards_.emplace(std::move(board), std::move(record));
            continue;
        }
        it->second = Joined(record, it->second);
        if (it->second == record) {
            unsavedBoards_.erase(record.board);
        }
    }
    writtenBlind_.clear();
    fileRead_ = true;
    fileKnown_ = true;
    return true;
}

bool FilePreferenceStore::Flush() {
    if (!disk_) {
        if (!Connect(options_.playBusyTimeoutMs)) {
            return false;
        }
    } else if (!fileRead_ && !ReadFile()) {
        return false;
    }
    if (!Pending() && status_.empty()) {
        return true;
    }
    if (!WriteAll()) {
        disk_->Rollback();
        Stopped(disk_->LastError());
        return false;
    }
    if (!status_.empty() && !disk_->IsReadOnly()) {
        status_.clear();
        Tell("progress is saved again in " + file_.string(), {StoreNotice::Kind::kSavedAgain, file_.string()});
    }
    return status_.empty();
}

bool FilePreferenceStore::WriteAll() {
    // One transaction: the file's values as they are now, this run's writes
    // on top, committed together. Nothing in memory changes until it is in.
    if (!disk_->Begin()) {
        return false;
    }
    std::vector<PreferenceEntry> fresh;
    std::vector<LeaderboardRecord> freshBoards;
    if (!disk_->ReadAll(fresh) || !disk_->ReadLeaderboards(freshBoards)) {
        return false;
    }
    PreferenceEntries now;
    for (PreferenceEntry& entry : fresh) {
        std::string key = entry.key;
        now.insert_or_assign(std::move(key), std::move(entry));
    }
    const bool otherCopy = now != synced_;
    // The clear goes first: the values written after it must survive it.
    if (clearPending_) {
        if (!disk_->RemoveAll()) {
            return false;
        }
        now.clear();
    }
    for (const std::string& key : unsaved_) {
        PreferenceEntry entry = values_.at(key);
        if (const auto delta = deltas_.find(key); delta != deltas_.end()) {
            entry.intValue = CountPlus(IntIn(now, key, 0), delta->second);
        }
        if (!disk_->Put(entry)) {
            return false;
        }
        now.insert_or_assign(key, std::move(entry));
    }
    LeaderboardRecords boards;
    for (LeaderboardRecord& record : freshBoards) {
        std::string board = record.board;
        boards.emplace(std::move(board), std::move(record));
    }
    for (const std::string& board : unsavedBoards_) {
        const auto stored = boards.find(board);
        LeaderboardRecord record = stored == boards.end() ? boards_.at(board) : Joined(stored->second, boards_.at(board));
        if (!disk_->PutLeaderboard(record)) {
            return false;
        }
        boards.insert_or_assign(board, std::move(record));
    }
    if (!disk_->Commit()) {
        return false;
    }
    // Another copy's keys show here from now on; this copy's own writes are
    // in `now` as saved.
    values_ = now;
    synced_ = std::move(now);
    for (auto& [board, record] : boards) boards_.insert_or_assign(board, std::move(record));
    unsaved_.clear();
    deltas_.clear();
    unsavedBoards_.clear();
    clearPending_ = false;
    if (otherCopy && !toldOtherCopy_) {
        toldOtherCopy_ = true;
        Tell("another copy of the game is using " + file_.string() + "; the progress of both is kept",
             {StoreNotice::Kind::kOtherCopy, {}});
    }
    return true;
}

void FilePreferenceStore::Stopped(const std::string& reason) {
    const bool first = status_.empty();
    status_ = "Progress cannot be saved (" + reason + "); the game goes on and saves it as soon as it can";
    if (first) {
        Tell(status_, {StoreNotice::Kind::kCannotSave, reason});
    }
}

void FilePreferenceStore::Tell(const std::string& line, StoreNotice notice) {
    screenNotices_.push_back(std::move(notice));
    if (sink_) {
        sink_(line);
    } else {
        heldNotices_.push_back(line);
    }
}

} // namespace ff
