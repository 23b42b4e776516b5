#include "platform/store/KeyValuePreferenceStore.hpp"

#include <array>
#include <utility>

namespace ff {
namespace {

// The record: "FFKV", a version byte, the values, the boards, then the CRC-32
// of everything before it. Numbers are little-endian; texts are a 32-bit
// length and their bytes.
constexpr char kMagic[4] = {'F', 'F', 'K', 'V'};
constexpr unsigned char kVersion = 1;
constexpr unsigned char kKindInt = 0;
constexpr unsigned char kKindText = 1;

std::uint32_t Crc32(const std::string& bytes, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void PutI64(std::string& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}
void PutText(std::string& out, const std::string& text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads the record front to back; every read fails once past its end.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
    bool U8(unsigned char& v) {
        if (end_ - at_ < 1) return false;
        v = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (end_ - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        return true;
    }
    bool I64(std::int64_t& v) {
        if (end_ - at_ < 8) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        v = static_cast<std::int64_t>(u);
        return true;
    }
    bool Text(std::string& v) {
        std::uint32_t size = 0;
        if (!U32(size) || end_ - at_ < size) return false;
        v.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    const std::string& bytes_;
    std::size_t end_;
    std::size_t at_ = 0;
};

} // namespace

KeyValueBacking::ReadResult MemoryKeyValueBacking::Read(const std::string& name, std::string& value,
                                                        std::string& error) const {
    if (failReads) {
        error = "reading is switched off";
        return ReadResult::kFailed;
    }
    const auto it = values.find(name);
    if (it == values.end()) return ReadResult::kMissing;
    value = it->second;
    return ReadResult::kFound;
}

bool MemoryKeyValueBacking::Write(const std::string& name, const std::string& value, std::string& error) {
    if (failWrites) {
        error = "the storage is full";
        return false;
    }
    std::size_t used = value.size();
    for (const auto& [other, bytes] : values) used += other == name ? 0 : bytes.size();
    if (used > quota) {
        error = "the storage is full (quota exceeded)";
        return false;
    }
    values[name] = value;
    return true;
}

bool KeyValueBacking::Copy(const std::string& from, const std::string& to, std::string& error) {
    std::string value;
    switch (Read(from, value, error)) {
    case ReadResult::kFailed: return false;
    case ReadResult::kMissing: value.clear(); break;
    case ReadResult::kFound: break;
    }
    return Write(to, value, error);
}

std::string KeyValuePreferenceStore::Encode(const PreferenceEntries& values,
                                            const LeaderboardRecords& boards) {
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(kVersion));
    PutU32(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, entry] : values) {
        PutText(out, key);
        out.push_back(static_cast<char>(entry.isText ? kKindText : kKindInt));
        if (entry.isText) {
            PutText(out, entry.textValue);
        } else {
            PutU32(out, static_cast<std::uint32_t>(entry.intValue));
        }
    }
    PutU32(out, static_cast<std::uint32_t>(boards.size()));
    for (const auto& [board, record] : boards) {
        PutText(out, board);
        for (const std::int64_t v : {record.best, record.bestUtc, record.latest, record.latestUtc}) PutI64(out, v);
    }
    PutU32(out, Crc32(out, out.size()));
    return out;
}

bool KeyValuePreferenceStore::Decode(const std::string& bytes,
                                     PreferenceEntries& values,
                                     LeaderboardRecords& boards) {
    if (bytes.size() < sizeof kMagic + 1 + 4 + 4 + 4 || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
        return false;
    }
    const std::size_t body = bytes.size() - 4;
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= std::uint32_t{static_cast<unsigned char>(bytes[body + i])} << (8 * i);
    if (stored != Crc32(bytes, body)) return false;

    Reader in(bytes, body);
    unsigned char ignored = 0;
    for (std::size_t i = 0; i < sizeof kMagic; ++i) in.U8(ignored);
    unsigned char version = 0;
    if (!in.U8(version) || version != kVersion) return false;
    PreferenceEntries readValues;
    LeaderboardRecords readBoards;
    std::uint32_t count = 0;
    if (!in.U32(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PreferenceEntry entry;
        unsigned char kind = 0;
        if (!in.Text(entry.key) || !in.U8(kind)) return false;
        if (kind == kKindText) {
            entry.isText = true;
            if (!in.Text(entry.textValue)) return false;
        } else if (kind == kKindInt) {
            std::uint32_t v = 0;
            if (!in.U32(v)) return false;
            entry.intValue = static_cast<std::int32_t>(v);
        } else {
            return false;
        }
        std::string key = entry.key;
        if (!readValues.emplace(std::move(key), std::move(entry)).second) return false;
    }
    if (!in.U32(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        LeaderboardRecord record;
        if (!in.Text(record.board) || !in.I64(record.best) || !in.I64(record.bestUtc) || !in.I64(record.latest) ||
            !in.I64(record.latestUtc)) {
            return false;
        }
        std::string board = record.board;
        if (!readBoards.emplace(std::move(board), std::move(record)).second) return false;
    }
    if (!in.AtEnd()) return false;
    values = std::move(readValues);
    boards = std::move(readBoards);
    return true;
}

KeyValuePreferenceStore::KeyValuePreferenceStore(KeyValueBacking& backing, std::string name)
    : backing_(backing), name_(std::move(name)), writeName_(name_) {
    ReadRecord();
}

KeyValuePreferenceStore::~KeyValuePreferenceStore() {
    // The sink may point into an engine that is already gone.
    sink_ = nullptr;
    Flush();
}

std::int32_t KeyValuePreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const {
    return IntIn(values_, key, fallback);
}

std::string KeyValuePreferenceStore::GetString(const std::string& key) const { return TextIn(values_, key); }

KeyState KeyValuePreferenceStore::FindKey(const std::string& key) const {
    if (values_.find(key) != values_.end()) return KeyState::kPresent;
    return read_ || clearPending_ ? KeyState::kMissing : KeyState::kUnknown;
}

std::vector<PreferenceEntry> KeyValuePreferenceStore::Entries() const { return ListOf(values_); }

void KeyValuePreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    Apply({PreferenceWrite::SetInt(key, value)});
}

void KeyValuePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Apply({PreferenceWrite::SetText(key, value)});
}

void KeyValuePreferenceStore::AddInt(const std::string& key, std::int32_t delta) {
    Apply({PreferenceWrite::AddInt(key, delta)});
}

void KeyValuePreferenceStore::Apply(const std::vector<PreferenceWrite>& writes) {
    for (const PreferenceWrite& write : writes) Keep(write);
    Flush();
}

void KeyValuePreferenceStore::Keep(const PreferenceWrite& write) {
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
        // A value set and not saved yet is saved as it stands.
        if (!pendingValue) deltas_[key] += write.value;
        break;
    }
    unsaved_.insert(key);
    if (!read_ && !clearPending_) writtenBlind_.insert(key);
    dirty_ = true;
}

void KeyValuePreferenceStore::ClearAll() {
    values_.clear();
    writtenBlind_.clear();
    unsaved_.clear();
    deltas_.clear();
    clearPending_ = true;
    dirty_ = true;
    Flush();
}

std::optional<LeaderboardRecord> KeyValuePreferenceStore::FindLeaderboard(const std::string& board) const {
    return FindIn(boards_, board);
}

std::vector<LeaderboardRecord> KeyValuePreferenceStore::Leaderboards() const { return ListOf(boards_); }

bool KeyValuePreferenceStore::RecordScore(const std::string& board, std::int64_t score, std::int64_t utcSeconds) {
    Report(boards_, board, score, utcSeconds);
    dirty_ = true;
    return Flush();
}

bool KeyValuePreferenceStore::SaveNow() { return Flush(); }

void KeyValuePreferenceStore::SetNoticeSink(std::function<void(const std::string&)> sink) {
    sink_ = std::move(sink);
    if (!sink_) return;
    for (const std::string& line : std::exchange(heldNotices_, {})) sink_(line);
}

bool KeyValuePreferenceStore::ReadStored(PreferenceEntries& stored, LeaderboardRecords& storedBoards) {
    std::string bytes;
    std::string error;
    const std::string what = "preference record " + name_;
    switch (backing_.Read(writeName_, bytes, error)) {
    case KeyValueBacking::ReadResult::kFailed:
        Stopped(what + " cannot be read (" + error + ")");
        return false;
    case KeyValueBacking::ReadResult::kMissing:
        return true;
    case KeyValueBacking::ReadResult::kFound:
        break;
    }
    // An empty value is a record never written to: a fresh store.
    if (bytes.empty() || Decode(bytes, stored, storedBoards)) return true;
    if (writeName_ != name_) {
        // The record kept beside a damaged one is damaged too: nothing of it
        // can be kept where the backing has no room, so the game's goes over it.
        return true;
    }
    // The lowest free name; nothing already moved aside is overwritten.
    std::string aside;
    for (int n = 1;; ++n) {
        aside = name_ + ".damaged-" + std::to_string(n);
        std::string existing;
        const auto found = backing_.Read(aside, existing, error);
        if (found == KeyValueBacking::ReadResult::kMissing) break;
        if (found == KeyValueBacking::ReadResult::kFailed) {
            Stopped(what + " is damaged; could not move it aside (" + error + ")");
            return false;
        }
    }
    // Copied by the backing itself: a browser's value may hold characters
    // that do not come through Read as bytes.
    const std::string beside = name_ + ".next";
    if (backing_.Copy(name_, aside, error)) {
        Tell(what + " is damaged (not a record of this game, or changed); moved it to " + aside + " and started afresh",
             {StoreNotice::Kind::kMovedAside, aside});
        dirty_ = true;
        // Progress kept beside it while there was no room for the copy comes back.
        if (ReadBeside(beside, stored, storedBoards)) nextToClear_ = true;
        return true;
    }
    // No room for a copy: the damaged record stays as it is, and the game's
    // record goes beside it (where an earlier run may have kept it already),
    // so saving goes on. An empty record tells whether there is room for it.
    std::string probe;
    if (!ReadBeside(beside, stored, storedBoards) && !backing_.Write(beside, Encode({}, {}), probe)) {
        Stopped(what + " is damaged; could not move it aside (" + error + ")");
        return false;
    }
    writeName_ = beside;
    Tell(what + " is damaged and there is no room to copy it aside (" + error + "); left it as it is and keep progress in " +
             beside,
         {StoreNotice::Kind::kMovedAside, name_});
    dirty_ = true;
    return true;
}

bool KeyValuePreferenceStore::ReadBeside(const std::string& beside, PreferenceEntries& stored,
                                         LeaderboardRecords& storedBoards) const {
    std::string bytes;
    std::string error;
    return backing_.Read(beside, bytes, error) == KeyValueBacking::ReadResult::kFound && !bytes.empty() &&
           Decode(bytes, stored, storedBoards);
}

bool KeyValuePreferenceStore::ReadRecord() {
    PreferenceEntries stored;
    LeaderboardRecords storedBoards;
    if (!ReadStored(stored, storedBoards)) return false;
    synced_ = stored;
    // Values the player asked to clear are not taken back.
    if (clearPending_) stored.clear();
    for (auto& [key, entry] : stored) {
        if (const auto delta = deltas_.find(key); delta != deltas_.end()) {
            // Counted on top of a value nobody could see: the count goes on from it.
            values_.insert_or_assign(key, PreferenceEntry{key, false, CountPlus(IntIn(stored, key, 0), delta->second), {}});
        } else if (writtenBlind_.count(key) != 0 || values_.find(key) == values_.end()) {
            unsaved_.erase(key);
            values_.insert_or_assign(key, std::move(entry));
        }
    }
    for (auto& [board, record] : storedBoards) {
        const auto it = boards_.find(board);
        if (it == boards_.end()) {
            boards_.emplace(board, std::move(record));
        } else {
            it->second = Joined(record, it->second);
        }
    }
    writtenBlind_.clear();
    read_ = true;
    return true;
}

bool KeyValuePreferenceStore::Flush() {
    const bool firstRead = !read_;
    if (!read_ && !ReadRecord()) return false;
    // A store that was told it could not save writes once more to say it can.
    if (!dirty_ && status_.empty()) return true;
    // The record as it is now (another tab may have saved since), this
    // copy's writes on top: nothing another copy saved is lost.
    PreferenceEntries now;
    LeaderboardRecords boards;
    if (!firstRead && !ReadStored(now, boards)) return false;
    // A record that is gone (or was moved aside since) takes nothing with it.
    if (now.empty() && boards.empty()) now = synced_;
    const bool otherCopy = now != synced_;
    if (clearPending_) now.clear();
    for (const std::string& key : unsaved_) {
        PreferenceEntry entry = values_.at(key);
        if (const auto delta = deltas_.find(key); delta != deltas_.end()) {
            entry.intValue = CountPlus(IntIn(now, key, 0), delta->second);
        }
        now.insert_or_assign(key, std::move(entry));
    }
    for (const auto& [board, record] : boards_) {
        const auto stored = boards.find(board);
        if (stored == boards.end()) {
            boards.emplace(board, record);
        } else {
            stored->second = Joined(stored->second, record);
        }
    }
    std::string error;
    if (!backing_.Write(writeName_, Encode(now, boards), error)) {
        Stopped("preference record " + name_ + ": could not write (" + error + ")");
        return false;
    }
    // The record kept beside a damaged one is not needed once the damaged
    // one is copied aside and the game's record is back under its name.
    if (nextToClear_ && writeName_ == name_ && backing_.Write(name_ + ".next", std::string(), error)) nextToClear_ = false;
    values_ = now;
    synced_ = std::move(now);
    boards_ = std::move(boards);
    unsaved_.clear();
    deltas_.clear();
    clearPending_ = false;
    dirty_ = false;
    if (otherCopy && !toldOtherCopy_) {
        toldOtherCopy_ = true;
        Tell("another copy of the game is using " + name_ + "; the progress of both is kept",
             {StoreNotice::Kind::kOtherCopy, {}});
    }
    if (!status_.empty()) {
        status_.clear();
        Tell("progress is saved again in " + name_, {StoreNotice::Kind::kSavedAgain, name_});
    }
    return true;
}

void KeyValuePreferenceStore::Stopped(const std::string& reason) {
    const bool first = status_.empty();
    status_ = "Progress cannot be saved (" + reason + "); the game goes on and saves it as soon as it can";
    if (first) Tell(status_, {StoreNotice::Kind::kCannotSave, reason});
}

void KeyValuePreferenceStore::Tell(const std::string& line, StoreNotice notice) {
    screenNotices_.push_back(std::move(notice));
    if (sink_) {
        sink_(line);
    } else {
        heldNotices_.push_back(line);
    }
}

} // namespace ff
