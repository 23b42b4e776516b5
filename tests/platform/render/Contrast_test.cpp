// Text colours made readable on a light paper: darkened, hue kept.
#include "platform/render/Contrast.hpp"

#include <gtest/gtest.h>

namespace ff {
namespace {

constexpr Color kPaper{0.99f, 0.96f, 0.9f, 1.0f};

TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), ContrastRatio({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}), 1e-12);
}

TEST(Contrast, WeakColoursDarkenJustEnoughAndKeepTheirHue) {
    const Color cases[] = {
        {0.85f, 0.85f, 0.85f, 1},  // light grey
        {1.0f, 0.9f, 0.1f, 1},     // yellow
        {1.0f, 0.55f, 0.75f, 1},   // pink
        {0.2f, 0.8f, 0.3f, 0.5f},  // a green with alpha
    };
    for (const Color& c : cases) {
        const Color d = DarkenToContrast(c, kPaper);
        EXPECT_GE(ContrastRatio(d, kPaper), 4.5) << c.r << "," << c.g << "," << c.b;
        EXPECT_LT(ContrastRatio(d, kPaper), 4.6) << "no darker than needed";
        // One factor on every channel: the proportions, hence the hue, stay.
        EXPECT_NEAR(d.r * c.g, d.g * c.r, 1e-5f);
        EXPECT_NEAR(d.g * c.b, d.b * c.g, 1e-5f);
        EXPECT_EQ(d.a, c.a);
    }
    const Color navy{0.1f, 0.15f, 0.4f, 1};
    EXPECT_EQ(DarkenToContrast(navy, kPaper), navy) << "a readable colour stays as it is";
}

} // namespace
} // namespace ff
