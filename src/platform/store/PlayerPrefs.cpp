/*
 * Forwards static calls to the preference store borrowed by the current engine, keeping no values
 * of its own. SetPrefs puts the pointer in a slot held as an engine extension, and each
 * PlayerPrefs call reads that slot again through PrefsOf. SetPrefs must therefore come first, and
 * a replaced store takes effect at the next call.
 */
#include "platform/store/PlayerPrefs.hpp"

#include <stdexcept>

#include "platform/scene/Engine.hpp"
#include "platform/store/PreferenceStore.hpp"

namespace ff {

namespace {

// The engine's borrowed store.
struct PrefsSlot final : EngineExtension {
    // Not owned: the slot never deletes it, and null means no store is set.
    PreferenceStore* store = nullptr;
};

} // namespace

PreferenceStore& PrefsOf(const Engine& engine) {
    PreferenceStore* store = engine.Extension<PrefsSlot>().store;
    if (!store) throw std::logic_error("the engine has no preference store");
    return *store;
}

void SetPrefs(Engine& engine, PreferenceStore* store) { engine.Extension<PrefsSlot>().store = store; }

std::int32_t PlayerPrefs::GetInt(const std::string& key) { return PrefsOf(Engine::Current()).GetInt(key); }
std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t fallback) {
    return PrefsOf(Engine::Current()).GetInt(key, fallback);
}
void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { PrefsOf(Engine::Current()).SetInt(key, value); }
std::string PlayerPrefs::GetString(const std::string& key) { return PrefsOf(Engine::Current()).GetString(key); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefsOf(Engine::Current()).SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) { return PrefsOf(Engine::Current()).HasKey(key); }
KeyState PlayerPrefs::FindKey(const std::string& key) { return PrefsOf(Engine::Current()).FindKey(key); }
void PlayerPrefs::AddInt(const std::string& key, std::int32_t delta) { PrefsOf(Engine::Current()).AddInt(key, delta); }
void PlayerPrefs::Apply(const std::vector<PreferenceWrite>& writes) { PrefsOf(Engine::Current()).Apply(writes); }
// Adding 0 uses CountPlus for its clamp alone: a stored -3 reads as 0 and 7 stays 7, while the
// store keeps what it held.
std::int32_t PlayerPrefs::GetCount(const std::string& key) { return CountPlus(GetInt(key), 0); }
std::int32_t PlayerPrefs::GetInRange(const std::string& key, std::int32_t low, std::int32_t high, std::int32_t fallback) {
    const std::int32_t value = GetInt(key, fallback);
    // The fallback itself is not checked against the range: with 1..5 and fallback 0, a stored 9
    // gives 0.
    return value >= low && value <= high ? value : fallback;
}

} // namespace ff
