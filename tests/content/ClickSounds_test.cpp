// Every button of both scenes sounds once when clicked: the game's click, or
// the button's own sound (a purchase, an answer) instead of it, never both.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"

namespace ff {
namespace {

class ClickSoundsTest : public testing::GameFixture {
protected:
    /// The scene's buttons, in hierarchy order, after it has settled.
    std::vector<Ref<Object>> Fresh(const std::string& scene, double settle) {
        Start(scene);
        Wait(settle);
        std::vector<Ref<Object>> buttons;
        engine.ForEachObject([&](Object& o) {
            if (o.GetComponent<Button>()) buttons.emplace_back(&o);
        });
        return buttons;
    }

    /// Clicks every button of the scene once, in hierarchy order, a frame
    /// after another (each click meets the screen the ones before it left; a
    /// click that leaves the scene starts it afresh for the next), and returns
    /// the buttons whose click did not ask for exactly one effect (one-shot
    /// sound). Turning the effects off is silent.
    std::vector<std::string> ClickEveryButton(const std::string& scene, double settle) {
        prefs.SetInt("SFX", 1);
        std::vector<Ref<Object>> buttons = Fresh(scene, settle);
        EXPECT_GT(buttons.size(), 20u);
        std::vector<std::string> wrong;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (engine.activeSceneName() != scene || !buttons[i]) {
                buttons = Fresh(scene, settle);
                if (i >= buttons.size()) break;
            }
            Object* o = buttons[i].get();
            const std::string name = o->name(); // the click may destroy it
            const auto before = engine.effectsReported();
            const std::size_t kept = engine.playedSounds().size();
            o->GetComponent<Button>()->Click();
            const std::uint64_t asked = engine.effectsReported() - before;
            const std::uint64_t expected = prefs.GetInt("SFX") == 1 ? 1 : 0;
            if (asked != expected) {
                std::string heard;
                for (std::size_t k = kept; k < engine.playedSounds().size(); ++k) heard += " " + engine.playedSounds()[k].clip;
                wrong.push_back(name + " (" + std::to_string(asked) + ":" + heard + ")");
            }
            prefs.SetInt("SFX", 1); // the effects switch is among them
            Tick();
        }
        return wrong;
    }
};

TEST_F(ClickSoundsTest, EveryButtonOfTheMenuSoundsOnce) {
    EXPECT_EQ(ClickEveryButton("menu", 1.0), std::vector<std::string>{});
}

TEST_F(ClickSoundsTest, EveryButtonOfTheMatchSoundsOnce) {
    prefs.SetInt("PLAYERS", 1);
    EXPECT_EQ(ClickEveryButton("room1", 3.0), std::vector<std::string>{});
}

TEST_F(ClickSoundsTest, NoButtonSoundsWithTheEffectsOff) {
    prefs.SetInt("SFX", 0);
    prefs.SetInt("PLAYERS", 1);
    Start("room1");
    Wait(3.0);
    const auto before = engine.effectsReported();
    for (const char* path : {"//panelJuego/newQuestion", "//panelPreguntas/ventana/hair"}) {
        Object* o = engine.FindPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Click();
    }
    EXPECT_EQ(engine.effectsReported(), before);
}

} // namespace
} // namespace ff
