/*
 * Serves integers and texts from one sorted map whose variant holds either kind, so a key has a
 * single value of a single type. Reads return copies and never insert a key. Each write changes
 * the map first and calls TellChanged after, so a listener that reads the store sees the new
 * value.
 */
#include "platform/store/MemoryPreferenceStore.hpp"

#include <utility>

namespace ff {

std::int32_t MemoryPreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    // For a key holding text get_if gives null, which leads to the fallback; std::get would throw
    // here.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : fallback;
}

void MemoryPreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    // Replaces the variant whole, so an integer written over a text leaves nothing of the text.
    values_.insert_or_assign(key, value);
    TellChanged();
}

std::string MemoryPreferenceStore::GetString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return {};
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string();
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_.insert_or_assign(key, value);
    TellChanged();
}

KeyState MemoryPreferenceStore::FindKey(const std::string& key) const {
    return values_.find(key) != values_.end() ? KeyState::kPresent : KeyState::kMissing;
}

std::vector<PreferenceEntry> MemoryPreferenceStore::Entries() const {
    std::vector<PreferenceEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        PreferenceEntry entry;
        entry.key = key;
        if (const auto* text = std::get_if<std::string>(&value)) {
            entry.isText = true;
            entry.textValue = *text;
        } else {
            entry.intValue = std::get<std::int32_t>(value);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void MemoryPreferenceStore::ClearAll() {
    values_.clear();
    // Watchers are called even when the map was already empty.
    TellChanged();
}

} // namespace ff
