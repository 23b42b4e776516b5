// The video player: pictures follow game time, loop or hold the last one, and
// a new clip starts from its beginning.
#include "platform/video/VideoPlayer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"

namespace ff {
namespace {

// A frame time that sums exactly, so the expected frames need no rounding.
constexpr double kFrame = 0.125;

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        for (int i = 0; i < 4; ++i) pictures[i].path = "clip/" + std::to_string(i);
        clip.name = "four";
        clip.frames = {&pictures[0], &pictures[1], &pictures[2], &pictures[3]};
        clip.framesPerSecond = 4.0; // each picture lasts two engine frames
        Object* o = engine.CreateObject("video");
        image = o->AddComponent<Image>();
        image->color = {1.0f, 0.5f, 0.25f, 0.0f};
        player = o->AddComponent<VideoPlayer>();
        player->targetImage = Ref<Image>(image);
    }
    // The pictures shown over `frames` engine frames, by their index.
    std::vector<int> Shown(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            engine.Tick(kFrame);
            shown.push_back(image->sprite ? image->sprite->path.back() - '0' : -1);
        }
        return shown;
    }

    Texture pictures[4];
    VideoClip clip;
    Engine engine;
    Image* image = nullptr;
    VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PicturesFollowGameTimeAndLoopOrHold) {
    const struct {
        bool looping;
        std::vector<int> shown;
    } cases[] = {
        {true, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3, 0}},
        {false, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.looping ? "looping" : "once");
        player->isLooping = c.looping;
        player->clip = nullptr;
        engine.Tick(kFrame);
        player->clip = &clip;
        EXPECT_EQ(Shown(17), c.shown);
        EXPECT_EQ(image->color, (Color{1.0f, 0.5f, 0.25f, 0.0f})) << "only the picture changes";
    }
}

TEST_F(VideoPlayerTest, ANewClipStartsFromItsFirstPicture) {
    player->clip = &clip;
    Shown(5); // in the middle of picture 2
    VideoClip other = clip;
    other.frames = {&pictures[3], &pictures[2], &pictures[1], &pictures[0]};
    player->clip = &other;
    EXPECT_EQ(Shown(4), (std::vector<int>{3, 3, 2, 2}));
    EXPECT_DOUBLE_EQ(player->time(), 3 * kFrame);

    player->clip = nullptr;
    EXPECT_EQ(Shown(2), (std::vector<int>{2, 2})) << "no clip: the last picture is left alone";
    EXPECT_EQ(player->frame(), -1);
}

TEST(VideoClipText, TheDriverSeesTheClipsNameAndShape) {
    Texture picture;
    VideoClip clip{"intro", {&picture, &picture, &picture}, 10.0};
    EXPECT_EQ(FieldText(clip), "intro (3 frames at 10 fps)");
    EXPECT_DOUBLE_EQ(clip.length(), 0.3);
}

} // namespace
} // namespace ff
