#include "platform/store/KeyValuePreferenceStore.hpp"

#include <array>
#include <memory>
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

namespace {

// The one record under a name of a KeyValueBacking, as a store's backing.
class KeyValueRecordBacking final : public PreferenceBacking {
public:
    KeyValueRecordBacking(KeyValueBacking& backing, std::string name)
        : backing_(backing), name_(std::move(name)), writeName_(name_) {}

    // The storage is always there; only its reads and writes can fail.
    bool Reach(Events&, bool&) override { return true; }
    bool Writable() const override { return true; }

    bool Read(StoredState& stored, bool& mustSave, Events& events) override {
        StoredState read;
        if (!ReadStored(read, mustSave, events)) return false;
        lastSeen_ = read;
        stored = std::move(read);
        return true;
    }

    bool Save(bool justRead, StoredState& now, const std::function<StoreChange(StoredState&)>& merge,
              Events& events) override {
        // The record as it is now (another tab may have saved since), the
        // store's writes on top: nothing another copy saved is lost.
        StoredState current;
        bool ignored = false;
        if (!justRead && !ReadStored(current, ignored, events)) return false;
        // A record that is gone (or was moved aside since) takes nothing with it.
        if (current.values.empty() && current.boards.empty()) current = lastSeen_;
        merge(current); // the record is written whole, whatever changed
        std::string error;
        if (!backing_.Write(writeName_, KeyValuePreferenceStore::Encode(current.values, current.boards), error)) {
            events.Stopped("preference record " + name_ + ": could not write (" + error + ")");
            return false;
        }
        // The record kept beside a damaged one is not needed once the damaged
        // one is copied aside and the game's record is back under its name.
        if (nextToClear_ && writeName_ == name_ && backing_.Write(name_ + ".next", std::string(), error)) nextToClear_ = false;
        lastSeen_ = current;
        now = std::move(current);
        return true;
    }

    std::string Where() const override { return name_; }

private:
    bool ReadStored(StoredState& stored, bool& mustSave, Events& events);
    bool ReadBeside(const std::string& beside, StoredState& stored) const;

    KeyValueBacking& backing_;
    std::string name_;
    // Where the game's record goes: name_, or name_ + ".next" while a
    // damaged record that could not be copied aside holds name_.
    std::string writeName_;
    // name_ + ".next" holds a record no longer needed: emptied at the next save.
    bool nextToClear_ = false;
    // The record as last read or written.
    StoredState lastSeen_;
};

bool KeyValueRecordBacking::ReadStored(StoredState& stored, bool& mustSave, Events& events) {
    std::string bytes;
    std::string error;
    const std::string what = "preference record " + name_;
    switch (backing_.Read(writeName_, bytes, error)) {
    case KeyValueBacking::ReadResult::kFailed:
        events.Stopped(what + " cannot be read (" + error + ")");
        return false;
    case KeyValueBacking::ReadResult::kMissing:
        return true;
    case KeyValueBacking::ReadResult::kFound:
        break;
    }
    // An empty value is a record never written to: a fresh store.
    if (bytes.empty() || KeyValuePreferenceStore::Decode(bytes, stored.values, stored.boards)) return true;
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
            events.Stopped(what + " is damaged; could not move it aside (" + error + ")");
            return false;
        }
    }
    // Copied by the backing itself: a browser's value may hold characters
    // that do not come through Read as bytes.
    const std::string beside = name_ + ".next";
    if (backing_.Copy(name_, aside, error)) {
        events.Tell(what + " is damaged (not a record of this game, or changed); moved it to " + aside +
                        " and started afresh",
                    {StoreNotice::Kind::kMovedAside, aside});
        mustSave = true;
        // Progress kept beside it while there was no room for the copy comes back.
        if (ReadBeside(beside, stored)) nextToClear_ = true;
        return true;
    }
    // No room for a copy: the damaged record stays as it is, and the game's
    // record goes beside it (where an earlier run may have kept it already),
    // so saving goes on. An empty record tells whether there is room for it.
    std::string probe;
    if (!ReadBeside(beside, stored) && !backing_.Write(beside, KeyValuePreferenceStore::Encode({}, {}), probe)) {
        events.Stopped(what + " is damaged; could not move it aside (" + error + ")");
        return false;
    }
    writeName_ = beside;
    events.Tell(what + " is damaged and there is no room to copy it aside (" + error +
                    "); left it as it is and keep progress in " + beside,
                {StoreNotice::Kind::kMovedAside, name_});
    mustSave = true;
    return true;
}

bool KeyValueRecordBacking::ReadBeside(const std::string& beside, StoredState& stored) const {
    std::string bytes;
    std::string error;
    return backing_.Read(beside, bytes, error) == KeyValueBacking::ReadResult::kFound && !bytes.empty() &&
           KeyValuePreferenceStore::Decode(bytes, stored.values, stored.boards);
}

} // namespace

KeyValuePreferenceStore::KeyValuePreferenceStore(KeyValueBacking& backing, std::string name)
    : BackedPreferenceStore(std::make_unique<KeyValueRecordBacking>(backing, std::move(name))) {}

} // namespace ff
