#include "platform/store/FilePreferenceStore.hpp"

#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace ff {
namespace {

namespace fs = std::filesystem;

// True when nothing at all is at `file` (a dangling link counts as nothing):
// then there is no stored progress that could be hidden from the game.
bool NothingAt(const fs::path& file) {
    std::error_code ec;
    return fs::status(file, ec).type() == fs::file_type::not_found;
}

// The SQLite file as a backing: opened at the first reach that works, each
// save one write transaction.
class SqliteFileBacking final : public PreferenceBacking {
public:
    SqliteFileBacking(fs::path file, FilePreferenceStore::Options options) : file_(std::move(file)), options_(options) {}

    bool Reach(Events& events, bool& nothingStored) override {
        if (disk_) return true;
        // The first open may wait; later ones are paid during a frame.
        const int busyTimeoutMs = triedOnce_ ? options_.playBusyTimeoutMs : options_.openBusyTimeoutMs;
        triedOnce_ = true;
        std::string notice;
        nothingStored = NothingAt(file_);
        disk_ = SqlitePreferenceStore::Open(file_, notice, busyTimeoutMs);
        if (!disk_) {
            events.Stopped(notice);
            return false;
        }
        disk_->SetBusyTimeout(options_.playBusyTimeoutMs);
        if (!disk_->MovedAside().empty()) events.Tell(notice, {StoreNotice::Kind::kMovedAside, disk_->MovedAside().string()});
        if (disk_->IsReadOnly()) {
            events.Stopped(notice);
        } else if (!notice.empty() && disk_->MovedAside().empty()) {
            events.Tell(notice, {StoreNotice::Kind::kCannotSave, notice});
        }
        return true;
    }

    bool Writable() const override { return disk_ && !disk_->IsReadOnly(); }

    bool Read(StoredState& stored, bool&, Events& events) override {
        if (!ReadInto(stored)) {
            events.Stopped(disk_->LastError());
            return false;
        }
        return true;
    }

    bool Save(bool, StoredState& now, const std::function<StoreChange(StoredState&)>& merge, Events& events) override {
        if (!WriteAll(now, merge)) {
            disk_->Rollback();
            events.Stopped(disk_->LastError());
            return false;
        }
        return true;
    }

    void Closing() override {
        if (disk_) disk_->SetBusyTimeout(options_.openBusyTimeoutMs);
    }

    std::string Where() const override { return file_.string(); }

private:
    // Both tables are read before anything is handed on, so a read that
    // fails halfway hands on nothing.
    bool ReadInto(StoredState& stored) const {
        std::vector<PreferenceEntry> entries;
        std::vector<LeaderboardRecord> records;
        if (!disk_->ReadAll(entries) || !disk_->ReadLeaderboards(records)) return false;
        StoredState read;
        for (PreferenceEntry& entry : entries) {
            std::string key = entry.key;
            read.values.insert_or_assign(std::move(key), std::move(entry));
        }
        for (LeaderboardRecord& record : records) {
            std::string board = record.board;
            read.boards.insert_or_assign(std::move(board), std::move(record));
        }
        stored = std::move(read);
        return true;
    }

    // One transaction: the file's values as they are now, the store's writes
    // on top, committed together.
    bool WriteAll(StoredState& now, const std::function<StoreChange(StoredState&)>& merge) {
        if (!disk_->Begin() || !ReadInto(now)) return false;
        const StoreChange change = merge(now);
        if (change.clearValues && !disk_->RemoveAll()) return false;
        for (const PreferenceEntry& entry : change.values)
            if (!disk_->Put(entry)) return false;
        for (const LeaderboardRecord& record : change.boards)
            if (!disk_->PutLeaderboard(record)) return false;
        return disk_->Commit();
    }

    fs::path file_;
    FilePreferenceStore::Options options_;
    std::unique_ptr<SqlitePreferenceStore> disk_;
    bool triedOnce_ = false;
};

} // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, Options options)
    : BackedPreferenceStore(std::make_unique<SqliteFileBacking>(file, options)), file_(std::move(file)) {}

} // namespace ff
