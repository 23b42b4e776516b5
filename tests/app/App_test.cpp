// Booting the game: the menu, or a scene named on the command line.
#include "App.hpp"

#include <gtest/gtest.h>

#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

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
        engine.SetPrefs(&store);
        ConfigureHeadless(engine);
        BootGame(engine, c.scene);
        engine.Tick(1.0 / 60);
        EXPECT_EQ(engine.activeSceneName(), *c.scene ? c.scene : "menu");
        EXPECT_EQ(store.GetInt("PLAYERS"), c.expectedPlayers);
    }
}

} // namespace
} // namespace ff
