#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ClipQueue.hpp"

namespace ff {
class Engine;
class Log;
class Object;
class Resources;
struct PlayedSound;
} // namespace ff

namespace ff::openal {

/// Plays the game's sounds through OpenAL. A clip the game makes itself
/// (MadeClips) comes from a ClipQueue once StartMaking has been called; any
/// other is read from the assets (`sounds/<name>.wav`, see FindSoundFile) the
/// first time it is asked for. Either is kept; a clip with no file stays
/// silent. A sound asked for before its clip is made starts when it is (the
/// music, the longest, about a quarter of a second after StartMaking). One-shot requests overlap on a
/// pool of voices; a source's own clip (Play) replaces what that source
/// played before, loops when the source loops, and follows the source's mute
/// and volume every frame, so a muted track keeps its place and resumes.
class AudioOutput {
public:
    /// Opens the default audio device, or returns nullptr (after one line in
    /// `log`) when there is none, in which case the game runs silent. Clips
    /// are looked up in `assets`, which must outlive the output; the clips of
    /// `made` are made rather than read.
    static std::unique_ptr<AudioOutput> Open(Log& log, const Resources& assets, MadeClips made = {});
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Starts what the game asked for (from Engine::onSound).
    void Play(const Engine& engine, const PlayedSound& sound);
    /// Once a frame: clips made since come in (and what waited for them
    /// plays), looping tracks follow their source's mute and volume, and
    /// stop when their source is gone (a new scene).
    void Update(const Engine& engine);
    /// Starts making the clips of MadeClips, those asked for first (once the
    /// first frame is on screen, so that the making never delays it).
    void StartMaking();
    /// Whether a sound waits for its clip to be made: the loop should look
    /// again soon rather than sleep until input.
    bool AwaitsClips() const;
    /// Sound files may have arrived since (a page fetches them after its
    /// first frame): clips that had none are looked for again, and a track
    /// whose clip was silent starts now, as if it had started in time.
    void Refresh();
    /// Whether anything can be heard now: a one-shot sound still playing, or
    /// a track whose source is heard (not muted). A page stops its audio
    /// output while nothing is.
    bool Heard() const;

private:
    struct Track {
        unsigned source = 0;
        const Object* owner = nullptr;
        std::string clip;
        bool silent = false; // its clip had no samples when it was asked for
        bool heard = true;   // its source was heard at the last Update
    };

    // A one-shot asked for while its clip was being made.
    struct WaitingShot {
        std::string clip;
        float volume = 1.0f;
    };

    AudioOutput() = default;
    unsigned Buffer(const std::string& clip);
    unsigned Upload(const PcmClip& pcm);
    void StartShot(unsigned buffer, float volume);
    void TakeMadeClips();
    void StartSilentTracks();
    unsigned FreeVoice();

    const Resources* assets_ = nullptr;
    Log* log_ = nullptr; // where a sound file that cannot be played is reported
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<std::string, unsigned> buffers_; // 0 for a clip with no samples
    std::vector<unsigned> voices_;
    std::size_t nextSteal_ = 0;
    std::map<std::string, Track> tracks_; // by source path
    std::unique_ptr<ClipQueue> made_;      // nullptr: every clip is read
    std::vector<WaitingShot> waitingShots_;
};

} // namespace ff::openal
