#include "platform/schedule/Scheduler.hpp"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/scene/Component.hpp"
#include "platform/scene/EngineInternal.hpp"

namespace ff {

namespace sequence_clock {
double GameTime(const Engine& engine) { return engine.time().time; }
double RealTime(const Engine& engine) { return engine.time().realtimeSinceStartup; }
// Between frames the last one run: a wait for the next frame then ends in the coming Tick.
std::int64_t Frame(const Engine& engine) {
    return engine.time().frameCount - (EngineInternal::inFrame(engine) ? 0 : 1);
}
} // namespace sequence_clock

bool Scheduler::Alive(const Component* c) const {
    return c && !c->destroyed_ && c->object_ && !c->object_->destroyed();
}

// --- timed calls -----------------------------------------------------------------

void Scheduler::AddTimer(Component* owner, const std::string& method, std::function<void()> call, double delay,
                         double period) {
    if (owner->destroyed_) return; // asked for from OnDestroy: it would outlive its owner
    if (!call) {
        engine_.log().Write("Invoke: " + std::string(owner->TypeName()) + " has no method \"" + method + "\"");
        return;
    }
    // A period too short to mean anything would spin the catch-up loop.
    if (period >= 0.0 && period < 1e-4) period = 1e-4;
    const Time& time = engine_.time();
    timers_.push_back({owner, method, std::move(call), time.time + std::max(0.0, delay), period,
                       time.frameCount + (EngineInternal::inFrame(engine_) ? 1 : 0), nextTimerOrder_++});
}

void Scheduler::CancelTimers(const Component* owner, const std::string* method) {
    for (auto& t : timers_)
        if (t.owner == owner && (!method || t.method == *method)) t.cancelled = true;
}

bool Scheduler::HasTimer(const Component* owner, const std::string& method) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.cancelled && t.owner == owner && t.method == method; });
}

double Scheduler::SecondsUntilNextDue() const {
    const Time& time = engine_.time();
    double soonest = std::numeric_limits<double>::infinity();
    const auto gameDue = [&](double due) {
        if (due <= time.time) return 0.0;
        return time.timeScale > 0.0 ? (due - time.time) / time.timeScale : std::numeric_limits<double>::infinity();
    };
    for (const Timer& t : timers_) {
        if (t.cancelled) continue;
        // Asked for during a frame: it can fire in the next one at the earliest.
        soonest = std::min(soonest, t.notBeforeFrame > time.frameCount ? 0.0 : gameDue(t.due));
    }
    for (const Running& r : sequences_) {
        if (!r.handle) continue;
        const auto& p = Sequence::Leaf(r.handle).promise();
        switch (p.kind) {
        case Sequence::WaitKind::GameTime: soonest = std::min(soonest, gameDue(p.until)); break;
        case Sequence::WaitKind::RealTime: soonest = std::min(soonest, std::max(0.0, p.until - time.realtimeSinceStartup)); break;
        default: return 0.0;
        }
    }
    return soonest;
}

void Scheduler::RunTimers() {
    // Fire due calls earliest first; a repeating call keeps its overshoot and
    // may fire several times in one frame.
    const Time& time = engine_.time();
    for (int guard = 0; guard < 100000; ++guard) {
        std::size_t best = timers_.size();
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            const Timer& t = timers_[i];
            if (t.cancelled || t.due > time.time + 1e-9 || t.notBeforeFrame > time.frameCount) continue;
            if (best == timers_.size() || t.due < timers_[best].due ||
                (t.due == timers_[best].due && t.order < timers_[best].order))
                best = i;
        }
        if (best == timers_.size()) break;
        Timer& t = timers_[best];
        std::function<void()> call = t.call;
        if (t.period < 0.0) t.cancelled = true;
        else t.due += t.period;
        if (Alive(t.owner)) call();
        else t.cancelled = true;
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// --- sequences -------------------------------------------------------------------

SequenceId Scheduler::AddSequence(Component* owner, Sequence sequence) {
    if (owner->destroyed_) return 0; // asked for from OnDestroy: it would outlive its owner
    Sequence::Handle h = sequence.Release();
    if (!h) return 0;
    auto& promise = h.promise();
    // A member coroutine of another component holds that one's `this`, which
    // this slot would not outlive.
    assert((!promise.owner || promise.owner == owner) &&
           "StartCoroutine takes the component's own coroutines: start it on the component it belongs to");
    promise.engine = &engine_;
    promise.runner = owner;
    const SequenceId id = nextSequenceId_++;
    // Listed before its first steps, so that they can already stop it.
    sequences_.push_back({owner, id, h});
    const std::size_t slot = sequences_.size() - 1;
    // A sequence runs to its first wait at once, like a function call.
    if (Resume(h)) Finish(slot);
    return id;
}

bool Scheduler::Ready(Sequence::Handle leaf) {
    auto& p = leaf.promise();
    const Time& time = engine_.time();
    switch (p.kind) {
    case Sequence::WaitKind::Frame: return time.frameCount >= p.frame;
    case Sequence::WaitKind::GameTime: return time.time + 1e-9 >= p.until;
    case Sequence::WaitKind::RealTime: return time.realtimeSinceStartup + 1e-9 >= p.until;
    case Sequence::WaitKind::Condition: return p.condition();
    case Sequence::WaitKind::Tween: {
        const Tween& t = p.tween;
        const double now = t.timeline == Timeline::Game ? time.time : time.realtimeSinceStartup;
        const double progress = (now - p.until) / t.seconds;
        const bool over = progress + 1e-9 >= 1.0;
        if (t.apply) t.apply(over ? 1.0 : t.easing(std::max(0.0, progress)));
        return over;
    }
    case Sequence::WaitKind::Child: return false; // the leaf is asked instead
    }
    return false;
}

bool Scheduler::Resume(Sequence::Handle root) {
    resuming_.push_back({root.address(), false});
    Sequence::Handle h = Sequence::Leaf(root);
    h.resume();
    // A finished child returns to its parent at once, as a call would.
    while (!resuming_.back().stopped && h.done() && h.address() != root.address()) {
        Sequence::Handle parent = h.promise().parent;
        parent.promise().child = {};
        parent.resume(); // past its co_await: the child's frame goes with the awaiter
        h = parent;
    }
    const bool stopped = resuming_.back().stopped;
    resuming_.pop_back();
    if (!stopped) return true;
    auto error = root.promise().error;
    root.destroy();
    if (error) std::rethrow_exception(error);
    return false;
}

void Scheduler::Finish(std::size_t slot) {
    // The vector may have grown during the resume: the slot is found by index.
    Sequence::Handle h = sequences_[slot].handle;
    if (!h.done()) return;
    auto error = h.promise().error;
    h.destroy();
    sequences_[slot].handle = {};
    if (error) std::rethrow_exception(error);
}

void Scheduler::StopHandle(Sequence::Handle& handle) {
    // A sequence that stops itself (or hides its own object) is still running:
    // it ends when it reaches its next wait.
    auto running = std::find_if(resuming_.begin(), resuming_.end(),
                                [&](const Resuming& r) { return r.address == handle.address(); });
    if (running != resuming_.end()) running->stopped = true;
    else handle.destroy(); // its awaited children go with its frame
    handle = {};
}

void Scheduler::StopSequences(const Component* owner, SequenceId id) {
    for (auto& r : sequences_)
        if (r.owner == owner && (id == 0 || r.id == id) && r.handle) StopHandle(r.handle);
}

void Scheduler::StopSequencesOf(const Object* object) {
    for (auto& r : sequences_)
        if (r.handle && r.owner->object_ == object) StopHandle(r.handle);
}

void Scheduler::RunSequences() {
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = sequences_[i].handle;
        if (!h) continue;
        Component* owner = sequences_[i].owner;
        if (!Alive(owner) || !owner->object_->activeInHierarchy()) {
            h.destroy();
            sequences_[i].handle = {};
            continue;
        }
        // A condition or a tween's setter is the game's code: it may stop
        // this very sequence, or throw, which ends it.
        resuming_.push_back({h.address(), false});
        bool ready = false;
        try {
            ready = Ready(Sequence::Leaf(h));
        } catch (...) {
            resuming_.pop_back();
            h.destroy();
            sequences_[i].handle = {};
            throw;
        }
        const bool stopped = resuming_.back().stopped;
        resuming_.pop_back();
        if (stopped) {
            h.destroy();
            continue;
        }
        if (ready && Resume(h)) Finish(i);
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
}

void Scheduler::Clear() {
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
    timers_.clear();
}

} // namespace ff
