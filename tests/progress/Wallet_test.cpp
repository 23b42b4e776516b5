// The wallet: gains and purchases as single saturating transactions, and the
// change signal that every coin counter hangs on.
#include "progress/Wallet.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "GameFixture.hpp"

namespace ff {
namespace {

// Tests set and read the balance through the COINS and HISTORY_COINS preferences, so they check
// what was stored as well as what the calls return.
class WalletTest : public ::testing::Test, protected testing::GameSession {};

TEST_F(WalletTest, GainsAndPurchasesMoveTheBalanceInOneWriteAndSaturate) {
    prefs.SetInt("COINS", 10);
    prefs.SetInt("HISTORY_COINS", 50);
    Wallet::Earn(5, {PreferenceWrite::SetText("NEXT_CHEST", "later")});
    EXPECT_EQ(prefs.GetInt("COINS"), 15);
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 55) << "a gain counts towards the all-time total";
    EXPECT_EQ(prefs.GetString("NEXT_CHEST"), "later") << "what the gain changes goes with it";

    // One coin short, 16 against 15: the refusal must also drop the write passed with it, so
    // BOARD_1 stays 0.
    EXPECT_FALSE(Wallet::Spend(16, {PreferenceWrite::SetInt("BOARD_1", 1)}));
    EXPECT_EQ(prefs.GetInt("COINS"), 15);
    EXPECT_EQ(prefs.GetInt("BOARD_1"), 0) << "no item without its coins";
    // A price equal to the whole balance is still affordable and leaves exactly 0.
    EXPECT_TRUE(Wallet::Spend(15, {PreferenceWrite::SetInt("BOARD_1", 1)}));
    EXPECT_EQ(prefs.GetInt("COINS"), 0);
    EXPECT_EQ(prefs.GetInt("BOARD_1"), 1);
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 55) << "spending is no earning";

    // With room for a single coin below the 32-bit maximum, the gain has to stop at that maximum
    // instead of wrapping to a negative balance.
    prefs.SetInt("COINS", std::numeric_limits<std::int32_t>::max() - 1);
    prefs.SetInt("HISTORY_COINS", -7); // hand-edited
    Wallet::Earn(kCoinTable.winCoins);
    EXPECT_EQ(prefs.GetInt("COINS"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), kCoinTable.winCoins) << "a negative base counts as 0";
    EXPECT_EQ(Wallet::Balance(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(WalletTest, SubscribersHearEveryChangeAtOnceUntilTheirSubscriptionEnds) {
    prefs.SetInt("COINS", 30);
    std::vector<std::int32_t> heardByA, heardByB;
    // Declared before the first callback because that lambda captures it by reference; it gets its
    // real subscription only afterwards.
    Wallet::Subscription b;
    Wallet::Subscription a = Wallet::Subscribe([&](std::int32_t balance) {
        heardByA.push_back(balance);
        b.Reset(); // a counter's screen going away while the signal runs
    });
    b = Wallet::Subscribe([&](std::int32_t balance) { heardByB.push_back(balance); });

    // 30 + 2 = 32 reaches the first subscriber, whose callback ends the second subscription
    // mid-signal, so the second must be skipped in that same round.
    Wallet::Earn(2);
    EXPECT_EQ(heardByA, std::vector<std::int32_t>{32});
    EXPECT_TRUE(heardByB.empty()) << "ended before its turn came";
    EXPECT_FALSE(Wallet::Spend(100, {}));
    EXPECT_EQ(heardByA.size(), 1u) << "a refused purchase changes nothing to hear of";
    {
        // Moving hands the registration over: the callback hears 32 - 20 = 12 through the new
        // owner, and the end of this block unsubscribes it.
        Wallet::Subscription moved = std::move(a);
        EXPECT_TRUE(Wallet::Spend(20, {}));
        EXPECT_EQ(heardByA, (std::vector<std::int32_t>{32, 12}));
    }
    Wallet::Earn(1);
    EXPECT_EQ(heardByA.size(), 2u) << "a destroyed subscription hears nothing more";
}

} // namespace
} // namespace ff
