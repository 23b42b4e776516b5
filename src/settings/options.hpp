#pragma once
#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

/// Sound and settings shared by both scenes: effects that play only while
/// effects are on, the music mute, the two switches, the stored language code
/// and the table of board colours. Stateless: the settings live in the
/// preference store ("MUSIC", "SFX", "LANGUAGE"). The effects source is the
/// object tagged "audioSourceSfx", the music source the one tagged "music";
/// when either is missing the operations that need it do nothing.
class options final : public Component {
    FF_COMPONENT(options)
public:
    options();

    /// Plays `audioToRun` once on the effects source, when "SFX" is exactly 1.
    static void PlayClip(const AudioClip* audioToRun);
    /// Mutes the music source when "MUSIC" is 0, unmutes it otherwise.
    static void LoadMusicStatus();
    /// "MUSIC" := 0 when it was 1, else 1; then LoadMusicStatus.
    FF_METHOD(TurnOnOffMusic);
    /// "SFX" := 0 when it was 1, else 1.
    FF_METHOD(TurnOnOffSfx);
    /// Stores `language` ("EN", "ES", ...) unchanged as "LANGUAGE".
    void ChangeLanguage(const std::string& language);
    /// The board colour of `index` (0 to 13); any other index gives index 0's.
    static Color BoardColors(int index);
};

} // namespace ff
