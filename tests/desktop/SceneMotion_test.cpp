// The table while something moves on it: the camera's travel and turns leave
// the shadow map alone (only what stands on the table redraws it), a frame in
// motion asks for a still one, and that still frame is the smooth picture a
// fresh renderer draws. Needs a display (run under Xvfb); without one it is
// skipped.
#include <cstdlib>
#include <sstream>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/OffscreenTarget.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "presentation/fichaMover.hpp"

namespace ff::desktop {
namespace {

const glm::ivec2 kSize{640, 360};

class SceneMotion : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.visible = false;
        options.size = {64, 64};
        options.samples = 0;
        std::string why;
        window_ = GameWindow::Open(options, why);
        if (!window_) GTEST_SKIP() << "no display: " << why;
        // The table with the camera at the player's seat.
        std::istringstream script("seed 7\npref-int PLAYERS 1\npref-int WHOSTARTS 1\nstart room1\nwait 2.6\n"
                                  "tap //panelElegirFicha/3\ntap //panelElegirFicha/close\nwait 6.6\n");
        ASSERT_EQ(driver_.Run(script), 0) << err_.str();
        engine().screenSize = glm::vec2(kSize);
        ASSERT_TRUE(target_.Create(kSize, 4, why)) << why;
    }
    Engine& engine() { return driver_.engine(); }
    Object& camera() { return *MainCamera(engine())->gameObject(); }
    std::unique_ptr<gl::FrameRenderer> Renderer() {
        std::string why;
        auto r = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        EXPECT_TRUE(r) << why;
        return r;
    }
    gl::RgbaImage Draw(gl::FrameRenderer& renderer) {
        target_.Bind();
        renderer.Render(engine(), kSize);
        return target_.Read();
    }

    std::unique_ptr<GameWindow> window_;
    MemoryPreferenceStore store_;
    std::ostringstream out_, err_;
    ScriptDriver driver_{store_, out_, err_};
    gl::OffscreenTarget target_;
};

TEST_F(SceneMotion, TheShadowMapIsRedrawnWhenTheTableChangesNotWhenTheCameraMoves) {
    auto renderer = Renderer();
    ASSERT_TRUE(renderer);
    Draw(*renderer);
    ASSERT_EQ(renderer->sceneRenderer().shadowPasses(), 1);

    // Travelling, turning either way and looking down, on the player's side.
    const glm::vec3 seat = camera().position();
    const glm::quat facing = camera().rotation();
    const float turns[] = {-25.0f, -8.0f, 12.0f, 30.0f};
    for (const float degrees : turns) {
        camera().SetPosition(seat + glm::vec3(degrees * 0.01f, 0.3f, -0.5f));
        camera().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * facing);
        camera().Rotate({1.0f, 0.0f, 0.0f}, 10.0f);
        Draw(*renderer);
    }
    EXPECT_EQ(renderer->sceneRenderer().shadowPasses(), 1) << "the camera's moves redrew the shadow map";

    // A card folding does.
    fichaMover* card = nullptr;
    engine().ForEachObject([&](Object& o) {
        if (auto* c = o.GetComponent<fichaMover>(); c && !card && o.activeInHierarchy()) card = c;
    });
    ASSERT_NE(card, nullptr);
    card->gameObject()->Rotate({1.0f, 0.0f, 0.0f}, -30.0f);
    Draw(*renderer);
    EXPECT_EQ(renderer->sceneRenderer().shadowPasses(), 2);

    // So does the camera crossing to the other side of the table: the light
    // comes over that player's shoulder.
    camera().SetPosition(glm::vec3(seat.x, seat.y, -seat.z));
    camera().LookAt(glm::vec3(0.0f));
    Draw(*renderer);
    EXPECT_EQ(renderer->sceneRenderer().shadowPasses(), 3);
}

TEST_F(SceneMotion, AFrameInMotionIsFollowedByTheSmoothStillFrame) {
    auto moved = Renderer();
    ASSERT_TRUE(moved);
    Draw(*moved);
    EXPECT_FALSE(moved->WantsStillFrame()) << "a first frame is drawn smooth";

    const glm::vec3 seat = camera().position();
    camera().SetPosition(seat + glm::vec3(0.2f, 0.1f, 0.0f));
    Draw(*moved);
    EXPECT_TRUE(moved->WantsStillFrame());
    camera().SetPosition(seat);
    const gl::RgbaImage rough = Draw(*moved);
    EXPECT_TRUE(moved->WantsStillFrame());
    const gl::RgbaImage still = Draw(*moved);
    EXPECT_FALSE(moved->WantsStillFrame());

    auto fresh = Renderer();
    ASSERT_TRUE(fresh);
    const gl::RgbaImage smooth = Draw(*fresh);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(still.pixels == smooth.pixels) << "the still frame is not the smooth picture";
    EXPECT_TRUE(rough.pixels != smooth.pixels) << "the frame in motion was multisampled";
    // ...but it is the same picture but for its edges, not a frame gone blank.
    std::size_t far = 0;
    for (std::size_t i = 0; i + 3 < rough.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int{rough.pixels[i + c]} - int{smooth.pixels[i + c]}) > 48) {
                ++far;
                break;
            }
    EXPECT_LT(far, rough.pixels.size() / 4 / 20) << "over a twentieth of the frame in motion is not the picture";
}

// The window is single-sampled: there a frame in motion draws its scene over
// fewer pixels and scales it up. It must still fill the whole screen with the
// same picture, UI and all, and the still frame after it must be the smooth
// one a fresh renderer draws.
TEST_F(SceneMotion, AFrameInMotionInASingleSampledTargetIsTheWholePictureScaledUp) {
    gl::OffscreenTarget single;
    std::string why;
    ASSERT_TRUE(single.Create(kSize, 0, why)) << why;
    const auto draw = [&](gl::FrameRenderer& renderer) {
        single.Bind();
        renderer.Render(engine(), kSize);
        return single.Read();
    };
    auto moved = Renderer();
    ASSERT_TRUE(moved);
    draw(*moved);
    const glm::vec3 seat = camera().position();
    camera().SetPosition(seat + glm::vec3(0.2f, 0.1f, 0.0f));
    draw(*moved);
    camera().SetPosition(seat);
    const gl::RgbaImage rough = draw(*moved);
    EXPECT_TRUE(moved->WantsStillFrame());
    const gl::RgbaImage still = draw(*moved);
    EXPECT_FALSE(moved->WantsStillFrame());

    auto fresh = Renderer();
    ASSERT_TRUE(fresh);
    const gl::RgbaImage smooth = draw(*fresh);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(still.pixels == smooth.pixels) << "the still frame is not the smooth picture";
    EXPECT_TRUE(rough.pixels != smooth.pixels) << "the frame in motion was drawn at full size";
    // Counted by quarter of the screen: a pass drawn into one corner, or not
    // scaled up, leaves the others far from the picture.
    std::size_t far[2][2] = {};
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x) {
            const std::uint8_t* a = rough.At(x, y);
            const std::uint8_t* b = smooth.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int{a[c]} - int{b[c]}) > 48) {
                    ++far[y * 2 / kSize.y][x * 2 / kSize.x];
                    break;
                }
        }
    const std::size_t quarter = static_cast<std::size_t>(kSize.x) * static_cast<std::size_t>(kSize.y) / 4;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            EXPECT_LT(far[qy][qx], quarter / 10) << "quarter " << qx << ", " << qy << " of the frame in motion is not the picture";
}

} // namespace
} // namespace ff::desktop
