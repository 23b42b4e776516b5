#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/schedule/Coroutine.hpp"

namespace ff {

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

namespace sequence_clock {
/// The running engine's clocks, read when a sequence starts a wait.
double GameTime();
double RealTime();
std::int64_t Frame();
} // namespace sequence_clock

/// A timed sequence written as a coroutine: a function returning Sequence that
/// does `co_await WaitForSeconds{3};` between its steps. Start it with
/// Component::StartCoroutine; the engine resumes it once its wait is over.
class Sequence {
public:
    enum class WaitKind { Frame, GameTime, RealTime };

    struct promise_type {
        WaitKind kind = WaitKind::Frame;
        double until = 0.0;
        std::int64_t frame = 0;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w) {
            kind = WaitKind::GameTime;
            until = sequence_clock::GameTime() + w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitForSecondsRealtime w) {
            kind = WaitKind::RealTime;
            until = sequence_clock::RealTime() + w.seconds;
            return {};
        }
        coro::suspend_always await_transform(NextFrame) {
            kind = WaitKind::Frame;
            frame = sequence_clock::Frame() + 1;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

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

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

} // namespace ff
