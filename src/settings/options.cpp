/*
 * Applies the stored sound settings to the scene's audio sources and flips them, and supplies the
 * board colours. The preference store is the shared state: the switches write it, while PlayClip
 * and LoadMusicStatus read it afresh on each call.
 */
#include "settings/options.hpp"

#include <array>

#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

options::options() = default;

void options::PlayClip(const AudioClip* audioToRun) {
    Object* holder = Engine::Current().FindWithTag("audioSourceSfx");
    if (!holder || PlayerPrefs::GetInt(pref_keys::kSfx) != 1) return;
    if (auto* source = holder->GetComponent<AudioSource>()) source->PlayOneShot(audioToRun);
}

void options::LoadMusicStatus() {
    Object* holder = Engine::Current().FindWithTag("music");
    if (!holder) return;
    // Only a stored 0 mutes, whereas effects need exactly 1: a stored 2 would let music sound but
    // no effects.
    if (auto* source = holder->GetComponent<AudioSource>()) source->mute = PlayerPrefs::GetInt(pref_keys::kMusic) == 0;
}

void options::TurnOnOffMusic() {
    // The store is written first because LoadMusicStatus reads the new value back from it; the
    // other order would leave the old mute in force.
    PlayerPrefs::SetInt(pref_keys::kMusic, PlayerPrefs::GetInt(pref_keys::kMusic) == 1 ? 0 : 1);
    LoadMusicStatus();
}

void options::TurnOnOffSfx() {
    // Every effect reads "SFX" as it plays, so nothing else needs telling.
    PlayerPrefs::SetInt(pref_keys::kSfx, PlayerPrefs::GetInt(pref_keys::kSfx) == 1 ? 0 : 1);
}

void options::ChangeLanguage(const std::string& language) { PlayerPrefs::SetString(pref_keys::kLanguage, language); }

Color options::BoardColors(int index) {
    static constexpr std::array<Color, pref_keys::kColorCount> kColors{{
        {0.08f, 0.12f, 0.78f, 1.0f}, {0.88f, 0.0f, 0.0f, 1.0f},   {0.88f, 0.63f, 0.0f, 1.0f}, {0.95f, 0.95f, 0.16f, 1.0f},
        {0.0f, 0.76f, 0.0f, 1.0f},   {0.0f, 0.75f, 0.75f, 1.0f},  {0.82f, 0.0f, 0.82f, 1.0f}, {1.0f, 0.63f, 0.82f, 1.0f},
        {0.55f, 0.0f, 0.0f, 1.0f},   {0.0f, 0.6f, 1.0f, 1.0f},    {0.7f, 0.6f, 0.4f, 1.0f},   {0.9f, 0.9f, 0.9f, 1.0f},
        {0.65f, 0.65f, 0.65f, 1.0f}, {0.25f, 0.25f, 0.25f, 1.0f},
    }};
    // This must precede the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= pref_keys::kColorCount) index = 0;
    return kColors[static_cast<std::size_t>(index)];
}

} // namespace ff
