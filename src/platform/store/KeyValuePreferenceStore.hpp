#pragma once
#include "platform/store/BackedPreferenceStore.hpp"
#include "platform/store/LeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"

#include <cstddef>
#include <map>
#include <string>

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
/// (a browser page): a BackedPreferenceStore (its rules: play on in memory,
/// tell once, save again as soon as the backing works) whose every
/// preference and local leaderboard record is kept together as one record
/// under one name of a KeyValueBacking, written anew after every change
/// before the call returns, so a closed page never loses a value that was set.
///
/// A record that is not one of ours, or that fails its check, is never
/// overwritten: it is copied aside to "<name>.damaged-N" (the lowest N not
/// taken) and the store starts empty. A damaged record that the backing has
/// no room to copy aside stays where it is, untouched, and the game's record
/// is kept under "<name>.next" until the copy can be made. Several copies of
/// the game (a page open in two tabs) may share one record: every save reads
/// the record again and writes this copy's changes on top of it.
class KeyValuePreferenceStore final : public BackedPreferenceStore {
public:
    /// The name the game's record is kept under.
    static constexpr const char* kDefaultName = "facefold.prefs";

    /// Opens the record `name` of `backing` (which must outlive the store);
    /// never fails. Notices raised here are held until SetNoticeSink.
    explicit KeyValuePreferenceStore(KeyValueBacking& backing, std::string name = kDefaultName);

    /// The record's bytes for these values and boards; Decode reads them back.
    static std::string Encode(const PreferenceEntries& values,
                              const LeaderboardRecords& boards);
    /// False (and both maps untouched) for bytes Encode did not make:
    /// another program's, cut short, or changed by a single bit.
    static bool Decode(const std::string& bytes, PreferenceEntries& values,
                       LeaderboardRecords& boards);
};

} // namespace ff
