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

} // namespace ff
