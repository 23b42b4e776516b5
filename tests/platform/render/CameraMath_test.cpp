#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/render/CameraMath.hpp"

namespace ff {
namespace {

class CameraMathTest : public ::testing::Test {
protected:
    CameraMathTest() {
        eye = engine.CreateObject("eye");
        camera = eye->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
    }
    glm::mat4 ViewProjection(float aspect = 16.0f / 9.0f) const { return ProjectionMatrix(*camera, aspect) * ViewMatrix(*eye); }

    Engine engine;
    Object* eye = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraMathTest, CameraLooksAlongPlusZWithPlusXOnTheRightAndPlusYUp) {
    const glm::vec2 screen{1920.0f, 1080.0f};
    struct Case {
        glm::vec3 world;
        glm::vec2 expected;
    };
    // At distance 5 with a 60° vertical view, the top edge is 5·tan 30° above the axis.
    const float top = 5.0f * std::tan(glm::radians(30.0f));
    const Case cases[] = {
        {{0, 0, 5}, {960, 540}},
        {{0, top, 5}, {960, 0}},
        {{0, -top, 5}, {960, 1080}},
        {{top * 16.0f / 9.0f, 0, 5}, {1920, 540}},
    };
    for (const Case& c : cases) {
        const auto p = WorldToScreen(c.world, ViewProjection(), screen);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.expected.x, 0.5f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p->y, c.expected.y, 0.5f) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
    EXPECT_FALSE(WorldToScreen({0, 0, -5}, ViewProjection(), screen).has_value()) << "behind the camera";
}

// What the camera frames at 16:9 stays in view on every screen: a wider one
// keeps the height and sees more at the sides, a 4:3 one keeps the width and
// sees more above and below.
TEST_F(CameraMathTest, ScreensOfOtherShapesKeepWhatSixteenByNineFrames) {
    const float top = 5.0f * std::tan(glm::radians(30.0f));
    const glm::vec3 topEdge{0, top, 5};                    // on the top edge at 16:9
    const glm::vec3 rightEdge{top * 16.0f / 9.0f, 0, 5};   // on the right edge at 16:9
    struct Case {
        glm::vec2 screen;
        float topY;   // where the 16:9 top edge lands, pixels
        float rightX; // where the 16:9 right edge lands, pixels
    };
    const float wide844 = 422.0f + 390.0f * 16.0f / 9.0f / 2.0f;
    const float wide932 = 466.0f + 430.0f * 16.0f / 9.0f / 2.0f;
    const float tall = 384.0f - 1024.0f * 9.0f / 16.0f / 2.0f;
    const Case cases[] = {{{844, 390}, 0.0f, wide844}, {{932, 430}, 0.0f, wide932}, {{1024, 768}, tall, 1024.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        const glm::mat4 vp = ViewProjection(c.screen.x / c.screen.y);
        const auto t = WorldToScreen(topEdge, vp, c.screen);
        const auto r = WorldToScreen(rightEdge, vp, c.screen);
        ASSERT_TRUE(t && r);
        EXPECT_NEAR(t->y, c.topY, 0.5f);
        EXPECT_NEAR(r->x, c.rightX, 0.5f);
    }
}

TEST_F(CameraMathTest, FollowsTheCameraPoseAndIgnoresItsScale) {
    eye->SetPosition({0.0f, 6.5f, -15.0f});
    eye->localScale = {3.0f, 3.0f, 3.0f};
    const glm::vec3 target{1.0f, 0.0f, 2.0f};
    eye->LookAt(target);
    const auto centre = WorldToScreen(target, ViewProjection(), {1280.0f, 720.0f});
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 640.0f, 0.5f);
    EXPECT_NEAR(centre->y, 360.0f, 0.5f);
    // Seen from the -z side, a point further along +x is further right.
    const auto right = WorldToScreen(target + glm::vec3(1, 0, 0), ViewProjection(), {1280.0f, 720.0f});
    ASSERT_TRUE(right.has_value());
    EXPECT_GT(right->x, centre->x + 10.0f);
}

} // namespace
} // namespace ff
