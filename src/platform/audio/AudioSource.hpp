#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// A sound known by name ("click", "coin"); the backend owns the samples.
struct AudioClip {
    std::string name;
};

/// How a sound field prints for the driver: the clip's name.
inline std::string FieldText(const AudioClip& clip) { return clip.name; }

/// Plays clips. A muted source keeps playing silently, so unmuting resumes at
/// the current point of its clip.
class AudioSource final : public Component {
    FF_COMPONENT(AudioSource)
public:
    FF_FIELD(const AudioClip*, clip) = nullptr;
    FF_FIELD(bool, loop) = false;
    FF_FIELD(bool, mute) = false;
    FF_FIELD(bool, playOnAwake) = false;
    FF_FIELD(float, volume) = 1.0f;

    /// Starts `clip` from the beginning (replacing what this source plays).
    void Play();
    /// Plays `once` on top of whatever is playing.
    void PlayOneShot(const AudioClip* once);
    bool isPlaying() const { return playing_; }

    void Awake() override;

private:
    bool playing_ = false;
};

} // namespace ff
