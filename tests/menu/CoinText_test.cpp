// Coin labels: what they read when shown, and which of them a new balance reaches.
#include "menu/CoinText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/Core.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Label.hpp"
#include "progress/GPGSIds.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

// Checks when coin labels take a new number and how the total of earned coins is reported. Every
// test uses one small scene, registered by the fixture and built by Load, with labels that are
// shown, hidden themselves or inside a closed panel. A label gets its number either from the
// stored COINS when it is shown or from a call to UpdateCoin, and the tests change the two
// separately to tell them apart. The leaderboard test holds back the results of its reports and
// completes them by hand.
constexpr const char* kScene = "coinTextTest.labels";

class CoinTextTest : public ::testing::Test {
protected:
    CoinTextTest() {
        SetPrefs(engine, &prefs);
        // Registering only hands over the builder; the objects appear when Load asks for the
        // scene. The preferences are set first, so labels find this store from the start.
        engine.RegisterScene(kScene, [](Engine& e) {
            // The object is returned so that the caller can switch it off. Prefix and suffix are
            // set after the component is added, so they can only show in text written later.
            const auto label = [&](const char* name, Object* parent, const char* prefix, const char* suffix) {
                Object* o = e.CreateObject(name, parent);
                o->AddComponent<Label>();
                auto* coins = o->AddComponent<CoinText>();
                coins->prefix = prefix;
                coins->suffix = suffix;
                return o;
            };
            label("counter", nullptr, "x", "");
            label("wallet", nullptr, "", " coins");
            label("hidden", nullptr, "x", "")->SetActive(false);
            Object* closedPanel = e.CreateObject("closedPanel");
            label("inClosedPanel", closedPanel, "x", "");
            // The label inside stays active itself and is hidden only through its parent, unlike
            // "hidden", which is switched off directly.
            closedPanel->SetActive(false);
            // A coin label with no text to write into.
            e.CreateObject("bare")->AddComponent<CoinText>();
        });
    }

    // The name must belong to an object with a Label, as neither lookup is checked; "bare" would
    // not do. Inactive and nested objects are found too.
    std::string Text(const char* name) {
        Object* o = engine.FindPath(std::string("//") + name);
        return o->GetComponent<Label>()->text;
    }
    void Load() {
        engine.LoadScene(kScene);
        engine.Tick(1.0 / 60.0);
    }

    // Declared before the engine, which is given its address, so the store is destroyed after it.
    MemoryPreferenceStore prefs;
    Engine engine;
};

TEST_F(CoinTextTest, AShownLabelReadsTheStoredBalance) {
    Load();
    EXPECT_EQ(Text("counter"), "x0") << "no balance yet reads as 0";
    EXPECT_EQ(Text("wallet"), "0 coins");
    prefs.SetInt("COINS", 35);
    Object* hidden = engine.FindPath("//hidden");
    EXPECT_EQ(Text("hidden"), "");
    // No frame runs before the next check, so the label has to read the store while it is being
    // activated.
    hidden->SetActive(true);
    EXPECT_EQ(Text("hidden"), "x35");
}

TEST_F(CoinTextTest, ANewBalanceReachesOnlyTheLabelsOnScreen) {
    Object* kept = engine.CreateObject("kept");
    // This label is made before the scene is loaded and would not outlive the load without this
    // call.
    engine.DontDestroyOnLoad(kept);
    kept->AddComponent<Label>();
    kept->AddComponent<CoinText>()->prefix = "x";
    Load();
    prefs.SetInt("COINS", 42);
    CoinText::UpdateCoin(42);
    EXPECT_EQ(Text("counter"), "x42");
    EXPECT_EQ(Text("wallet"), "42 coins");
    EXPECT_EQ(Text("kept"), "x42") << "a label kept across loads is on screen too";
    EXPECT_EQ(Text("hidden"), "");
    EXPECT_EQ(Text("inClosedPanel"), "");

    CoinText* disabled = engine.FindPath("//wallet")->GetComponent<CoinText>();
    disabled->SetEnabled(false);
    // The store still holds 42, so "x7" on the counter proves that the number passed in is
    // written, not the stored one.
    CoinText::UpdateCoin(7);
    EXPECT_EQ(Text("wallet"), "42 coins") << "a disabled label is not shown as a coin label";
    EXPECT_EQ(Text("counter"), "x7");

    // Stored without a call to UpdateCoin, whose last number was 7, so 50 can only come from the
    // store.
    prefs.SetInt("COINS", 50);
    engine.FindPath("//closedPanel")->SetActive(true);
    EXPECT_EQ(Text("inClosedPanel"), "x50") << "shown later, it reads the store";
}

// --- the coins leaderboard -----------------------------------------------------------

/// Keeps every report; the caller completes them.
class PendingServices final : public GameServices {
public:
    bool IsSignedIn() const override { return signedIn; }
    void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) override {
        // The three lists grow together, so one index gives the board, score and callback of the
        // same report.
        boards.push_back(leaderboard);
        scores.push_back(score);
        pending.push_back(std::move(done));
    }
    bool signedIn = true;
    std::vector<std::string> boards;
    std::vector<std::int64_t> scores;
    std::vector<std::function<void(bool)>> pending;
};

TEST_F(CoinTextTest, TheTotalEarnedIsReportedWhenSignedInAndItsResultLogged) {
    PendingServices services;
    SetGameServices(engine, &services);
    prefs.SetInt("COINS", 3);
    // The balance and the total differ on purpose, so the reported score shows which was used.
    prefs.SetInt("HISTORY_COINS", 250);

    services.signedIn = false;
    Core::UpdateTotalCoins();
    EXPECT_TRUE(services.boards.empty()) << "nobody signed in, nothing reported";

    services.signedIn = true;
    Core::UpdateTotalCoins();
    // A second report goes out while the first is still waiting, which leaves one callback to
    // succeed and one to fail.
    Core::UpdateTotalCoins();
    ASSERT_EQ(services.pending.size(), 2u);
    EXPECT_EQ(services.boards[0], GPGSIds::leaderboard_total_earned_coins);
    EXPECT_EQ(services.scores[0], 250) << "every coin ever earned, not the balance";
    EXPECT_TRUE(engine.log().Lines().empty()) << "the line waits for the result";
    services.pending[0](true);
    services.pending[1](false);
    ASSERT_EQ(engine.log().Lines().size(), 2u);
    EXPECT_EQ(engine.log().Lines()[0], "(Total earned coins) Leaderboard update success: True");
    EXPECT_EQ(engine.log().Lines()[1], "(Total earned coins) Leaderboard update success: False");
    // The services are local to this test and are destroyed before the fixture's engine, so the
    // engine must let go of them here.
    SetGameServices(engine, nullptr);
}

} // namespace
} // namespace ff
