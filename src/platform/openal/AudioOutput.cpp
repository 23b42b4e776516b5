/*
 * Turns sound requests into OpenAL playback: one-shots share a fixed pool of sources, while a
 * source's own clip gets a track with an OpenAL source of its own. Clip names resolve through a
 * cache of buffers in which 0 means nothing to play, and a clip still being made has no entry yet.
 * Update brings finished clips into that cache, starts what waited for them, then matches the
 * tracks to the scene. The cache, tracks and waiting shots have no lock, so calls must not
 * overlap.
 */
#include "platform/openal/AudioOutput.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/WavFile.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::openal {

namespace {

// Bounds the one-shots that can overlap; tracks don't draw on this pool.
constexpr int kVoices = 16;

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

const AudioSource* SourceAt(const Engine& engine, const std::string& path) {
    const Object* o = engine.FindPath(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}

// Opens the default device with standard error silenced: on a machine with no
// sound card the system's audio libraries print a screenful about it, and the
// one line the game writes says all that matters.
ALCdevice* OpenQuietly() {
    // Text still buffered must reach the real standard error before descriptor 2 is swapped, or it
    // would go to /dev/null.
    std::fflush(stderr);
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    // Redirected only when the copy in `saved` exists, since there would be no way back without
    // it.
    if (saved >= 0 && null >= 0) dup2(null, 2);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
}

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(Log& log, const Resources& assets, MadeClips made) {
    ALCdevice* device = OpenQuietly();
    if (!device) {
        log.Write("audio: no sound device could be opened; playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // The context must be current before the sources are generated below, as OpenAL calls act on
    // the current context. On failure the context goes before its device.
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.Write("audio: the sound device refused a context; playing silently");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    out->assets_ = &assets;
    out->log_ = &log;
    out->device_ = device;
    out->context_ = context;
    out->voices_.resize(kVoices);
    alGenSources(kVoices, out->voices_.data());
    // With no names `made_` stays null, which the other methods read as "no clip is made here".
    if (!made.names.empty()) out->made_ = std::make_unique<ClipQueue>(std::move(made));
    return out;
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still holds.
// The context is released before it is destroyed, and the device closes last.
AudioOutput::~AudioOutput() {
    for (auto& [path, track] : tracks_) {
        alSourceStop(track.source);
        alDeleteSources(1, &track.source);
    }
    if (!voices_.empty()) {
        for (const unsigned v : voices_) alSourceStop(v);
        alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    }
    for (auto& [clip, buffer] : buffers_)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(Context(context_));
    if (device_) alcCloseDevice(Device(device_));
}

unsigned AudioOutput::Buffer(const std::string& clip) {
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    if (made_ && made_->Makes(clip)) {
        // Not kept yet: it comes in with the made clips (TakeMadeClips).
        made_->Want(clip);
        // Returns 0 without a cache entry: Play and AwaitsClips tell a clip still on its way from
        // one with no samples by that absence.
        return 0;
    }
    std::optional<PcmClip> pcm;
    if (const auto file = FindSoundFile(*assets_, clip)) pcm = ReadWav(*file, log_);
    const unsigned buffer = pcm ? Upload(*pcm) : 0;
    // A 0 is kept too, so a missing file isn't searched for at each request; Refresh drops it.
    buffers_.emplace(clip, buffer);
    return buffer;
}

unsigned AudioOutput::Upload(const PcmClip& pcm) {
    if (pcm.samples.empty()) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 1000 samples give 2000. OpenAL copies the data, so `pcm` may go
    // afterwards.
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    return buffer;
}

unsigned AudioOutput::FreeVoice() {
    for (const unsigned v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return v;
    }
    // Every voice is busy: the longest-playing one gives way.
    const unsigned v = voices_[nextSteal_];
    // Moves only when a voice is taken over, going 0, 1, up to 15 and back to 0, so successive
    // steals hit different voices.
    nextSteal_ = (nextSteal_ + 1) % voices_.size();
    alSourceStop(v);
    return v;
}

void AudioOutput::Play(const Engine& engine, const PlayedSound& sound) {
    const unsigned buffer = Buffer(sound.clip);
    const AudioSource* from = SourceAt(engine, sound.source);
    const float volume = from ? from->volume : 1.0f;
    if (sound.oneShot) {
        // A muted one-shot is dropped for good, though the lookup above has already loaded or
        // requested its clip.
        if (from && from->mute) return;
        // A made clip cached as 0 is not queued: it has no samples, and AwaitsClips would report a
        // wait for nothing.
        if (buffer) StartShot(buffer, volume);
        else if (made_ && made_->Makes(sound.clip) && !buffers_.contains(sound.clip))
            waitingShots_.push_back({sound.clip, volume});
        return;
    }
    Track& track = tracks_[sound.source];
    if (!track.source) alGenSources(1, &track.source);
    track.owner = from ? from->gameObject() : nullptr;
    track.clip = sound.clip;
    track.silent = buffer == 0;
    track.heard = !(from && from->mute) && volume > 0.0f;
    // OpenAL rejects a new buffer on a playing source, so the stop comes first. Setting buffer 0
    // then detaches the old clip.
    alSourceStop(track.source);
    alSourcei(track.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(track.source, AL_LOOPING, from && from->loop ? AL_TRUE : AL_FALSE);
    alSourcef(track.source, AL_GAIN, from && from->mute ? 0.0f : volume);
    if (buffer) alSourcePlay(track.source);
}

void AudioOutput::StartShot(unsigned buffer, float volume) {
    const unsigned voice = FreeVoice();
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice, AL_LOOPING, AL_FALSE);
    // The gain is fixed here; Update adjusts tracks only.
    alSourcef(voice, AL_GAIN, volume);
    alSourcePlay(voice);
}

void AudioOutput::Refresh() {
    // A made clip comes once: only files are looked for again.
    std::erase_if(buffers_, [this](const auto& entry) {
        // A made clip keeps its 0, since without an entry it would count as still being made.
        return entry.second == 0 && !(made_ && made_->Makes(entry.first));
    });
    StartSilentTracks();
}

void AudioOutput::StartSilentTracks() {
    for (auto& [path, track] : tracks_) {
        if (!track.silent) continue;
        const unsigned buffer = Buffer(track.clip);
        // Stays silent and is tried again at the next call.
        if (!buffer) continue;
        track.silent = false;
        // Looping, gain and mute were set when it was asked for; Update keeps them.
        alSourcei(track.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(track.source);
    }
}

void AudioOutput::StartMaking() {
    if (made_) made_->Start();
}

bool AudioOutput::AwaitsClips() const {
    if (!made_) return false;
    if (!waitingShots_.empty()) return true;
    // A made clip with no samples stays silent for good: nothing waits for it.
    return std::any_of(tracks_.begin(), tracks_.end(), [this](const auto& entry) {
        const Track& track = entry.second;
        return track.silent && made_->Makes(track.clip) && !buffers_.contains(track.clip);
    });
}

void AudioOutput::TakeMadeClips() {
    if (!made_) return;
    auto ready = made_->TakeReady();
    if (ready.empty()) return;
    // The cache is filled first, because the waiting shots and StartSilentTracks both look there.
    // A shot whose clip came out as 0 is dropped.
    for (const auto& [clip, pcm] : ready) buffers_.emplace(clip, Upload(pcm));
    // A click asked for a moment ago still plays, a little late.
    std::vector<WaitingShot> waiting;
    for (WaitingShot& shot : waitingShots_) {
        const auto it = buffers_.find(shot.clip);
        if (it == buffers_.end()) waiting.push_back(std::move(shot));
        else if (it->second) StartShot(it->second, shot.volume);
    }
    waitingShots_ = std::move(waiting);
    StartSilentTracks();
}

void AudioOutput::Update(const Engine& engine) {
    // Comes before the loop so that a track starting now gets its current gain in the same call:
    // one requested at 0.5 and muted since goes to 0.
    TakeMadeClips();
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        const AudioSource* from = SourceAt(engine, it->first);
        // The owner is only compared by address, never dereferenced, as it may be gone. A
        // different object at the same path ends the track too.
        if (!from || from->gameObject() != it->second.owner) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            it = tracks_.erase(it);
            continue;
        }
        // Muted tracks play on at no volume, so unmuting resumes in step.
        const bool heard = !from->mute && from->gameObject()->activeInHierarchy() && from->enabled();
        alSourcef(it->second.source, AL_GAIN, heard ? from->volume : 0.0f);
        it->second.heard = heard && from->volume > 0.0f;
        ++it;
    }
}

bool AudioOutput::Heard() const {
    for (const unsigned v : voices_) {
        ALint state = 0;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    for (const auto& [path, track] : tracks_) {
        // A muted track is still AL_PLAYING, so the state alone would not do.
        if (!track.heard || track.silent) continue;
        ALint state = 0;
        alGetSourcei(track.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

} // namespace ff::openal
