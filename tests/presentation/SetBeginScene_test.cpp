// The boot step: whatever scene the app opens on, the player lands in the
// menu, and a menu that is already there is not loaded again.
#include "presentation/SetBeginScene.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/scene/Engine.hpp"

namespace ff {
namespace {

TEST(SetBeginScene, LandsInTheMenuAndLoadsItOnlyWhenItIsNotActive) {
    const struct {
        const char* first;     // the scene the app opened on
        int menuLoadsByBoot;   // loads of "menu" the boot step adds
    } cases[] = {{"room1", 1}, {"splash", 1}, {"menu", 0}, {"Menu", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Engine engine;
        std::map<std::string, int> builds;
        for (const char* name : {"menu", "room1", "splash", "Menu"}) {
            builds[name] = 0;
            engine.RegisterScene(name, [&builds, name](Engine& e) {
                ++builds[name];
                e.CreateObject(std::string(name) + "Root");
            });
        }
        engine.LoadScene(c.first);
        const std::map<std::string, int> opened = builds;

        SetBeginScene::Initialize(engine);
        engine.Tick(1.0 / 60);
        EXPECT_EQ(engine.activeSceneName(), "menu");
        EXPECT_EQ(builds["menu"] - opened.at("menu"), c.menuLoadsByBoot);
        EXPECT_EQ(builds[c.first], opened.at(c.first)) << "the first scene is not built again";
        EXPECT_NE(engine.Find("menuRoot"), nullptr);
    }
}

} // namespace
} // namespace ff
