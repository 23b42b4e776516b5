#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ff {

/// One stored value, as listed by PreferenceStore::Entries.
struct PreferenceEntry {
    std::string key;
    bool isText = false;
    std::int32_t intValue = 0;
    std::string textValue;

    bool operator==(const PreferenceEntry&) const = default;
};

/// Values kept in memory by key, sorted bytewise (the order Entries promises).
using PreferenceEntries = std::map<std::string, PreferenceEntry, std::less<>>;

/// The whole number kept under `key`, or `fallback` when there is none or it is text.
inline std::int32_t IntIn(const PreferenceEntries& entries, const std::string& key, std::int32_t fallback) {
    const auto it = entries.find(key);
    return it != entries.end() && !it->second.isText ? it->second.intValue : fallback;
}

/// The text kept under `key`, or "" when there is none or it is a number.
inline std::string TextIn(const PreferenceEntries& entries, const std::string& key) {
    const auto it = entries.find(key);
    return it != entries.end() && it->second.isText ? it->second.textValue : std::string();
}

/// Every value of `entries`, in key order.
inline std::vector<PreferenceEntry> ListOf(const PreferenceEntries& entries) {
    std::vector<PreferenceEntry> list;
    list.reserve(entries.size());
    for (const auto& [key, entry] : entries) list.push_back(entry);
    return list;
}

/// `base + delta` for a count kept in the store (coins, matches): never below
/// 0 and never past the largest 32-bit integer, whatever a hand-edited store
/// holds (a negative base counts as 0).
inline std::int32_t CountPlus(std::int32_t base, std::int64_t delta) {
    const std::int64_t sum = std::int64_t{std::max(base, 0)} + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

/// One write of a batch (PreferenceStore::Apply): a whole number or a text
/// set, or a count moved by `value` (see CountPlus).
struct PreferenceWrite {
    enum class Kind { kSetInt, kAddInt, kSetText };
    Kind kind = Kind::kSetInt;
    std::string key;
    std::int32_t value = 0;
    std::string text;

    static PreferenceWrite SetInt(std::string key, std::int32_t value) { return {Kind::kSetInt, std::move(key), value, {}}; }
    static PreferenceWrite AddInt(std::string key, std::int32_t delta) { return {Kind::kAddInt, std::move(key), delta, {}}; }
    static PreferenceWrite SetText(std::string key, std::string text) { return {Kind::kSetText, std::move(key), 0, std::move(text)}; }
};

/// Something about saving progress that the player is told on screen.
struct StoreNotice {
    enum class Kind {
        kCannotSave,   // progress is kept in memory only, for now
        kMovedAside,   // the old progress was damaged; `detail` is where it was kept
        kSavedAgain,   // saving works again after kCannotSave
        kOtherCopy,    // another copy of the game writes to the same progress
    };
    Kind kind = Kind::kCannotSave;
    std::string detail;
};

/// What a store knows of one key: a value, no value, or nothing at all
/// because the value could not be read (the file is busy or unreadable).
enum class KeyState { kMissing, kPresent, kUnknown };

/// Keeps a listener of a store's changes (PreferenceStore::Watch) while it
/// lives; dropping it ends the calls. The store and the watch may end in
/// either order.
using PreferenceWatch = std::shared_ptr<const std::function<void()>>;

/// The persistent map from a text key to a 32-bit integer or a text that holds
/// everything the game keeps between runs. The game uses exactly six
/// operations: there is no removal of single keys, no floating-point value and
/// no explicit flush, because the game never needs them. Keys are
/// case-sensitive UTF-8; a missing key reads as 0 or as the empty text. An
/// integer and a text never share a key: writing one kind replaces a value of
/// the other kind. Beside the six, the app's host may remove every key at once
/// (ClearAll), and tools may list them (Entries).
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    /// The stored integer, or 0 when the key is missing (or holds a text).
    virtual std::int32_t GetInt(const std::string& key) const { return GetInt(key, 0); }
    /// The stored integer, or `fallback` when the key is missing (or holds a text).
    virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback) const = 0;
    /// Stores `value` under `key`, replacing any earlier value. Durable on return.
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    /// The stored text, or "" when the key is missing (or holds an integer).
    virtual std::string GetString(const std::string& key) const = 0;
    /// Stores `value` (UTF-8, any length) under `key`. Durable on return.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// True when any value, integer or text, is stored under `key`, and also
    /// when the store cannot tell (KeyState::kUnknown): a caller that writes a
    /// default when the key is missing must never write it over a value that
    /// merely could not be read.
    virtual bool HasKey(const std::string& key) const { return FindKey(key) != KeyState::kMissing; }
    /// Whether `key` holds a value, tells "no value" apart from "could not be
    /// read". Stores that cannot fail to read never answer kUnknown.
    virtual KeyState FindKey(const std::string& key) const = 0;

    /// Every stored value, sorted by key (bytewise). For tools such as the
    /// headless driver's `prefs` command; the game itself never enumerates.
    virtual std::vector<PreferenceEntry> Entries() const = 0;

    /// Removes every key, as clearing the app's data does: afterwards every
    /// key is missing (KeyState::kMissing, never kUnknown) and the next menu
    /// start writes the first-start defaults. Durable on return, like a write,
    /// and failing like a write of the store where the file cannot take it.
    /// For the app's host only; the game itself never calls it.
    virtual void ClearAll() = 0;

    /// Moves the count under `key` by `delta` (saturating, never below 0; see
    /// CountPlus). Where several copies of the game share one store, each
    /// copy's moves add up rather than replace each other. Durable on return.
    virtual void AddInt(const std::string& key, std::int32_t delta) { Apply({PreferenceWrite::AddInt(key, delta)}); }

    /// Every write of `writes`, in order, as one: after a crash or a kill at
    /// any moment the store holds all of them or none. Durable on return.
    virtual void Apply(const std::vector<PreferenceWrite>& writes) {
        for (const PreferenceWrite& w : writes) {
            switch (w.kind) {
            case PreferenceWrite::Kind::kSetInt: SetInt(w.key, w.value); break;
            case PreferenceWrite::Kind::kAddInt: SetInt(w.key, CountPlus(GetInt(w.key), w.value)); break;
            case PreferenceWrite::Kind::kSetText: SetString(w.key, w.text); break;
            }
        }
    }

    /// Tries again to save what a busy or failing backing could not take;
    /// true when nothing is left unsaved. Cheap when all is saved: the game
    /// calls it about once a second.
    virtual bool SaveNow() { return true; }

    /// The notices raised since the last call, oldest first, for the screen.
    virtual std::vector<StoreNotice> TakeNotices() { return {}; }

    /// Takes in what other copies of the game sharing the backing (another
    /// tab of the page) stored since this store last read or saved, writing
    /// nothing of its own; true when a value changed, after the watchers have
    /// heard. For the app's backend, when it learns the backing changed; a
    /// store no other copy can write answers false.
    virtual bool ReadAgain() { return false; }

    /// Calls `listener` after every later change of the stored values, once
    /// the change is in memory: this game's writes, a clear, and the values
    /// of another copy of the game once this store takes them in (ReadAgain,
    /// a save). On the game's thread; a listener may read and write the store.
    /// The calls go on while the returned watch is kept.
    [[nodiscard]] PreferenceWatch Watch(std::function<void()> listener) {
        auto watch = std::make_shared<const std::function<void()>>(std::move(listener));
        watchers_.push_back(watch);
        return watch;
    }

protected:
    /// Tells every watcher that the values changed. Stores call it after each change.
    void TellChanged() {
        std::erase_if(watchers_, [](const auto& w) { return w.expired(); });
        // A listener may watch anew or drop a watch: call those there were.
        const auto watchers = watchers_;
        for (const auto& w : watchers)
            if (const auto listener = w.lock()) (*listener)();
    }
    /// No watcher hears of changes from now on (a store closing).
    void ForgetWatchers() { watchers_.clear(); }

private:
    std::vector<std::weak_ptr<const std::function<void()>>> watchers_;
};

} // namespace ff
