// The menu's motion, in seconds: the wheel slowing to its sector with clicks
// that come further apart, the coin counter's count and hold, coins flying
// into it, the chest's opening and a purchase's pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "presentation/ChestOpening.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlight.hpp"
#include "presentation/Unlocking.hpp"
#include "presentation/WheelSpin.hpp"

namespace ff {
namespace {

// Plays the menu's animations on a simulated clock and checks where they are midway and where they
// end. The fixture makes plain rectangles, the tests attach one animated component, start it and
// tick the engine. Durations are read from the components themselves, so retuning one seldom
// breaks a test. Completion callbacks add to counters, which shows that they run once and not
// again at rest.
constexpr double kFrame = 1.0 / 60.0;

class MenuMotion : public ::testing::Test {
protected:
    void Run(double seconds, double frame = kFrame) {
        // Rounds to a whole number of frames, so a duration that is not a multiple of the frame
        // can end up to half a frame early or late. Tests that need an animation finished add a
        // spare frame.
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5); ++i) engine.Tick(frame);
    }
    /// A UI rectangle of `size` at `topLeft` in `parent` (or the screen).
    Object* Rect(const std::string& name, glm::vec2 topLeft, glm::vec2 size, Object* parent = nullptr) {
        Object* o = engine.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
        return o;
    }
    WheelSpin& Wheel() {
        Object* o = Rect("wheel", {0.0f, 0.0f}, {500.0f, 500.0f});
        return *o->AddComponent<WheelSpin>();
    }

    Engine engine;
};

// Tries 5 speeds, 4 starting angles and 8 sectors. With 45 degrees to a sector, the middles lie on
// multiples of 45.
TEST_F(MenuMotion, TheWheelRestsOnTheSectorAskedFromAnyAngleAndSpeed) {
    WheelSpin& wheel = Wheel();
    for (const double speed : {0.0, 120.0, 540.0, 599.0, 900.0})
        for (const double from : {0.0, 10.0, 200.0, 359.0})
            for (int sector = 0; sector < 8; ++sector) {
                SCOPED_TRACE(std::to_string(speed) + " deg/s from " + std::to_string(from) + " to sector " + std::to_string(sector));
                const WheelSpin::Slowdown plan = wheel.Plan(from, speed, sector);
                EXPECT_GT(plan.distance, 0.0);
                EXPECT_GE(plan.power, 1.5) << "it is seen to slow";
                // The sum can exceed a full turn: from 359 any forward move to a sector's middle
                // ends at 360 or more, so SectorAt has to wrap the angle.
                EXPECT_EQ(WheelSpin::SectorAt(from + plan.distance, 8), sector);
                // In the middle of its sector, not on an edge.
                EXPECT_NEAR(std::fmod(from + plan.distance, 45.0), 0.0, 1e-6);
                // Power times distance over time is the speed at which the slowdown begins: 720
                // degrees at power 2 over 2.5 s starts at 576 degrees a second. Slower wheels are
                // not held to this match; they need only move forward, slow visibly and land
                // correctly.
                if (speed >= 540.0) {
                    EXPECT_NEAR(plan.power * plan.distance / wheel.slowSeconds, speed, 1e-6) << "no jump in speed at the stop";
                }
            }
}

TEST_F(MenuMotion, TheWheelSlowsForItsSecondsWithClicksFurtherApartThenStopsOnce) {
    WheelSpin& wheel = Wheel();
    ASSERT_GE(wheel.slowSeconds, 2.0f);
    ASSERT_LE(wheel.slowSeconds, 3.0f);
    std::vector<double> clicks;
    double now = 0.0;
    int landed = 0;
    // The clock advances after the tick, so a click is stamped with the start of its frame. The
    // shift is the same for each click and leaves the gaps unchanged.
    wheel.onSectorPassed = [&] { clicks.push_back(now); };
    // The same 100 degrees are given to Plan further down, so that it reproduces the turn made
    // here.
    wheel.gameObject()->localRotation = glm::angleAxis(glm::radians(100.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    wheel.Land(5, 570.0, [&] { ++landed; });
    // Fine frames, so that the clicks' times are read to within 1/600 s.
    constexpr double kFine = 1.0 / 600.0;
    double restedAt = -1.0;
    while (now < 4.0) {
        engine.Tick(kFine);
        now += kFine;
        // Only the first frame at rest is kept; the loop goes on to 4 s to catch a second landing
        // or late clicks.
        if (restedAt < 0.0 && !wheel.landing()) restedAt = now;
    }
    EXPECT_NEAR(restedAt, wheel.slowSeconds, 2 * kFine);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(wheel.SectorUnderPointer(), 5);
    // One click per sector edge passed: the turn's length in sectors, give or take the partial ones.
    const double turned = wheel.Plan(100.0, 570.0, 5).distance;
    EXPECT_EQ(static_cast<int>(clicks.size()), wheel.edgesPassed());
    // A turn of 800 degrees, for example, is 17.8 sectors and crosses 17 or 18 edges depending on
    // where it begins.
    EXPECT_NEAR(static_cast<double>(clicks.size()), turned / 45.0, 1.0);
    // Stops here if there are too few clicks, because the checks below index the first and last
    // pairs.
    ASSERT_GE(clicks.size(), 6u);
    // Two gaps need three clicks, hence the start at 2. The two-frame allowance covers click times
    // being known only to the frame.
    for (std::size_t i = 2; i < clicks.size(); ++i)
        EXPECT_GT(clicks[i] - clicks[i - 1], clicks[i - 1] - clicks[i - 2] - 2 * kFine) << "click " << i;
    EXPECT_GT(clicks.back() - clicks[clicks.size() - 2], 3.0 * (clicks[1] - clicks[0])) << "the last clicks come slowly";
    // At rest it stays.
    const glm::quat rest = wheel.gameObject()->localRotation;
    Run(1.0);
    EXPECT_EQ(wheel.gameObject()->localRotation, rest);
    EXPECT_EQ(landed, 1);
}

TEST_F(MenuMotion, TheCounterCountsToEachAmountAndEndsOnItExactly) {
    Object* o = Rect("counter", {0.0f, 0.0f}, {300.0f, 100.0f});
    Label& label = *o->AddComponent<Label>();
    CoinCounter& counter = *o->AddComponent<CoinCounter>();
    counter.Show(40);
    EXPECT_EQ(label.text, "x40");
    // Each amount is counted from the one before, beginning at 40: up, down, no change, a long way
    // up, then down to zero.
    const struct {
        int to;
    } steps[] = {{70}, {50}, {50}, {12345}, {0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        const int from = counter.shown();
        counter.CountTo(step.to);
        Run(counter.countSeconds * 0.5);
        if (from != step.to) {
            // Halfway it shows a number between, moving the right way.
            EXPECT_NE(counter.shown(), from);
            EXPECT_NE(counter.shown(), step.to);
            // Both comparisons must agree: going from 70 to 50, the number shown is below 70 just
            // as the target is.
            EXPECT_EQ(counter.shown() > from, step.to > from);
        }
        // The spare frame covers the rounding of the two halves, which together may fall short of
        // the full count.
        Run(counter.countSeconds * 0.5 + kFrame);
        EXPECT_EQ(label.text, "x" + std::to_string(step.to));
        EXPECT_FALSE(counter.counting());
    }
    // Told a new amount halfway, it counts on from where it stands, without a jump back.
    counter.CountTo(100);
    // Long enough to have left 0 but short of the full count, so the second CountTo arrives in
    // mid-count.
    Run(0.3);
    const int halfway = counter.shown();
    counter.CountTo(200);
    Run(kFrame);
    EXPECT_GE(counter.shown(), halfway);
    Run(counter.countSeconds);
    EXPECT_EQ(label.text, "x200");
}

TEST_F(MenuMotion, AHeldCounterWaitsForItsCoinsButNeverPastItsLimit) {
    Object* o = Rect("counter", {0.0f, 0.0f}, {300.0f, 100.0f});
    Label& label = *o->AddComponent<Label>();
    CoinCounter& counter = *o->AddComponent<CoinCounter>();
    counter.Show(10);
    counter.Hold();
    counter.CountTo(35);
    Run(1.0);
    EXPECT_EQ(label.text, "x10") << "held";
    // The amount given during the hold is remembered: the count to 35 begins now without another
    // CountTo.
    counter.Release();
    Run(counter.countSeconds + kFrame);
    EXPECT_EQ(label.text, "x35");

    // Coins that never come: the hold runs out and the counter shows the balance all the same.
    counter.Hold();
    counter.CountTo(60);
    Run(counter.holdLimit - 0.1);
    EXPECT_EQ(label.text, "x35");
    // Passes the limit, then allows a whole count. Nobody calls Release this time, so the hold has
    // to end by itself.
    Run(0.1 + counter.countSeconds + kFrame);
    EXPECT_EQ(label.text, "x60");
    EXPECT_FALSE(counter.held());
}

TEST_F(MenuMotion, CoinsFlyFromWhereTheyWereWonAndTheFirstToLandCallsOnce) {
    Object* layer = Rect("layer", {0.0f, 0.0f}, {1920.0f, 1080.0f});
    CoinFlight& flight = *layer->AddComponent<CoinFlight>();
    for (int k = 0; k < 8; ++k) {
        Object* coin = Rect("coin" + std::to_string(k), {0.0f, 0.0f}, {72.0f, 72.0f}, layer);
        flight.coins.emplace_back(coin->AddComponent<Image>());
        coin->SetActive(false);
    }
    Object* chest = Rect("chest", {1000.0f, 700.0f}, {200.0f, 200.0f});
    Object* counter = Rect("counter", {20.0f, 20.0f}, {300.0f, 100.0f});
    int arrivals = 0, second = 0;
    double firstAt = -1.0, t = 0.0;
    // A flight takes up to six coins, so this one leaves two of the eight for the next. The
    // callback reads t before it is advanced, which puts firstAt up to a frame early.
    flight.Fly(*chest, *counter, [&] { ++arrivals; firstAt = t; });
    flight.Fly(*chest, *counter, [&] { ++second; }); // the pool's last two coins
    EXPECT_EQ(flight.flying(), 8);
    // A coin in the air lies between the chest and the counter.
    while (t < 0.3) {
        engine.Tick(kFrame);
        t += kFrame;
    }
    const Image& first = *flight.coins[0];
    ASSERT_TRUE(first.gameObject()->activeSelf());
    const glm::vec2 at = first.gameObject()->GetComponent<RectTransform>()->anchoredPosition;
    // 1100 is the middle of the chest (1000 + 200 / 2) and 20 is the counter's left edge.
    EXPECT_LT(at.x, 1100.0f);
    EXPECT_GT(at.x, 20.0f);
    // FlightLength is waited out in full, not just flightSeconds, so that the last coins have
    // landed and the pool is free again.
    while (t < flight.FlightLength() + 0.1) {
        engine.Tick(kFrame);
        t += kFrame;
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(firstAt, flight.flightSeconds, 2 * kFrame);
    EXPECT_EQ(flight.flying(), 0);
    for (const Ref<Image>& coin : flight.coins) EXPECT_FALSE(coin->gameObject()->activeSelf());
    // With every coin busy, a flight's arrival comes at once.
    int none = 0;
    // Two flights use up the pool, six coins and then two. The third finds none, and its callback
    // runs inside Fly, before any tick; otherwise whoever waits for the arrival would wait
    // forever.
    for (int k = 0; k < 2; ++k) flight.Fly(*chest, *counter);
    flight.Fly(*chest, *counter, [&] { ++none; });
    EXPECT_EQ(none, 1);
}

TEST_F(MenuMotion, TheChestOpensItsLidShowsItsCoinsAndCallsWithinASecond) {
    Object* over = Rect("chestOpening", {100.0f, 100.0f}, {310.0f, 310.0f});
    auto& opening = *over->AddComponent<ChestOpening>();
    Object* lid = Rect("lid", {0.0f, 0.0f}, {310.0f, 310.0f}, over);
    opening.lid = lid;
    Object* still = Rect("still", {100.0f, 100.0f}, {310.0f, 310.0f});
    opening.still = still;
    for (int k = 0; k < 6; ++k) opening.coins.emplace_back(Rect("coin" + std::to_string(k), {}, {58.0f, 58.0f}, over)->AddComponent<Image>());
    // Hidden until wanted: Play itself has to show the opening chest and hide the still one.
    over->SetActive(false);
    ASSERT_GE(opening.length, 0.6f);
    ASSERT_LE(opening.length, 1.0f);

    int opened = 0;
    opening.Play([&] { ++opened; });
    EXPECT_TRUE(over->activeSelf());
    EXPECT_FALSE(still->activeSelf()) << "the still chest makes way for the opening one";
    Run(opening.lidSeconds);
    // The lid has swung up and grown; some coins are out.
    const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(lid->localRotation.w))));
    // The w of a rotation is the cosine of half its angle, so 0.5 would mean 120 degrees. Capping
    // it at 1 keeps rounding from pushing acos out of its range.
    EXPECT_NEAR(turned, opening.lidDegrees, 3.0f);
    EXPECT_GT(lid->GetComponent<RectTransform>()->sizeDelta.x, 0.0f);
    int out = 0;
    for (const Ref<Image>& coin : opening.coins) out += coin->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_GT(out, 0);
    EXPECT_EQ(opened, 0);
    Run(opening.length - opening.lidSeconds + kFrame);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(over->activeSelf());
    EXPECT_TRUE(still->activeSelf());
    // Ready for the next opening exactly as laid out.
    EXPECT_EQ(lid->localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Compared exactly, so that repeated openings cannot let the lid drift from its place.
    EXPECT_EQ(lid->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0.0f));
    Run(1.0);
    EXPECT_EQ(opened, 1);
}

TEST_F(MenuMotion, APurchasePulsesTheItemOnceAndFadesTheOpenLock) {
    Object* panel = Rect("panel", {0.0f, 0.0f}, {1920.0f, 1080.0f});
    Object* swatch = Rect("swatch", {270.0f, 232.0f}, {300.0f, 130.0f}, panel);
    auto& unlock = *swatch->AddComponent<Unlocking>();
    unlock.pulse = {swatch};
    Object* lock = Rect("openLock", {370.0f, 247.0f}, {100.0f, 100.0f}, panel);
    unlock.openLock = lock->AddComponent<Image>();
    lock->SetActive(false);
    auto* rect = swatch->GetComponent<RectTransform>();
    // Positions are top-left corners, so the middle is half a size further on: 270 + 150 = 420
    // across.
    const glm::vec2 centre = rect->anchoredPosition + rect->sizeDelta * 0.5f;

    EXPECT_NEAR(unlock.PulseAt(unlock.pulseSeconds * 0.5), 1.15, 1e-6);
    EXPECT_DOUBLE_EQ(unlock.PulseAt(0.0), 1.0);
    EXPECT_DOUBLE_EQ(unlock.PulseAt(unlock.pulseSeconds), 1.0);
    unlock.Play();
    EXPECT_TRUE(lock->activeSelf());
    Run(unlock.pulseSeconds * 0.5);
    EXPECT_NEAR(rect->sizeDelta.x / 300.0f, 1.15f, 0.01f);
    // At 1.15 the width is 345, so the left edge has to move from 270 to 247.5 to keep the middle
    // at 420. Growing the size alone would push the swatch to the right.
    EXPECT_NEAR((rect->anchoredPosition + rect->sizeDelta * 0.5f).x, centre.x, 0.01f) << "it swells about its middle";
    const float halfway = unlock.openLock->color.a;
    EXPECT_LT(halfway, 1.0f);
    EXPECT_GT(halfway, 0.0f);
    // Together with the half pulse already run, this outlasts both the pulse and the lock's fade.
    Run(unlock.fadeSeconds);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(300.0f, 130.0f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(270.0f, 232.0f));
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_FALSE(unlock.playing());
}

} // namespace
} // namespace ff
