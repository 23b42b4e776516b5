#pragma once
#include <cstdint>
#include <string>

namespace ff::online {

/// The server's time, injected so that tests move it by hand instead of
/// sleeping. Milliseconds on a steady clock: only differences mean anything.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since any fixed start; never goes back.
    virtual std::int64_t NowMs() const = 0;
};

/// A clock that stands still until told to move: for tests.
class ManualClock final : public Clock {
public:
    std::int64_t NowMs() const override { return now_; }
    /// Moves the time forward by `ms` milliseconds.
    void Advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 0;
};

/// Where the server's chance comes from: seat tokens, room codes and the coin.
class Entropy {
public:
    virtual ~Entropy() = default;
    /// A uniformly random 32-bit number.
    virtual std::uint32_t Next() = 0;
    /// A uniform integer in [0, n), for 0 < n; without the bias of a plain modulo.
    std::uint32_t Below(std::uint32_t n);
    /// `bytes` random bytes as lowercase hex (2 * bytes characters).
    std::string Hex(int bytes);
};

/// The operating system's random source (std::random_device, which reads the
/// kernel's generator on the platforms the server runs on): what seat tokens
/// must come from, since whoever guesses one takes the seat.
class SystemEntropy final : public Entropy {
public:
    std::uint32_t Next() override;
};

} // namespace ff::online
