// The game's source of chance: reproducible from a seed and within range.
#include "platform/system/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace ff {
namespace {

// Takes the generator by reference, so each call moves the caller's sequence on and a second call
// continues where the first one stopped.
std::vector<int> Draws(Random& random, int lo, int hi, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.RangeInt(lo, hi));
    return out;
}

TEST(Random, SameSeedGivesTheSameDrawsAndReseedingRestarts) {
    Random a(1234);
    Random b(1234);
    EXPECT_EQ(Draws(a, 0, 99, 200), Draws(b, 0, 99, 200));

    Random c(1235);
    Random d(1234);
    // Twenty draws from about a million values: neighbouring seeds agreeing on all of them by
    // chance is out of the question.
    EXPECT_NE(Draws(c, 0, 1000000, 20), Draws(d, 0, 1000000, 20));

    Random e(99);
    const std::vector<int> first = Draws(e, -20000, 19999, 50);
    std::vector<float> floats;
    for (int i = 0; i < 10; ++i) floats.push_back(e.RangeFloat(0.0f, 1.0f));
    e.Seed(99);
    // The replay must follow the recorded order, 50 integers and then 10 floats, because both
    // kinds of draw advance the same state.
    EXPECT_EQ(Draws(e, -20000, 19999, 50), first);
    for (float f : floats) EXPECT_EQ(e.RangeFloat(0.0f, 1.0f), f);

    Random defaulted;
    Random explicitDefault(5489u);
    EXPECT_EQ(Draws(defaulted, 0, 9, 30), Draws(explicitDefault, 0, 9, 30));
}

TEST(Random, RangeIntIsClosedAndReachesBothEnds) {
    struct Case {
        int lo;
        int hi;
        int draws;
    };
    // Draw counts are large enough that missing a value by chance is negligible: with 25 values
    // and 2000 draws, one value stays unseen with probability (24/25)^2000.
    const Case cases[] = {{0, 1, 200}, {25, 49, 2000}, {-3, 3, 500}, {-20000, 19999, 20000}};
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
        std::map<int, int> seen;
        for (int i = 0; i < c.draws; ++i) {
            const int v = random.RangeInt(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++seen[v];
        }
        // The widest case has 40000 values but only 20000 draws, so it cannot show them all. It
        // must come within a hundredth of each end instead: below -19601 and above 19600.
        if (c.hi - c.lo < 100) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << "every value comes up";
        } else {
            EXPECT_LT(seen.begin()->first, c.lo + (c.hi - c.lo) / 100);
            EXPECT_GT(seen.rbegin()->first, c.hi - (c.hi - c.lo) / 100);
        }
    }
}

TEST(Random, RangeIntIsEvenAcrossASmallRange) {
    Random random(2024);
    std::map<int, int> seen;
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++seen[random.RangeInt(1, 6)];
    // Each face is expected 10000 times, give or take 1000. The standard deviation is about 91, so
    // an even generator stays well inside.
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, n / 6, n / 60) << value;
}

TEST(Random, DegenerateAndExtremeBounds) {
    Random random(3);
    EXPECT_EQ(random.RangeInt(5, 5), 5);
    EXPECT_EQ(random.RangeInt(9, 2), 9) << "reversed bounds give lo";
    EXPECT_EQ(random.RangeFloat(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.RangeFloat(3.0f, 1.0f), 3.0f);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, a count that does not fit in an int, so a width computed
        // in int would overflow.
        const int v = random.RangeInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, RangeFloatStaysInTheHalfOpenRange) {
    Random random(11);
    // Both start outside the range, so the first draw replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.RangeFloat(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LT(v, 2.5f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -1.45f);
    EXPECT_GT(highest, 2.45f);

    // A range so narrow that rounding would land on hi must still stay below it.
    const float lo = 1.0f;
    // The next float above 1 leaves lo as the only value in the half-open range.
    const float hi = std::nextafter(lo, 2.0f);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.RangeFloat(lo, hi), lo);
}

} // namespace
} // namespace ff
