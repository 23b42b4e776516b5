#include "platform/audio/ClipQueue.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ff {

// What the queue and its thread share; the thread keeps its own reference, so
// the queue can go while a clip is still being made.
struct ClipQueue::Shared {
    std::mutex mutex;
    std::condition_variable ready; // WaitReady waits here for a made clip
    std::function<PcmClip(const std::string&)> make;
    std::deque<std::string> todo; // the first `wanted` of them were asked for
    std::size_t wanted = 0;
    std::vector<std::pair<std::string, PcmClip>> made;
    bool closed = false; // the queue is gone: what is made now is thrown away
};

ClipQueue::ClipQueue(MadeClips clips) : shared_(std::make_shared<Shared>()), names_(clips.names) {
    shared_->make = std::move(clips.make);
    shared_->todo.assign(clips.names.begin(), clips.names.end());
}

ClipQueue::~ClipQueue() {
    const std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
}

bool ClipQueue::Makes(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void ClipQueue::Want(const std::string& name) {
    const std::lock_guard lock(shared_->mutex);
    auto& todo = shared_->todo;
    const auto at = std::find(todo.begin(), todo.end(), name);
    if (at == todo.end() || static_cast<std::size_t>(at - todo.begin()) < shared_->wanted) return;
    todo.erase(at);
    todo.insert(todo.begin() + static_cast<std::ptrdiff_t>(shared_->wanted), name);
    ++shared_->wanted;
}

void ClipQueue::Start() {
    if (started_) return;
    started_ = true;
    // Detached: closing must not wait for a clip half made (see ~ClipQueue).
    std::thread([keep = shared_] {
        Shared& s = *keep;
        std::unique_lock lock(s.mutex);
        while (!s.closed && !s.todo.empty()) {
            const std::string name = std::move(s.todo.front());
            s.todo.pop_front();
            if (s.wanted > 0) --s.wanted;
            lock.unlock();
            PcmClip clip = s.make(name);
            lock.lock();
            if (s.closed) break;
            s.made.emplace_back(name, std::move(clip));
            s.ready.notify_all();
        }
    }).detach();
}

std::vector<std::pair<std::string, PcmClip>> ClipQueue::TakeReady() {
    const std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->made, {});
}

bool ClipQueue::WaitReady(double seconds) {
    std::unique_lock lock(shared_->mutex);
    return shared_->ready.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [this] { return !shared_->made.empty(); });
}

} // namespace ff
