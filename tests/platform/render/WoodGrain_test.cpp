// The table's wood grain, baked once at load into a texture that repeats.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/render/WoodGrain.hpp"

namespace ff {
namespace {

// The texture repeats across the whole table: a field that did not tile at its
// period would show a seam every ten units along and every unit across.
TEST(WoodGrain, RepeatsAtItsPeriodBothWays) {
    const float points[][2] = {{0.0f, 0.0f}, {0.33f, 0.71f}, {4.2f, 0.05f}, {-2.7f, -0.4f}, {9.99f, 0.999f}};
    for (const auto& p : points) {
        const float here = WoodGrain::At(p[0], p[1]);
        EXPECT_NEAR(WoodGrain::At(p[0] + WoodGrain::kGrainPeriodAlong, p[1]), here, 1e-4f) << p[0] << ", " << p[1];
        EXPECT_NEAR(WoodGrain::At(p[0], p[1] + 1.0f), here, 1e-4f) << p[0] << ", " << p[1];
        EXPECT_NEAR(WoodGrain::At(p[0] - 3.0f * WoodGrain::kGrainPeriodAlong, p[1] - 2.0f), here, 1e-4f);
    }
}

// Streaks: the grain changes slowly along them and quickly across, and has
// both light and dark wood (a broken hash gives a flat board).
TEST(WoodGrain, StreaksRunAlongAndSpreadFromDarkToLight) {
    double along = 0.0, across = 0.0;
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>(i) * 0.173f, y = static_cast<float>(i) * 0.0131f;
        const float here = WoodGrain::At(x, y);
        along += std::abs(WoodGrain::At(x + 0.02f, y) - here);
        across += std::abs(WoodGrain::At(x, y + 0.02f) - here);
        low = std::min(low, here);
        high = std::max(high, here);
    }
    EXPECT_GT(across, along * 4.0);
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.7f);
}

// The texels hold the field at their centres, so linear filtering with
// GL_REPEAT gives the field back anywhere, the wrap included.
TEST(WoodGrain, BakedTexelsHoldTheFieldAtTheirCentres) {
    const auto texels = WoodGrain::Bake();
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(WoodGrain::kWidth) * WoodGrain::kHeight);
    const int probes[][2] = {{0, 0}, {WoodGrain::kWidth - 1, WoodGrain::kHeight - 1}, {17, 300}, {200, 5}};
    for (const auto& t : probes) {
        const float along = (static_cast<float>(t[0]) + 0.5f) / WoodGrain::kWidth * WoodGrain::kGrainPeriodAlong;
        const float across = (static_cast<float>(t[1]) + 0.5f) / WoodGrain::kHeight;
        const std::uint8_t texel = texels[static_cast<std::size_t>(t[1]) * WoodGrain::kWidth + static_cast<std::size_t>(t[0])];
        EXPECT_NEAR(texel / 255.0f, WoodGrain::At(along, across), 1.0f / 255.0f) << t[0] << ", " << t[1];
    }
}

} // namespace
} // namespace ff
