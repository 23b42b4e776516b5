#pragma once
#include <cstdint>
#include <random>

namespace ff {

/// The game's one source of chance. Seedable, and the same seed gives the same
/// draws on every standard library: the generator is the fully specified
/// mt19937 and the mapping to ranges is done here, not by std distributions.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}

    /// Restarts the sequence from `seed`.
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// Uniform integer in the closed range [lo, hi]; lo when hi < lo.
    int RangeInt(int lo, int hi);
    /// Uniform real in [lo, hi) (lo when the bounds are equal or reversed).
    float RangeFloat(float lo, float hi);

private:
    std::mt19937 engine_;
};

} // namespace ff
