// The result's motion: stars pop in one by one, each with its sound, the
// trophy bounces, and everything settles exactly where it was laid out.
#include "presentation/Celebration.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Engine.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {
namespace {

// Checks how the result panel moves after a win and after a defeat. The fixture gives the panel
// six children with one shared size and position, so a single pair of expected values serves them
// all. The tests call Play, step the engine at 60 frames a second and compare the rectangles with
// that layout. Stars are counted through onStar, which has to be set before Play.
class CelebrationTest : public ::testing::Test {
protected:
    CelebrationTest() {
        Object* panel = engine.CreateObject("panelGameResult");
        panel->AddComponent<RectTransform>();
        for (const char* name : {"star1", "star2", "star3", "winLogo", "confetti", "loseLogo"}) {
            auto* rect = engine.CreateObject(name, panel)->AddComponent<RectTransform>();
            rect->sizeDelta = {130.0f, 130.0f};
            rect->anchoredPosition = {10.0f, 200.0f};
        }
        motion = panel->AddComponent<Celebration>();
        motion->onStar = [this] { ++stars; };
        // A frame of no length lets the engine take in the new objects before Play, without
        // spending game time.
        engine.Tick(0.0);
    }
    RectTransform& Rect(const std::string& name) {
        return *engine.FindPath("//" + name)->GetComponent<RectTransform>();
    }
    void Run(double seconds) {
        // Sums of 1/60 carry rounding error, so the small margin prevents a stray extra frame: 0.3
        // s is meant to be 18 frames, not 19.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60) engine.Tick(1.0 / 60);
    }

    Engine engine;
    Celebration* motion = nullptr;
    int stars = 0;
};

TEST_F(CelebrationTest, AVictoryPopsItsStarsOneByOneAndSettlesWhereItWasLaidOut) {
    motion->Play(true);
    EXPECT_EQ(Rect("star1").sizeDelta.x, 0.0f) << "the stars come in, not up at once";
    Run(0.3);
    EXPECT_EQ(stars, 1);
    EXPECT_GT(Rect("star1").sizeDelta.x, 0.0f);
    EXPECT_EQ(Rect("star3").sizeDelta.x, 0.0f);
    // This brings the total to 0.8 s, by which time the other two stars have popped too.
    Run(0.5);
    EXPECT_EQ(stars, 3) << "one sound a star";
    EXPECT_NE(Rect("winLogo").anchoredPosition.y, 200.0f) << "the trophy bounces";
    Run(2.0);
    for (const char* name : {"star1", "star2", "star3", "winLogo", "confetti", "loseLogo"}) {
        EXPECT_EQ(Rect(name).sizeDelta, glm::vec2(130.0f, 130.0f)) << name;
        EXPECT_EQ(Rect(name).anchoredPosition, glm::vec2(10.0f, 200.0f)) << name;
    }
    EXPECT_EQ(stars, 3);
}

TEST_F(CelebrationTest, ADefeatOnlySinksItsFaceAndPopsNoStars) {
    motion->Play(false);
    Run(3.0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(Rect("star1").sizeDelta, glm::vec2(130.0f, 130.0f));
    EXPECT_GT(Rect("loseLogo").anchoredPosition.y, 200.0f) << "lower than laid out, and it stays there";
    EXPECT_EQ(Rect("winLogo").anchoredPosition, glm::vec2(10.0f, 200.0f));
}

} // namespace
} // namespace ff
