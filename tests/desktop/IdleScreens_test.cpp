// The game's own screens at rest, as the window sees them: once the menu and
// the table waiting for the player have settled, no frame is drawn and the
// loop sleeps until input. A tap wakes it and what it changes is drawn.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/desktop/FontSet.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace ff::desktop {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AnyPicture final : public UiPictures {
public:
    glm::ivec2 SizeOf(const Texture&) override { return {256, 320}; }
};

struct Loop {
    Loop(Engine& e, const TextStyles& styles) : engine(e), builder(styles) {}
    Engine& engine;
    UiDrawListBuilder builder;
    AnyPicture pictures;
    FrameChange change;
    double wait = 0.0;
    int draws = 0, ticks = 0;

    // A tick per frame while something may move; asleep otherwise, here until
    // the end of the run (no input comes).
    void Run(double seconds) {
        double left = seconds;
        while (left > 1e-9) {
            if (wait > left) return;
            const double dt = wait > 0.0 ? wait : kFrame;
            if (wait > 0.0) change.WokeUp();
            left -= dt;
            engine.Tick(dt);
            ++ticks;
            const UiDrawList& ui = builder.Build(engine, engine.screenSize, {}, pictures);
            const SceneView scene = CaptureScene(engine, glm::ivec2(engine.screenSize));
            const bool drew = change.Differs(ui, scene);
            if (drew) {
                change.MarkShown(ui, scene);
                ++draws;
            }
            wait = change.SecondsToWait(engine, drew);
        }
    }
};

TEST(IdleScreens, TheMenuAndTheWaitingTableDrawNothingOnceSettled) {
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    struct Case {
        const char* what;
        const char* script;
        double settle;
    };
    const Case cases[] = {
        {"the menu", "start\n", 3.0},
        {"the table, one player", "pref-int PLAYERS 1\nstart room1\n", 8.0},
        {"the table, two players", "pref-int PLAYERS 2\nstart room1\n", 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::istringstream script(c.script);
        ASSERT_EQ(driver.Run(script), 0) << err.str();
        Loop loop(driver.engine(), styles);
        loop.Run(c.settle);
        EXPECT_GT(loop.draws, 0) << "the first frame";
        loop.draws = loop.ticks = 0;
        loop.Run(20.0);
        EXPECT_EQ(loop.draws, 0);
        EXPECT_TRUE(std::isinf(loop.wait)) << "waits " << loop.wait << " s";
        EXPECT_EQ(loop.ticks, 0);
    }
}

} // namespace
} // namespace ff::desktop
