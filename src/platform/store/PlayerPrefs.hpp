#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.hpp"

namespace ff {

class Engine;

/// The game's way to the preference store of the running engine: the same six
/// operations, as static calls, so that any component can reach them.
struct PlayerPrefs {
    static std::int32_t GetInt(const std::string& key);
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback);
    static void SetInt(const std::string& key, std::int32_t value);
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    /// Like HasKey, but tells a key that is missing from one whose value could
    /// not be read (see PreferenceStore::FindKey).
    static KeyState FindKey(const std::string& key);
    /// Moves the count under `key` by `delta`, never below 0 nor past the
    /// largest int (see PreferenceStore::AddInt); what every gain and price uses.
    static void AddInt(const std::string& key, std::int32_t delta);
    /// Every write at once, all or none (see PreferenceStore::Apply): a
    /// purchase, a prize, with everything it changes.
    static void Apply(const std::vector<PreferenceWrite>& writes);
    /// The count under `key` as the game may use it: 0 for a missing or
    /// negative value (a hand-edited store).
    static std::int32_t GetCount(const std::string& key);
    /// The whole number under `key` when it lies in `low`..`high`, else `fallback`.
    static std::int32_t GetInRange(const std::string& key, std::int32_t low, std::int32_t high, std::int32_t fallback);
};


/// The preference store `engine` uses; throws std::logic_error when none was set.
PreferenceStore& PrefsOf(const Engine& engine);
/// Borrows `store` as `engine`'s preference store (nullptr: none); it must
/// outlive the engine's use of it.
void SetPrefs(Engine& engine, PreferenceStore* store);

} // namespace ff
