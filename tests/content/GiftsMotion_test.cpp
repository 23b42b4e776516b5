// The gifts panel and the shop of the menu scene in motion, played by taps:
// the roulette's prize is the one its stop draws, shown once the wheel rests
// on it; the hints show for the first three spins; the top bar's counter
// ends on the stored balance after a chest, a spin and a purchase.
#include "GameFixture.hpp"

#include <ostream>
#include <set>
#include <string>

#include "menu/giftsController.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/WheelSpin.hpp"

namespace ff {
namespace {

class GiftsMotion : public testing::GameFixture {
protected:
    giftsController& Gifts() { return *engine.FindPath("//panelGifts")->GetComponent<giftsController>(); }
    WheelSpin& Wheel() { return *engine.FindPath("//roulette")->GetComponent<WheelSpin>(); }
    bool Active(const std::string& path) { return engine.FindPath(path)->activeInHierarchy(); }
    std::string Counter() { return engine.FindPath("//userCoins")->GetComponent<Label>()->text; }
    std::string Coins() { return "x" + std::to_string(prefs.GetInt("COINS")); }

    /// What a seeded spin gives: the sector, the coins, the prize's text.
    struct Outcome {
        int sector = -1;
        int coins = 0;
        std::string text;
        bool chestReadied = false; // "NEXT_CHEST" set to the instant of the stop
        int colours = 0;
        friend bool operator==(const Outcome&, const Outcome&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
            return out << "sector " << o.sector << ", " << o.coins << " coins, \"" << o.text << "\", chest readied "
                       << o.chestReadied << ", " << o.colours << " colours";
        }
    };
    /// Opens the gifts, spins by a tap, stops by a tap `stopAfter` seconds
    /// later, with `seed`; with `landing` off the wheel stops where it is.
    Outcome Spin(unsigned seed, double stopAfter, bool landing) {
        prefs.SetInt("GAMES_DONE", 5);
        prefs.SetString("NEXT_CHEST", "2026-12-23 20:00:00");
        engine.random().Seed(seed);
        Start("menu");
        Wheel().SetEnabled(landing);
        EXPECT_TRUE(Tap("//ShowPanelGifts"));
        EXPECT_TRUE(Tap("//spinRoulette"));
        Wait(stopAfter);
        EXPECT_TRUE(Tap("//roulette"));
        const std::string stoppedAt = date_time_text::Format(engine.time().UtcNow());
        Outcome o;
        o.sector = Gifts().rndArrow;
        o.coins = prefs.GetInt("COINS");
        if (landing) {
            EXPECT_TRUE(Gifts().rouletteLanding());
            EXPECT_FALSE(Active("//panelLootDetail")) << "the prize waits for the wheel";
            const double rested = RunUntil([&] { return !Gifts().rouletteLanding(); }, 4.0);
            EXPECT_GE(rested, 2.0);
            EXPECT_LE(rested, 3.0);
            EXPECT_EQ(Wheel().SectorUnderPointer(), o.sector) << "the wheel rests on the prize";
        }
        EXPECT_TRUE(Active("//panelLootDetail"));
        o.text = engine.FindPath("//lootDetailDesc")->GetComponent<Label>()->text;
        o.chestReadied = prefs.GetString("NEXT_CHEST") == stoppedAt;
        for (int k = 0; k < 14; ++k) o.colours += prefs.GetInt("BOARD_COLOR_" + std::to_string(k));
        return o;
    }
};

TEST_F(GiftsMotion, TheWheelLandsOnThePrizeTheStopDrawsForEverySeed) {
    std::set<int> sectors;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        for (const double stopAfter : {0.5, 1.3}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", stopped after " + std::to_string(stopAfter) + " s");
            prefs.ClearAll();
            const Outcome still = Spin(seed, stopAfter, false);
            prefs.ClearAll();
            const Outcome landed = Spin(seed, stopAfter, true);
            EXPECT_EQ(landed, still);
            sectors.insert(still.sector);
        }
    }
    EXPECT_GE(sectors.size(), 4u) << "the seeds cover prizes of several kinds";
}

TEST_F(GiftsMotion, TheHintsShowForTheFirstThreeSpinsOnly) {
    prefs.SetString("NEXT_CHEST", "2026-12-23 20:00:00");
    Start("menu");
    ASSERT_TRUE(Tap("//ShowPanelGifts"));
    for (int spin = 1; spin <= 4; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        const bool hinted = spin <= 3;
        prefs.SetInt("GAMES_DONE", 5);
        Gifts().RefreshRouletteStatus();
        EXPECT_EQ(Active("//tapToSpinRoulette"), hinted);
        ASSERT_TRUE(Tap("//roulette"));
        EXPECT_FALSE(Active("//tapToSpinRoulette"));
        EXPECT_EQ(Active("//tapToStopRoulette"), hinted);
        Wait(0.5);
        ASSERT_TRUE(Tap("//roulette"));
        EXPECT_FALSE(Active("//tapToStopRoulette"));
        RunUntil([&] { return Active("//panelLootDetail"); }, 4.0);
        ASSERT_TRUE(Tap("//HideLootDetail"));
    }
    EXPECT_EQ(prefs.GetInt("HINT_SPIN"), 3);
    EXPECT_EQ(prefs.GetInt("HINT_STOP"), 3);
    // A later showing of the panel brings them back no more.
    prefs.SetInt("GAMES_DONE", 5);
    ASSERT_TRUE(Tap("//panelGifts/close"));
    ASSERT_TRUE(Tap("//ShowPanelGifts"));
    EXPECT_FALSE(Active("//tapToSpinRoulette"));
}

TEST_F(GiftsMotion, TheTopBarEndsOnTheStoredBalanceAfterAChestASpinAndAPurchase) {
    prefs.SetInt("COINS", 90);
    prefs.SetInt("GAMES_DONE", 5);
    Start("menu");
    ASSERT_EQ(Counter(), "x90");

    // The chest: paid at once, counted in once its coins have flown.
    ASSERT_TRUE(Tap("//ShowPanelGifts"));
    ASSERT_TRUE(Tap("//panelGifts/chest"));
    const int afterChest = prefs.GetInt("COINS");
    ASSERT_GE(afterChest, 110);
    EXPECT_EQ(Counter(), "x90") << "the coins are still on their way";
    RunUntil([&] { return Counter() != "x90"; }, 3.0);
    const std::string counting = Counter();
    EXPECT_NE(counting, Coins()) << "it counts up rather than jumping";
    Wait(1.0);
    EXPECT_EQ(Counter(), Coins());
    ASSERT_TRUE(Tap("//HideLootDetail"));

    // A spin of coins: counted in after the wheel rests and the coins fly.
    ASSERT_TRUE(Tap("//roulette"));
    Wait(0.7);
    ASSERT_TRUE(Tap("//roulette"));
    RunUntil([&] { return Active("//panelLootDetail"); }, 4.0);
    Wait(2.0);
    EXPECT_EQ(Counter(), Coins());
    ASSERT_TRUE(Tap("//HideLootDetail"));
    ASSERT_TRUE(Tap("//panelGifts/close"));

    // A purchase counts down.
    const int before = prefs.GetInt("COINS");
    ASSERT_TRUE(Tap("//SetGamePlayers_1"));
    ASSERT_TRUE(Tap("//ChangeBoard_+1"));
    ASSERT_TRUE(Tap("//BuyBoard"));
    ASSERT_EQ(prefs.GetInt("COINS"), before - 100);
    Wait(0.3);
    const int shown = std::stoi(Counter().substr(1));
    EXPECT_LT(shown, before);
    EXPECT_GT(shown, before - 100);
    EXPECT_TRUE(Active("//BoardOpenLock")) << "the lock opens and fades";
    Wait(0.5);
    EXPECT_EQ(Counter(), Coins());
    EXPECT_FALSE(Active("//BoardOpenLock"));
    // And stays right at the counter's next rounds.
    Wait(3.0);
    EXPECT_EQ(Counter(), Coins());
}

} // namespace
} // namespace ff
