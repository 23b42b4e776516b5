#include "platform/system/Random.hpp"

namespace ff {

int Random::RangeInt(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely; the limit is the largest
    // multiple of span that fits in 32 bits.
    const std::uint64_t range = std::uint64_t{1} << 32;
    const std::uint64_t limit = range - range % span;
    std::uint64_t draw = engine_();
    while (draw >= limit) draw = engine_();
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(draw % span));
}

float Random::RangeFloat(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const double unit = static_cast<double>(engine_()) / 4294967296.0; // [0, 1)
    const float value = static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
    return value < hi ? value : lo;
}

} // namespace ff
