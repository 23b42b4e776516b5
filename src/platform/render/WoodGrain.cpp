#include "platform/render/WoodGrain.hpp"

#include <algorithm>
#include <cmath>

namespace ff {

namespace {

// A lattice value in [0, 1) from its cell, wrapped to the octave's period
// first so that the field tiles.
float LatticeValue(int x, int y, int periodX, int periodY, std::uint32_t octave) {
    const auto wrap = [](int v, int period) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
    std::uint32_t h = wrap(x, periodX) * 0x8da6b343u ^ wrap(y, periodY) * 0xd8163841u ^ octave * 0xcb1ab31fu;
    // A few rounds of integer mixing: neighbouring cells must not correlate.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// Value noise with smoothstep between lattice values, as the cells of a
// procedural grain: continuous, no visible grid.
float Noise(float x, float y, int periodX, int periodY, std::uint32_t octave) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float ux = tx * tx * (3.0f - 2.0f * tx), uy = ty * ty * (3.0f - 2.0f * ty);
    const float a = LatticeValue(ix, iy, periodX, periodY, octave);
    const float b = LatticeValue(ix + 1, iy, periodX, periodY, octave);
    const float c = LatticeValue(ix, iy + 1, periodX, periodY, octave);
    const float d = LatticeValue(ix + 1, iy + 1, periodX, periodY, octave);
    return (a + (b - a) * ux) * (1.0f - uy) + (c + (d - c) * ux) * uy;
}

} // namespace

float WoodGrain::At(float alongUnits, float acrossUnits) {
    // Cells a unit: 0.7 × 10 = 7 and 2.1 × 10 = 21 a period along, 11 and 37 across.
    const float coarse = Noise(alongUnits * 0.7f, acrossUnits * 11.0f, 7, 11, 1u);
    const float fine = Noise(alongUnits * 2.1f, acrossUnits * 37.0f, 21, 37, 2u);
    return std::clamp(coarse * 0.65f + fine * 0.35f, 0.0f, 1.0f);
}

std::vector<std::uint8_t> WoodGrain::Bake() {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row) {
        const float across = (static_cast<float>(row) + 0.5f) / static_cast<float>(kHeight);
        for (int column = 0; column < kWidth; ++column) {
            const float along = (static_cast<float>(column) + 0.5f) / static_cast<float>(kWidth) * kGrainPeriodAlong;
            texels[static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column)] =
                static_cast<std::uint8_t>(std::lround(At(along, across) * 255.0f));
        }
    }
    return texels;
}

} // namespace ff
