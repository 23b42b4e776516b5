/*
 * Turns play requests into sound reports to the engine, by clip name and object path; without a
 * clip nothing is reported or changed.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    engine().ReportSound({clip->name, gameObject()->Path(), false});
}

void AudioSource::PlayOneShot(const AudioClip* once) {
    if (!once) return;
    engine().ReportSound({once->name, gameObject()->Path(), true});
}

} // namespace ff
