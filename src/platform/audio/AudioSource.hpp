#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// A sound known by name ("click", "coin"); the backend owns the samples.
struct AudioClip {
    std::string name;
};

/// Plays clips. A muted source keeps playing silently, so unmuting resumes at
/// the current point of its clip.
class AudioSource final : public Component {
    FF_COMPONENT(AudioSource)
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    /// Starts `clip` from the beginning (replacing what this source plays).
    void Play();
    /// Plays `once` on top of whatever is playing.
    void PlayOneShot(const AudioClip* once);
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void Describe(FieldList& f) override;

private:
    bool playing_ = false;
};

} // namespace ff
