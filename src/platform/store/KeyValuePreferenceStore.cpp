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
    values[name] = value;
    return true;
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
    : backing_(backing), name_(std::move(name)) {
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

void KeyValuePreferenceStore::SetInt(const std::string& key, std::int32_t value) { Write({key, false, value, {}}); }

void KeyValuePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Write({key, true, 0, value});
}

void KeyValuePreferenceStore::Write(const PreferenceEntry& entry) {
    values_.insert_or_assign(entry.key, entry);
    if (!read_ && !clearPending_) writtenBlind_.insert(entry.key);
    dirty_ = true;
    Flush();
}

void KeyValuePreferenceStore::ClearAll() {
    values_.clear();
    writtenBlind_.clear();
    if (!read_) clearPending_ = true;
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

bool KeyValuePreferenceStore::ReadRecord() {
    std::string bytes;
    std::string error;
    PreferenceEntries stored;
    LeaderboardRecords storedBoards;
    const std::string what = "preference record " + name_;
    switch (backing_.Read(name_, bytes, error)) {
    case KeyValueBacking::ReadResult::kFailed:
        Stopped(what + " cannot be read (" + error + ")");
        return false;
    case KeyValueBacking::ReadResult::kMissing:
        break;
    case KeyValueBacking::ReadResult::kFound:
        // An empty value is a record never written to: a fresh store.
        if (!bytes.empty() && !Decode(bytes, stored, storedBoards)) {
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
            if (!backing_.Write(aside, bytes, error)) {
                Stopped(what + " is damaged; could not move it aside (" + error + ")");
                return false;
            }
            Tell(what + " is damaged (not a record of this game, or changed); moved it to " + aside +
                 " and started afresh");
            dirty_ = true;
        }
        break;
    }
    // Values the player asked to clear are not taken back.
    if (clearPending_) {
        stored.clear();
        clearPending_ = false;
        dirty_ = true;
    }
    for (auto& [key, entry] : stored) {
        if (writtenBlind_.count(key) != 0 || values_.find(key) == values_.end()) {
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
    if (!read_ && !ReadRecord()) return false;
    // A store that was told it could not save writes once more to say it can.
    if (!dirty_ && status_.empty()) return true;
    std::string error;
    if (!backing_.Write(name_, Encode(values_, boards_), error)) {
        Stopped("preference record " + name_ + ": could not write (" + error + ")");
        return false;
    }
    dirty_ = false;
    if (!status_.empty()) {
        status_.clear();
        Tell("progress is saved again in " + name_);
    }
    return true;
}

void KeyValuePreferenceStore::Stopped(const std::string& reason) {
    const bool first = status_.empty();
    status_ = "Progress cannot be saved (" + reason + "); the game goes on and saves it as soon as it can";
    if (first) Tell(status_);
}

void KeyValuePreferenceStore::Tell(const std::string& line) {
    if (sink_) {
        sink_(line);
    } else {
        heldNotices_.push_back(line);
    }
}

} // namespace ff
