#include "platform/store/PlayerPrefs.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/store/PreferenceStore.hpp"

namespace ff {

std::int32_t PlayerPrefs::GetInt(const std::string& key) { return Engine::Current().prefs().GetInt(key); }
std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t fallback) {
    return Engine::Current().prefs().GetInt(key, fallback);
}
void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { Engine::Current().prefs().SetInt(key, value); }
std::string PlayerPrefs::GetString(const std::string& key) { return Engine::Current().prefs().GetString(key); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Engine::Current().prefs().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Engine::Current().prefs().HasKey(key); }
KeyState PlayerPrefs::FindKey(const std::string& key) { return Engine::Current().prefs().FindKey(key); }
void PlayerPrefs::AddInt(const std::string& key, std::int32_t delta) { Engine::Current().prefs().AddInt(key, delta); }
void PlayerPrefs::Apply(const std::vector<PreferenceWrite>& writes) { Engine::Current().prefs().Apply(writes); }
std::int32_t PlayerPrefs::GetCount(const std::string& key) { return CountPlus(GetInt(key), 0); }
std::int32_t PlayerPrefs::GetInRange(const std::string& key, std::int32_t low, std::int32_t high, std::int32_t fallback) {
    const std::int32_t value = GetInt(key, fallback);
    return value >= low && value <= high ? value : fallback;
}

} // namespace ff
