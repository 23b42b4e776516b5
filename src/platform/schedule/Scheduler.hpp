#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/schedule/Sequence.hpp"

namespace ff {

class Component;
class Engine;
class Object;

/// The timed work of one engine: calls by method name (Invoke,
/// InvokeRepeating) and sequences, each tied to the component that asked for
/// it and ended with it. The engine runs the timers, then the sequences, once
/// a frame, after the updates; components reach it through their own
/// Invoke/StartCoroutine family.
class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- timed calls ----------------------------------------------------------
    /// Calls `call` after `delay` game seconds, then every `period` seconds
    /// (once when `period` < 0). An empty `call` (an unknown method) is logged
    /// and ignored; so is a request from a component already destroyed.
    void AddTimer(Component* owner, const std::string& method, std::function<void()> call, double delay, double period);
    /// Cancels the owner's pending calls of `method`, or all of them for nullptr.
    void CancelTimers(const Component* owner, const std::string* method);
    bool HasTimer(const Component* owner, const std::string& method) const;

    /// Real seconds from now until the earliest pending call or sequence wait
    /// falls due, so that a backend with nothing to draw can sleep that long:
    /// 0 when one is due already or a sequence waits for a frame, a condition
    /// or a tween (those are asked every frame); +infinity when nothing is
    /// pending, or only game-time waits while the time scale is 0. Game-time
    /// dues are converted at the current time scale.
    double SecondsUntilNextDue() const;

    // --- sequences ------------------------------------------------------------
    /// Lists the sequence under `owner` and runs it to its first wait at once.
    /// 0 when it did not start (empty, or the owner is already destroyed). An
    /// error thrown before the first wait reaches the caller.
    SequenceId AddSequence(Component* owner, Sequence sequence);
    /// Stops one of the owner's sequences, or all of them for id 0.
    void StopSequences(const Component* owner, SequenceId id);
    /// Stops the sequences of every component on `object`.
    void StopSequencesOf(const Object* object);

    // --- the frame ------------------------------------------------------------
    /// Fires the due calls, earliest first.
    void RunTimers();
    /// Resumes every sequence whose wait is over; an error inside one ends it
    /// and is thrown from here.
    void RunSequences();
    /// Drops every call and sequence at once (the engine's end).
    void Clear();

private:
    struct Timer {
        Component* owner;
        std::string method;
        std::function<void()> call;
        double due;
        double period; // < 0 once
        std::int64_t notBeforeFrame;
        std::uint64_t order;
        bool cancelled = false;
    };
    struct Running {
        Component* owner;
        SequenceId id;
        Sequence::Handle handle;
    };
    struct Resuming {
        void* address;
        bool stopped;
    };

    bool Alive(const Component* c) const;
    bool Ready(Sequence::Handle leaf);
    /// Resumes the sequence where it waits, then each parent whose child just
    /// ended. false when it was stopped meanwhile (it is gone then).
    bool Resume(Sequence::Handle root);
    /// After a resume: drops an ended sequence from its slot, throwing its error.
    void Finish(std::size_t slot);
    /// Ends a sequence at once, or as soon as it reaches its wait when it is running.
    void StopHandle(Sequence::Handle& handle);

    Engine& engine_;
    std::vector<Timer> timers_;
    std::vector<Running> sequences_;
    std::vector<Resuming> resuming_; // sequences being stepped, innermost last
    std::uint64_t nextTimerOrder_ = 0;
    SequenceId nextSequenceId_ = 1;
};

} // namespace ff
