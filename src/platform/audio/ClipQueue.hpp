#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/WavFile.hpp"

namespace ff {

/// Sounds the game makes itself instead of reading them from files (the
/// synthesized ones): the names it makes, and how. `make` runs on a thread of
/// its own, so it must touch nothing that another thread changes, and it may
/// outlive its queue by a clip, so it must hold what it uses (a plain
/// function is best); it is only given names from `names`.
struct MadeClips {
    std::vector<std::string> names;
    std::function<PcmClip(const std::string& name)> make;
};

/// Makes the clips of a MadeClips on a thread of its own, so that a long one
/// (the 15 s music loop takes about a quarter of a second) never holds up a
/// frame. Nothing is made before Start: a window calls it once its first
/// frame is on screen, so that the making never competes with the start-up.
/// Then the clips asked for (Want) come first, in the order they were asked
/// for, and every other clip after them, in the order of `names`, so that a
/// sound played later is usually ready by then. Made clips are collected
/// with TakeReady, on the thread that owns the queue.
class ClipQueue {
public:
    explicit ClipQueue(MadeClips clips);
    /// Stops without waiting: a clip being made then is left to finish on the
    /// queue's thread (which holds all it needs) and is thrown away; the
    /// process may end before it does.
    ~ClipQueue();
    ClipQueue(const ClipQueue&) = delete;
    ClipQueue& operator=(const ClipQueue&) = delete;

    /// Whether `name` is one of the clips made here.
    bool Makes(const std::string& name) const;
    /// Moves `name` ahead of the clips not yet asked for; nothing for a clip
    /// that is made, being made, or not made here.
    void Want(const std::string& name);
    /// Starts the thread (once; later calls do nothing).
    void Start();
    /// The clips made since the last call, in the order they were made.
    std::vector<std::pair<std::string, PcmClip>> TakeReady();
    /// Waits at most `seconds` for a clip to be ready to take; true when one
    /// is (for tests and tools, which have nothing else to do meanwhile).
    bool WaitReady(double seconds);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<std::string> names_;
    bool started_ = false;
};

} // namespace ff
