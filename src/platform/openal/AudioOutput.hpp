#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ff {
class Engine;
class Log;
class Object;
class Resources;
struct PlayedSound;
} // namespace ff

namespace ff::openal {

/// Plays the game's sounds through OpenAL. A clip is read from the assets
/// (`sounds/<name>.wav`, see FindSoundFile) the first time it is asked for and
/// kept; a clip with no file stays silent. One-shot requests overlap on a
/// pool of voices; a source's own clip (Play) replaces what that source
/// played before, loops when the source loops, and follows the source's mute
/// and volume every frame, so a muted track keeps its place and resumes.
class AudioOutput {
public:
    /// Opens the default audio device, or returns nullptr (after one line in
    /// `log`) when there is none, in which case the game runs silent. Clips
    /// are looked up in `assets`, which must outlive the output.
    static std::unique_ptr<AudioOutput> Open(Log& log, const Resources& assets);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Starts what the game asked for (from Engine::onSound).
    void Play(const Engine& engine, const PlayedSound& sound);
    /// Once a frame: looping tracks follow their source's mute and volume, and
    /// stop when their source is gone (a new scene).
    void Update(const Engine& engine);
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

    AudioOutput() = default;
    unsigned Buffer(const std::string& clip);
    unsigned FreeVoice();

    const Resources* assets_ = nullptr;
    Log* log_ = nullptr; // where a sound file that cannot be played is reported
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<std::string, unsigned> buffers_; // 0 for a clip with no samples
    std::vector<unsigned> voices_;
    std::size_t nextSteal_ = 0;
    std::map<std::string, Track> tracks_; // by source path
};

} // namespace ff::openal
