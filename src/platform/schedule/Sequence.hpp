#pragma once
#include <cassert>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/schedule/Coroutine.hpp"
#include "platform/schedule/Easing.hpp"

namespace ff {

class Component;
class Engine;

using SequenceId = std::uint64_t;

/// Wait in a sequence until this many game seconds have passed.
struct WaitForSeconds {
    double seconds;
};
/// Wait in a sequence until this many real seconds have passed (ignores timeScale).
struct WaitForSecondsRealtime {
    double seconds;
};
/// Wait in a sequence until the next frame.
struct NextFrame {};
/// Wait in a sequence until `condition` holds. It is asked once when the wait
/// begins (no wait at all when it already holds), then once a frame in the
/// sequence pass; the sequence goes on in the first frame it holds.
struct WaitUntil {
    std::function<bool()> condition;
};

/// Which clock a tween follows: game time stops with timeScale, real time does not.
enum class Timeline { Game, Real };

/// Wait in a sequence while a value is animated: `apply` receives the eased
/// progress, easing(0) as the wait begins, then once a frame, and exactly 1
/// once `seconds` have passed on the tween's clock, after which the sequence
/// goes on. A tween of 0 seconds or less applies 1 and does not wait.
struct Tween {
    double seconds = 0.0;
    Easing easing = ease::Linear;
    std::function<void(double)> apply;
    Timeline timeline = Timeline::Game;
};

/// A tween that moves `value` from what it holds now to `to` over `seconds`
/// (value = from·(1−k) + to·k for the eased progress k, so both ends are
/// exact). T is float, double or a glm vector. `value` must outlive the
/// tween: a member of the component that runs the sequence does.
template <typename T>
Tween Animate(T& value, T to, double seconds, Easing easing = ease::Linear, Timeline timeline = Timeline::Game) {
    const T from = value;
    return Tween{seconds, easing,
                 [&value, from, to](double k) {
                     const auto w = static_cast<float>(k);
                     value = from * (1.0f - w) + to * w;
                 },
                 timeline};
}

namespace sequence_clock {
/// The clocks of the engine that runs a sequence, read when a wait begins.
double GameTime(const Engine& engine);
double RealTime(const Engine& engine);
/// The frame running or, between frames, the last one run.
std::int64_t Frame(const Engine& engine);
} // namespace sequence_clock

/// A timed sequence written as a coroutine: a function returning Sequence that
/// does `co_await WaitForSeconds{3};` between its steps. Start it with
/// Component::StartCoroutine; the engine that runs it resumes it once its wait
/// is over.
///
/// A sequence may `co_await` another Sequence: the inner one runs at once to
/// its first wait, like a call, in its parent's slot; the parent goes on when
/// it ends (an error inside it is thrown at the `co_await`), and stopping the
/// parent stops it too.
class Sequence {
public:
    enum class WaitKind { Frame, GameTime, RealTime, Condition, Tween, Child };
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type() = default;
        /// A member coroutine of a component (or a coroutine whose first
        /// parameter is a component by reference) records that component: it
        /// may only run in that component's slot, which ends with it.
        template <typename Self, typename... Args>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Self>> // some compilers deduce Self as a reference
        explicit promise_type(Self& self, Args&...) : owner(static_cast<const Component*>(&self)) {}

        const Component* owner = nullptr;  // whose `this` the frame may hold; nullptr when unknown
        const Component* runner = nullptr; // the component whose slot runs it
        const Engine* engine = nullptr;    // set before the first step
        WaitKind kind = WaitKind::Frame;
        double until = 0.0; // end of a timed wait, or start of a tween, in seconds of its clock
        std::int64_t frame = 0;
        std::function<bool()> condition;
        Tween tween;
        Handle child;  // the sequence awaited, when kind is Child (owned by the awaiting frame)
        Handle parent; // the sequence awaiting this one, if any
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w) {
            kind = WaitKind::GameTime;
            until = sequence_clock::GameTime(Clock()) + w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitForSecondsRealtime w) {
            kind = WaitKind::RealTime;
            until = sequence_clock::RealTime(Clock()) + w.seconds;
            return {};
        }
        coro::suspend_always await_transform(NextFrame) {
            kind = WaitKind::Frame;
            frame = sequence_clock::Frame(Clock()) + 1;
            return {};
        }
        struct Maybe {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Maybe await_transform(WaitUntil w) {
            if (!w.condition || w.condition()) return {true};
            kind = WaitKind::Condition;
            condition = std::move(w.condition);
            return {false};
        }
        Maybe await_transform(Tween t) {
            if (!t.easing) t.easing = ease::Linear;
            if (t.seconds <= 0.0) {
                if (t.apply) t.apply(1.0);
                return {true};
            }
            if (t.apply) t.apply(t.easing(0.0));
            kind = WaitKind::Tween;
            until = t.timeline == Timeline::Game ? sequence_clock::GameTime(Clock()) : sequence_clock::RealTime(Clock());
            tween = std::move(t);
            return {false};
        }
        struct ChildAwaiter;
        ChildAwaiter await_transform(Sequence&& child);

    private:
        const Engine& Clock() const {
            assert(engine && "a sequence waits only once an engine runs it (Component::StartCoroutine)");
            return *engine;
        }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    /// The innermost sequence awaited from `root` (root itself when it awaits none).
    static Handle Leaf(Handle root) {
        while (root.promise().child) root = root.promise().child;
        return root;
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

struct Sequence::promise_type::ChildAwaiter {
    Sequence child;
    promise_type& parent;

    bool await_ready() const noexcept { return !child.handle_; }
    bool await_suspend(Handle self) {
        Handle h = child.handle_;
        promise_type& p = h.promise();
        assert((!p.owner || p.owner == parent.runner) &&
               "a sequence may only await sequences of the component that runs it");
        p.engine = parent.engine;
        p.runner = parent.runner;
        p.parent = self;
        parent.kind = WaitKind::Child;
        parent.child = h;
        h.resume();
        if (!h.done()) return true;
        parent.child = {};
        return false; // ended before any wait: the parent goes straight on
    }
    void await_resume() {
        if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
    }
};

inline Sequence::promise_type::ChildAwaiter Sequence::promise_type::await_transform(Sequence&& child) {
    return ChildAwaiter{std::move(child), *this};
}

} // namespace ff
