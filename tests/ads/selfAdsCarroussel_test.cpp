// The cross-promotion carousel: each game fades in, stays, fades out, the
// next follows in order; a tap opens the game shown; a carousel whose lists
// do not line up never shows anything.
#include "ads/selfAdsCarroussel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/video/VideoPlayer.hpp"

namespace ff {
namespace {

// A frame time that sums exactly: the fades' ends fall on whole frames.
constexpr double kFrame = 1.0 / 32;
// The carousel may change only the opacity of these two colours. Their channels all differ, so a
// swapped or overwritten channel shows up in Alpha.
const Color kIconColour{0.2f, 0.4f, 0.6f, 1.0f};
const Color kNameColour{0.9f, 0.8f, 0.7f, 1.0f};

// Describes one carousel setup, including faulty ones: the lists can differ in length, and a false
// flag leaves that holder unset.
struct Games {
    std::vector<std::string> urls;
    // A count and not a list, because the clips come from the fixture; it must not exceed the
    // three clips held there.
    int videos = 0;
    std::vector<std::string> names;
    bool icon = true;
    bool name = true;
};

class CarouselTest : public ::testing::Test {
protected:
    // Every clip gets its own single picture, so the sprite on screen tells which clip is playing.
    CarouselTest() {
        for (int i = 0; i < 3; ++i) {
            pictures[i].path = "promo/" + std::to_string(i);
            clips[i] = {"promo" + std::to_string(i), {&pictures[i]}, 1.0};
        }
    }

    // Builds the carousel for `games` and runs its first frame.
    void Build(const Games& games) {
        // The games are captured by value because the engine keeps this builder after Build
        // returns. Through the captured fixture it also refreshes the component pointers each time
        // the scene is built.
        engine.RegisterScene("promo", [this, games](Engine& e) {
            Object* frame = e.CreateObject("promo");
            carousel = frame->AddComponent<selfAdsCarroussel>();
            carousel->URLs = games.urls;
            for (int i = 0; i < games.videos; ++i) carousel->videos.push_back(&clips[i]);
            carousel->names = games.names;
            Object* icon = frame->CreateChild("icon");
            image = icon->AddComponent<Image>();
            image->color = kIconColour;
            player = icon->AddComponent<VideoPlayer>();
            player->targetImage = Ref<Image>(image);
            carousel->vPlayer = Ref<VideoPlayer>(player);
            // The image and the label are created in every case, and only the link to them is left
            // out. The checks can therefore still look at them when the carousel cannot.
            if (games.icon) carousel->iconHolder = Ref<Image>(image);
            label = frame->CreateChild("name")->AddComponent<Label>();
            label->text = "scene text";
            label->color = kNameColour;
            if (games.name) carousel->nameHolder = Ref<Label>(label);
        });
        engine.LoadScene("promo");
        engine.Tick(kFrame);
    }
    // Takes a point on the engine's clock, not a length of time, and does nothing if that moment
    // has passed. The small margin keeps a rounding error from adding a frame.
    void RunTo(double seconds) {
        while (engine.time().time < seconds - 1e-9) engine.Tick(kFrame);
    }
    // The name's opacity, checked against the picture's and the kept colours.
    float Alpha() const {
        // Picture and name must fade in step, so their opacities are compared exactly. The colour
        // checks below put the opacity back to 1 first, since both kept colours have it at 1.
        EXPECT_EQ(image->color.a, label->color.a);
        EXPECT_EQ((Color{image->color.r, image->color.g, image->color.b, 1.0f}), kIconColour);
        EXPECT_EQ((Color{label->color.r, label->color.g, label->color.b, 1.0f}), kNameColour);
        return label->color.a;
    }

    // Pictures and clips are declared before the engine so that they outlive it: the scene's
    // components hold pointers to them.
    Texture pictures[3];
    VideoClip clips[3];
    Engine engine;
    selfAdsCarroussel* carousel = nullptr;
    Image* image = nullptr;
    VideoPlayer* player = nullptr;
    Label* label = nullptr;
};

TEST_F(CarouselTest, OneGameFadesInAndOutEverySixSeconds) {
    // With a single game the next one is the same game again, so the cycle must restart on its
    // own: 0.5 s fading in, 5 s shown and 0.5 s fading out make 6 s.
    Build({{"org.example.one"}, 1, {"One"}});
    std::vector<double> shownAt;  // alpha reached 1
    std::vector<double> hiddenAt; // alpha back to 0
    float before = 0.0f;
    double fullFor = 0.0;
    for (; engine.time().time < 13.0; engine.Tick(kFrame)) {
        const float a = Alpha();
        // Records only the frame on which full opacity is first reached; the later frames at 1 are
        // skipped because the previous value was already 1.
        if (a == 1.0f && before < 1.0f) shownAt.push_back(engine.time().time);
        if (a == 0.0f && before > 0.0f) hiddenAt.push_back(engine.time().time);
        // Limited to the first cycle, otherwise the time in full of later cycles would be added to
        // the 5 seconds expected.
        if (a == 1.0f && engine.time().time < 6.0) fullFor += kFrame;
        before = a;
        EXPECT_EQ(label->text, "One");
    }
    EXPECT_EQ(shownAt, (std::vector<double>{0.5, 6.5, 12.5}));
    EXPECT_EQ(hiddenAt, (std::vector<double>{6.0, 12.0}));
    EXPECT_NEAR(fullFor, 5.0, 2 * kFrame) << "shown in full for showDuration";
    EXPECT_EQ(carousel->currentIndex(), 0);
}

TEST_F(CarouselTest, FadesFollowTheFrameTimeAndEndOnTheFirstFramePastTheirLength) {
    Build({{"a"}, 1, {"A"}}); // first frame: 1/32 s of the fade
    // The fade lasts 0.5 s, so the first frame of 1/32 s covers 1/16 of it.
    EXPECT_FLOAT_EQ(Alpha(), 1.0f / 16);
    // A step of 0.2 s adds 0.4: 0.0625 becomes 0.4625, then 0.8625, and the third would reach
    // 1.2625 but stops at 1.
    for (const float expected : {0.4625f, 0.8625f, 1.0f}) { // + 0.2 s each, clamped at the end
        engine.Tick(0.2);
        EXPECT_FLOAT_EQ(Alpha(), expected);
    }
    engine.Tick(0.2);
    EXPECT_EQ(Alpha(), 1.0f) << "the fade is over: now the game is shown";
}

TEST_F(CarouselTest, ThreeGamesTakeTurnsInOrderWithTheirVideos) {
    Build({{"a", "b", "c"}, 3, {"A", "B", "C"}});
    std::vector<std::string> order;
    std::vector<const VideoClip*> played;
    for (int cycle = 0; cycle < 5; ++cycle) {
        // Samples at 3, 9, 15, 21 and 27 seconds, far from both fades, so a frame more or less
        // cannot change which game is seen.
        RunTo(6.0 * cycle + 3.0); // the middle of a showing
        order.push_back(label->text);
        played.push_back(player->clip);
        EXPECT_EQ(image->sprite, &pictures[cycle % 3]) << "the video shows in the picture area";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
    EXPECT_EQ(played, (std::vector<const VideoClip*>{&clips[0], &clips[1], &clips[2], &clips[0], &clips[1]}));
}

TEST_F(CarouselTest, ATapOpensTheStorePageOfTheGameShown) {
    // The times must rise from case to case, because the clock only runs forward. Game 1 fades out
    // from 11.5 to 12 s, so 11.8125 still belongs to it, and at 12.25 game 2 is halfway in.
    const struct {
        double at;
        const char* phase;
        const char* opens;
    } cases[] = {
        {2.0, "game 0 shown", "market://details?id=a"},
        {8.5, "game 1 shown", "market://details?id=b"},
        {11.8125, "game 1 fading out", "market://details?id=b"},
        {12.25, "game 2 fading in", "market://details?id=c"},
    };
    Build({{"a", "b", "c"}, 3, {"A", "B", "C"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        RunTo(c.at);
        carousel->OpenGame();
        // Stops before back() is called on an empty list, which would be undefined behaviour.
        ASSERT_FALSE(engine.device().openedUrls().empty());
        EXPECT_EQ(engine.device().openedUrls().back(), c.opens);
    }
    EXPECT_EQ(engine.device().openedUrls().size(), 4u);
}

TEST_F(CarouselTest, ListsThatDoNotLineUpShowNothing) {
    const struct {
        const char* what;
        Games games;
    } cases[] = {
        {"two URLs, three videos", {{"a", "b"}, 3, {"A", "B"}}},
        {"one name short", {{"a", "b"}, 2, {"A"}}},
        {"no games", {{}, 0, {}}},
        {"no picture area", {{"a"}, 1, {"A"}, false, true}},
        {"no name label", {{"a"}, 1, {"A"}, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.games);
        // The target is relative because the same engine serves all cases. Seven seconds is more
        // than a full cycle of six, so a carousel that did run would have shown itself.
        RunTo(engine.time().time + 7.0);
        EXPECT_EQ(label->text, "scene text");
        EXPECT_EQ(player->clip, nullptr);
        // Without the link the carousel cannot reach the image and so cannot make it transparent;
        // its opacity is checked only when the link was given.
        if (c.games.icon) {
            EXPECT_EQ(image->color.a, 0.0f);
        }
        if (c.games.name) {
            EXPECT_EQ(label->color.a, 0.0f);
        }
    }
    // Both holders are set here and only the lists are empty, so the tap meets a carousel that has
    // no game to index.
    Build({}); // no games at all: a tap on the empty frame opens nothing
    carousel->OpenGame();
    EXPECT_TRUE(engine.device().openedUrls().empty());
}

} // namespace
} // namespace ff
