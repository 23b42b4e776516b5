#pragma once
#include <cstdint>
#include <string>

#include "platform/store/PreferenceStore.hpp"

namespace ff {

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
};

} // namespace ff
