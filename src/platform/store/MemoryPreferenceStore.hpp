#pragma once
#include "platform/store/PreferenceStore.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ff {

/// A preference store that lives only as long as the object: nothing reaches
/// the disk. Used by the tests and by the headless driver, where every run must
/// start from the same empty state. Not thread-safe.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    /// An empty store.
    MemoryPreferenceStore() = default;

    using PreferenceStore::GetInt;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override;
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    KeyState FindKey(const std::string& key) const override;
    std::vector<PreferenceEntry> Entries() const override;
    void ClearAll() override;

private:
    // std::less<std::string> compares as unsigned bytes, which is exactly the
    // order Entries() promises, so the map keeps it for free.
    std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> values_;
};

} // namespace ff
