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
    Write({key, false, value, {}});
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Write({key, true, 0, value});
}

void FilePreferenceStore::Write(const PreferenceEntry& entry) {
    values_.insert_or_assign(entry.key, entry);
    unsaved_.insert(entry.key);
    if (!fileKnown_) {
        writtenBlind_.insert(entry.key);
    }
    Flush();
}

void FilePreferenceStore::ClearAll() {
    values_.clear();
    unsaved_.clear();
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
    if (disk_->IsReadOnly()) {
        Stopped(notice);
    } else if (!notice.empty()) {
        Tell(notice);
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
    // Values the player asked to clear are not taken back from the file.
    if (clearPending_) {
        stored.clear();
    }
    for (PreferenceEntry& entry : stored) {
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
    // The clear goes first: the values written after it must survive it.
    if (clearPending_) {
        if (!disk_->RemoveAll()) {
            Stopped(disk_->LastError());
            return false;
        }
        clearPending_ = false;
    }
    while (!unsaved_.empty()) {
        const auto first = unsaved_.begin();
        if (!disk_->Put(values_.at(*first))) {
            Stopped(disk_->LastError());
            return false;
        }
        unsaved_.erase(first);
    }
    while (!unsavedBoards_.empty()) {
        const auto first = unsavedBoards_.begin();
        if (!disk_->PutLeaderboard(boards_.at(*first))) {
            Stopped(disk_->LastError());
            return false;
        }
        unsavedBoards_.erase(first);
    }
    if (!status_.empty() && !disk_->IsReadOnly()) {
        status_.clear();
        Tell("progress is saved again in " + file_.string());
    }
    return status_.empty();
}

void FilePreferenceStore::Stopped(const std::string& reason) {
    const bool first = status_.empty();
    status_ = "Progress cannot be saved (" + reason + "); the game goes on and saves it as soon as it can";
    if (first) {
        Tell(status_);
    }
}

void FilePreferenceStore::Tell(const std::string& line) {
    if (sink_) {
        sink_(line);
    } else {
        heldNotices_.push_back(line);
    }
}

} // namespace ff
