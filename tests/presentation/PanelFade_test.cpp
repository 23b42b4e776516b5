// Panels come in with a short eased fade while their window grows to its
// size: never shown clear, settled within the transition, the same at every
// showing, and on screen-time seconds whatever the frame rate.
#include "presentation/PanelFade.hpp"

#include <gtest/gtest.h>

#include "platform/scene/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {
namespace {

class PanelFadeTest : public ::testing::Test {
protected:
    PanelFadeTest() {
        panel = engine.CreateObject("panel");
        panel->AddComponent<RectTransform>();
        group = panel->AddComponent<CanvasGroup>();
        window = engine.CreateObject("ventana", panel)->AddComponent<RectTransform>();
        window->sizeDelta = {1000.0f, 500.0f};
        fade = panel->AddComponent<PanelFade>();
        panel->SetActive(false);
        engine.Tick(0.0);
    }
    void Run(double seconds, double frame) {
        for (double t = 0.0; t < seconds - 1e-9; t += frame) engine.Tick(frame);
    }

    Engine engine;
    Object* panel = nullptr;
    CanvasGroup* group = nullptr;
    RectTransform* window = nullptr;
    PanelFade* fade = nullptr;
};

TEST_F(PanelFadeTest, AShownPanelIsNeverClearAndSettlesWithinItsTransition) {
    for (const double frame : {1.0 / 60, 1.0 / 20}) {
        SCOPED_TRACE(frame);
        panel->SetActive(true);
        // The frame it appears: part way in, taking taps, its window smaller.
        EXPECT_GT(group->alpha, 0.1f);
        EXPECT_LT(group->alpha, 0.6f);
        EXPECT_TRUE(group->blocksRaycasts);
        EXPECT_TRUE(group->interactable);
        EXPECT_LT(window->sizeDelta.x, 1000.0f);
        EXPECT_GE(window->sizeDelta.x, 920.0f);
        // Eased: most of the way in by half its time.
        Run(0.1, frame);
        EXPECT_GT(group->alpha, 0.8f);
        Run(0.11, frame);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(window->sizeDelta, glm::vec2(1000.0f, 500.0f)) << "back to its own size, not grown past it";
        panel->SetActive(false);
        engine.Tick(frame);
    }
    EXPECT_GE(fade->duration, 0.15f);
    EXPECT_LE(fade->duration, 0.25f);
}

} // namespace
} // namespace ff
