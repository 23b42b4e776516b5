// Booting the game: the menu, or a scene named on the command line.
#include "App.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/host/DemoHost.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/store/StoreFaults.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

TEST(BootGame, StraightToTheTableWithoutAPlayerCountPlaysOnePlayer) {
    struct Case {
        const char* scene;
        int storedPlayers; // 0: never stored
        int expectedPlayers;
    };
    const Case cases[] = {{"room1", 0, 1}, {"room1", 2, 2}, {"room1", 1, 1}, {"", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scene '") + c.scene + "', stored " + std::to_string(c.storedPlayers));
        MemoryPreferenceStore store;
        if (c.storedPlayers) store.SetInt("PLAYERS", c.storedPlayers);
        Engine engine;
        SetPrefs(engine, &store);
        ConfigureHeadless(engine);
        std::vector<std::string> built;
        engine.onSceneBuilt = [&built](Engine&, const std::string& name) { built.push_back(name); };
        BootGame(engine, c.scene);
        engine.Tick(1.0 / 60);
        EXPECT_EQ(engine.activeSceneName(), *c.scene ? c.scene : "menu");
        EXPECT_EQ(built, std::vector<std::string>{engine.activeSceneName()}) << "one scene built: the boot step adds no load";
        EXPECT_EQ(store.GetInt("PLAYERS"), c.expectedPlayers);
    }
}

std::map<std::string, std::string> Stored(const PreferenceStore& store) {
    std::map<std::string, std::string> stored;
    for (const auto& e : store.Entries()) stored[e.key] = e.isText ? e.textValue : std::to_string(e.intValue);
    return stored;
}

// The demo host's "CleanPackageData", confirmed, gives the first start back:
// the menu opens on a store with no key and writes exactly its first-start
// defaults, in the file as in the game.
TEST(SeedAtLaunch, EachLaunchDrawsItsOwnChanceAndAGivenSeedReplaysExactly) {
    // What a launch draws first: the computer's secret card, then the toss's spins.
    const auto firstDraws = [](Engine& engine) {
        std::vector<int> draws;
        for (int k = 0; k < 6; ++k) draws.push_back(engine.random().RangeInt(1, 24));
        return draws;
    };
    Engine unseeded;
    const std::vector<int> everyLaunchBefore = firstDraws(unseeded);

    // Four launches from the system's entropy: not all the same as a launch
    // that never seeds (the same draws on every start), nor as each other.
    std::vector<std::vector<int>> launches;
    for (int k = 0; k < 4; ++k) {
        Engine engine;
        SeedAtLaunch(engine, std::nullopt);
        launches.push_back(firstDraws(engine));
    }
    int sameAsUnseeded = 0;
    for (const auto& draws : launches) sameAsUnseeded += draws == everyLaunchBefore ? 1 : 0;
    EXPECT_LT(sameAsUnseeded, 2);
    EXPECT_FALSE(launches[0] == launches[1] && launches[1] == launches[2] && launches[2] == launches[3]);

    // --seed 7 replays what the driver's `seed 7` gives.
    Engine seeded;
    EXPECT_EQ(SeedAtLaunch(seeded, 7u), 7u);
    Engine driven;
    driven.random().Seed(7u);
    EXPECT_EQ(firstDraws(seeded), firstDraws(driven));
}

TEST(ClearingTheData, BringsBackTheFirstStartInTheFile) {
    constexpr long long kNow = 1798020000; // 2026-12-23 10:00:00 UTC
    testing::TempDir dir;
    const auto file = dir.path() / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        for (const auto& [key, value] : std::map<std::string, int>{
                 {"COINS", 57}, {"HISTORY_COINS", 80}, {"BOARD", 1}, {"BOARD_1", 1}, {"BOARD_COLOR_5", 1}, {"P1C", 5},
                 {"GAMES_DONE", 3}, {"GAMES_WON", 9}, {"RATESCORE", 5}, {"MUSIC", 0}, {"SFX", 0}, {"PLAYERS", 2}})
            earlier.SetInt(key, value);
        earlier.SetString("LANGUAGE", "FR");
        earlier.SetString("INSTALLDATE", "2026-01-01 00:00:00");
        earlier.SetString("NEXT_CHEST", "2026-01-02 00:00:00");
    }
    FilePreferenceStore store(file);
    Engine engine;
    SetPrefs(engine, &store);
    ConfigureHeadless(engine);
    engine.SetUtcAtStart(kNow);
    engine.device().SetSystemLanguage("German");
    const auto host = MakeHost("demo", engine);
    SetHostActivity(engine, host.get());
    BootGame(engine, "room1");
    engine.Tick(1.0 / 60);

    HostOf(engine).Call("CleanPackageData");
    Object* confirm = engine.Find(DemoHost::kConfirmObject);
    ASSERT_NE(confirm, nullptr);
    confirm->FindChild("Yes")->GetComponent<Button>()->Click();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "menu");

    std::map<std::string, std::string> expected{
        {"COINS", "0"}, {"P1C", "0"}, {"P2C", "1"}, {"BOARD", "0"}, {"BOARD_0", "1"}, {"HISTORY_COINS", "0"},
        {"INSTALLDATE", date_time_text::Format(kNow)}, {"LANGUAGE", "DE"}, {"MUSIC", "1"}, {"SFX", "1"}, {"WHOSTARTS", "0"},
    };
    for (int n = 0; n < 14; ++n) expected["BOARD_COLOR_" + std::to_string(n)] = n <= 1 ? "1" : "0";
    EXPECT_EQ(Stored(store), expected);
    SetHostActivity(engine, nullptr);
    EXPECT_EQ(Stored(FilePreferenceStore(file)), expected) << "the file holds the first start too";
}

} // namespace
} // namespace ff
