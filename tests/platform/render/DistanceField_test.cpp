// Distance fields from coverage: checked against shapes whose exact distance
// is known, since glyphs drawn large show any error as a wobbly outline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/DistanceField.hpp"

namespace ff {
namespace {

constexpr float kStep = 16.0f; // as the glyph atlas uses: 8 pixels either side of the outline

// Coverage of a shape given by its signed distance (negative inside), from
// 16 × 16 samples a pixel, as a rasteriser's anti-aliasing gives it.
std::vector<std::uint8_t> Cover(int w, int h, const std::function<float(float, float)>& sdf) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int in = 0;
            for (int sy = 0; sy < 16; ++sy)
                for (int sx = 0; sx < 16; ++sx) in += sdf(x + (sx + 0.5f) / 16.0f, y + (sy + 0.5f) / 16.0f) < 0.0f;
            out[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(std::lround(in * 255.0 / 256.0));
        }
    return out;
}

TEST(DistanceField, MatchesExactDistancesNearTheOutline) {
    struct Case {
        const char* what;
        std::function<float(float, float)> sdf;
    };
    const Case cases[] = {
        {"a disc", [](float x, float y) { return std::hypot(x - 24.3f, y - 23.7f) - 11.0f; }},
        {"a ring, thin as a stroke", [](float x, float y) { return std::abs(std::hypot(x - 24.0f, y - 24.0f) - 10.0f) - 2.0f; }},
        {"a slanted box",
         [](float x, float y) {
             const float c = std::cos(0.4f), s = std::sin(0.4f);
             const float u = (x - 24.0f) * c + (y - 24.0f) * s, v = -(x - 24.0f) * s + (y - 24.0f) * c;
             const float qx = std::abs(u) - 9.0f, qy = std::abs(v) - 6.0f;
             return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int w = 48, h = 48;
        const auto field = DistanceFieldFromCoverage(Cover(w, h, c.sdf).data(), w, h, kStep);
        ASSERT_EQ(field.size(), static_cast<std::size_t>(w * h));
        float worst = 0.0f, worstNear = 0.0f, total = 0.0f;
        int inBand = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float exact = c.sdf(x + 0.5f, y + 0.5f);
                if (std::abs(exact) > 6.0f) continue; // clamped beyond 8 pixels; keep clear of the clamp
                ++inBand;
                const float found = (128.0f - field[static_cast<std::size_t>(y * w + x)]) / kStep;
                worst = std::max(worst, std::abs(found - exact));
                if (std::abs(exact) < 1.5f) worstNear = std::max(worstNear, std::abs(found - exact));
                total += std::abs(found - exact);
            }
        EXPECT_GT(inBand, 100);
        // Rounding to a byte alone costs 1/32 pixel. Away from the outline it
        // is found through the edge pixel nearest by centre, which on a curve
        // or at a corner can be a neighbour of the right one: a few pixels
        // there are off by most of a pixel, the rest by a tenth or so. Where
        // the outline is drawn, a corner may still cost 0.4 pixel.
        EXPECT_LT(worstNear, 0.45f) << "pixels off, where the outline and its antialiasing are drawn";
        EXPECT_LT(worst, 1.0f) << "pixels off, out to the shadow's blur";
        EXPECT_LT(total / static_cast<float>(inBand), 0.15f) << "pixels off on average";
    }
}

TEST(DistanceField, EmptyAndFullBitmapsAreAllOutsideOrAllInside) {
    const std::vector<std::uint8_t> empty(64, 0), full(64, 255);
    for (const std::uint8_t v : DistanceFieldFromCoverage(empty.data(), 8, 8, kStep)) EXPECT_EQ(v, 0);
    for (const std::uint8_t v : DistanceFieldFromCoverage(full.data(), 8, 8, kStep)) EXPECT_EQ(v, 255);
    EXPECT_TRUE(DistanceFieldFromCoverage(nullptr, 0, 0, kStep).empty());
}

} // namespace
} // namespace ff
