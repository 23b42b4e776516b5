// The game asking to quit closes the window: the loop ends after the frame
// that asked, and PlayInWindow returns. Needs a display (run under Xvfb);
// without one it is skipped.
#include <gtest/gtest.h>

#include "platform/desktop/DesktopApp.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff::desktop {
namespace {

// Asks to quit at its first update and counts the updates that follow.
class QuitAtOnce final : public Component {
    FF_COMPONENT(QuitAtOnce)
public:
    static inline int updates = 0;
    void Update(double) override {
        ++updates;
        engine().device().Quit();
    }
};

TEST(Window, Quit) {
    MemoryPreferenceStore store;
    Engine engine;
    SetPrefs(engine, &store);
    engine.RegisterScene("quits", [](Engine& e) { e.CreateObject("quitter")->AddComponent<QuitAtOnce>(); });
    // No frame limit: only the quit can end the play.
    const int code = PlayInWindow(engine, {[](Engine& e) { e.LoadScene("quits"); }, 0, {}});
    if (code == 2 && QuitAtOnce::updates == 0) GTEST_SKIP() << "no display";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(QuitAtOnce::updates, 1) << "the frame that asked to quit is the last";
    EXPECT_TRUE(engine.device().quitRequested());
}

} // namespace
} // namespace ff::desktop
