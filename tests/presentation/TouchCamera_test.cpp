// The touch camera: one fixed step per frame in a gesture's direction, limits
// tested before the step, re-anchoring between gestures, and the one lock
// that every touch camera of the process shares.
#include "presentation/TouchCamera.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Engine.hpp"

namespace ff {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class TouchCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        TouchCamera::ReiniciarBloqueo();
        // Looking along +z, as from player 1's seat: the distance is -z and
        // the sideways position x.
        cam_ = engine.CreateObject("MainCamera");
        touch_ = cam_->AddComponent<TouchCamera>();
        PlaceAt({1.5f, 1.5f, 0.0f});
    }
    void TearDown() override { TouchCamera::ReiniciarBloqueo(); }

    /// Puts the camera at `seat` (distance, height, sideways).
    void PlaceAt(glm::vec3 seat) { cam_->SetPosition({seat.z, seat.y, -seat.x}); }
    glm::vec3 Seat() const { return touch_->SeatPosition(); }

    /// Finger `id` at (x, y) screen pixels from the top-left, then one frame.
    void Down(int id, glm::vec2 at) { Push(InputEvent::Type::TouchDown, id, at); }
    void Move(int id, glm::vec2 to) { Push(InputEvent::Type::TouchMove, id, to); }
    /// Two fingers moved in one frame.
    void Move(glm::vec2 to0, glm::vec2 to1) {
        engine.input().Push({InputEvent::Type::TouchMove, 0, to0});
        Push(InputEvent::Type::TouchMove, 1, to1);
    }
    /// Lifts finger `id` where it is; the ended touch still counts in that
    /// frame and is gone in the next, which runs too.
    void Up(int id) {
        Push(InputEvent::Type::TouchUp, id, at_[id]);
        engine.Tick(kFrame);
    }
    void Hold(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    /// A finger put down at `at` and held one frame: anchored, then its first
    /// pan frame done, so that `anteriorX/Y` is `at`.
    void PanFrom(glm::vec2 at) {
        Down(0, at);
        Hold();
    }

    Engine engine;
    Object* cam_ = nullptr;
    TouchCamera* touch_ = nullptr;

private:
    void Push(InputEvent::Type type, int id, glm::vec2 at) {
        at_[id] = at;
        engine.input().Push({type, id, at});
        engine.Tick(kFrame);
    }
    glm::vec2 at_[2]{};
};

TEST_F(TouchCameraTest, APanMovesOneStepPerFrameAndAxisWhateverTheDistance) {
    const struct {
        const char* what;
        glm::vec2 by; // screen pixels, y down
        float dz, dy;
    } cases[] = {
        {"right and up a pixel", {1.0f, -1.0f}, 0.001f, 0.001f},
        {"right and up far", {700.0f, -400.0f}, 0.001f, 0.001f},
        {"left", {-3.0f, 0.0f}, -0.001f, 0.0f},
        {"down far", {0.0f, 300.0f}, 0.0f, -0.001f},
        {"held still", {0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceAt({1.5f, 1.5f, 0.0f});
        PanFrom({800.0f, 600.0f});
        const glm::vec3 before = Seat();
        Move(0, glm::vec2(800.0f, 600.0f) + c.by);
        EXPECT_NEAR(Seat().z - before.z, c.dz, 1e-6f);
        EXPECT_NEAR(Seat().y - before.y, c.dy, 1e-6f);
        EXPECT_NEAR(Seat().x, before.x, 1e-6f) << "a pan never zooms";
        Up(0);
    }
    EXPECT_EQ(cam_->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "only the position moves";
}

TEST_F(TouchCameraTest, LimitsAreTestedBeforeTheStepSoTheCameraEndsUpToOneStepBeyond) {
    const struct {
        const char* what;
        glm::vec3 from;
        glm::vec2 by;
        float stop; // on the axis moved
        int axis;   // 1 height, 2 sideways
    } cases[] = {
        {"right", {1.5f, 1.5f, 0.1595f}, {5.0f, 0.0f}, 0.1605f, 2},
        {"left", {1.5f, 1.5f, -0.1595f}, {-5.0f, 0.0f}, -0.1605f, 2},
        {"up", {1.5f, 1.9995f, 0.0f}, {0.0f, -5.0f}, 2.0005f, 1},
        {"down", {1.5f, 0.9205f, 0.0f}, {0.0f, 5.0f}, 0.9195f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanFrom({800.0f, 600.0f});
        PlaceAt(c.from);
        glm::vec2 at{800.0f, 600.0f};
        for (int frame = 0; frame < 5; ++frame) {
            at += c.by;
            Move(0, at);
        }
        EXPECT_NEAR(Seat()[c.axis], c.stop, 1e-5f) << "one step past, then refused";
        Up(0);
    }
}

TEST_F(TouchCameraTest, ANewGesturesFirstPanFrameComparesWithTheLastPansFinger) {
    // No pan before: the finger is compared with (0, 0), so right and up.
    Down(0, {800.0f, 600.0f});
    EXPECT_EQ(Seat(), glm::vec3(1.5f, 1.5f, 0.0f)) << "a new finger only anchors";
    Hold();
    EXPECT_NEAR(Seat().z, 0.001f, 1e-6f);
    EXPECT_NEAR(Seat().y, 1.501f, 1e-6f);
    Up(0);

    // Lifted at x 800: a new finger further left pans left on its first frame.
    const glm::vec3 before = Seat();
    Down(0, {300.0f, 600.0f});
    EXPECT_EQ(Seat(), before);
    Hold();
    EXPECT_NEAR(Seat().z - before.z, -0.001f, 1e-6f);
    EXPECT_NEAR(Seat().y, before.y, 1e-6f);
}

TEST_F(TouchCameraTest, APinchSteps001PerFrameBetweenItsLimits) {
    const struct {
        const char* what;
        float from;
        float spread; // pixels added between the fingers each frame
        int frames;
        float to;
    } cases[] = {
        {"apart: nearer", 1.5f, 20.0f, 3, 1.47f},
        {"together: away", 1.5f, -20.0f, 3, 1.53f},
        {"held still: nearer", 1.5f, 0.0f, 3, 1.47f},
        {"apart at the front limit: one step past it", 0.555f, 20.0f, 4, 0.545f},
        {"together at the back limit: up to one step past it", 2.595f, -5.0f, 1, 2.605f},
        {"together beyond the back limit: the second rule, nearer", 2.605f, -5.0f, 1, 2.595f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceAt({c.from, 1.5f, 0.0f});
        float half = 200.0f;
        Down(0, {960.0f - half, 540.0f});
        Down(1, {960.0f + half, 540.0f});
        EXPECT_NEAR(Seat().x, c.from, 1e-6f) << "the second finger starts a pinch without moving";
        for (int frame = 0; frame < c.frames; ++frame) {
            half += c.spread / 2.0f;
            Move({960.0f - half, 540.0f}, {960.0f + half, 540.0f});
        }
        EXPECT_NEAR(Seat().x, c.to, 1e-5f);
        EXPECT_NEAR(Seat().y, 1.5f, 1e-6f);
        EXPECT_NEAR(Seat().z, 0.0f, 1e-6f);
        engine.input().Push({InputEvent::Type::TouchUp, 1, {960.0f + half, 540.0f}});
        engine.input().Push({InputEvent::Type::TouchUp, 0, {960.0f - half, 540.0f}});
        Hold(2);
    }
}

TEST_F(TouchCameraTest, GoingFromTwoFingersToOneReAnchorsWithoutMoving) {
    Down(0, {700.0f, 500.0f});
    Down(1, {1200.0f, 500.0f});
    Hold(); // a pinch frame, held still: nearer by one step
    const glm::vec3 pinched = Seat();
    engine.input().Push({InputEvent::Type::TouchUp, 1, {1200.0f, 500.0f}});
    Hold(); // the lifted touch still counts in the frame it ends: a pinch frame
    EXPECT_NEAR(Seat().x, pinched.x - 0.01f, 1e-6f);
    const glm::vec3 left = Seat();
    Move(0, {1500.0f, 200.0f});
    EXPECT_EQ(Seat(), left) << "the first frame with one finger left only re-anchors, however it moved";
    Move(0, {1600.0f, 100.0f});
    EXPECT_NEAR(Seat().z - left.z, 0.001f, 1e-6f) << "then it pans";
    EXPECT_NEAR(Seat().y - left.y, 0.001f, 1e-6f);
}

TEST_F(TouchCameraTest, ALockedCameraIgnoresTouchesAndGoesOnFromItsStateOnceUnlocked) {
    PanFrom({100.0f, 600.0f}); // anteriorX is 100 from here
    const glm::vec3 before = Seat();
    touch_->BloquearCamaraPermanente();
    EXPECT_TRUE(TouchCamera::EstaCamaraBloqueada());
    Move(0, {500.0f, 600.0f});
    Move(0, {900.0f, 600.0f});
    EXPECT_EQ(Seat(), before);

    touch_->DesbloquearCamara();
    Hold(); // the finger still at 900: compared with 100, left from before the lock
    EXPECT_NEAR(Seat().z - before.z, 0.001f, 1e-6f);
}

TEST_F(TouchCameraTest, TheLockIsOneForEveryCameraAndOutlivesTheScene) {
    engine.RegisterScene("other", [](Engine& e) { e.CreateObject("cam")->AddComponent<TouchCamera>(); });
    touch_->BloquearCamaraPermanente();
    engine.LoadScene("other");
    Hold();
    auto* other = engine.FindPath("//cam")->GetComponent<TouchCamera>();
    EXPECT_TRUE(other->EstaCamaraBloqueada()) << "a scene entered locked stays locked";
    other->DesbloquearCamara();
    EXPECT_FALSE(TouchCamera::EstaCamaraBloqueada());
}

TEST_F(TouchCameraTest, ATimedLockEndsUnlockedEvenAfterAPermanentLock) {
    touch_->BloquearCamara();
    EXPECT_TRUE(TouchCamera::EstaCamaraBloqueada());
    Hold(18); // 0.3 s
    touch_->BloquearCamaraPermanente();
    Hold(11); // 0.483 s
    EXPECT_TRUE(TouchCamera::EstaCamaraBloqueada());
    Hold(2);
    EXPECT_FALSE(TouchCamera::EstaCamaraBloqueada()) << "nothing cancels the timed unlock";
}

TEST_F(TouchCameraTest, FromTheOtherSeatTheSameGesturesMeanTheSame) {
    // Player 2's seat: on +z looking at the table's centre, its right is -x.
    cam_->SetPosition({0.0f, 1.5f, 1.5f});
    cam_->LookAt({0.0f, 1.5f, 0.0f});
    EXPECT_NEAR(Seat().x, 1.5f, 1e-5f);
    PanFrom({800.0f, 600.0f});
    const glm::vec3 before = cam_->position();
    Move(0, {900.0f, 600.0f});
    EXPECT_NEAR(cam_->position().x - before.x, -0.001f, 1e-6f) << "a finger going right takes the camera to its right";
    Up(0);
    Down(0, {700.0f, 540.0f});
    Down(1, {1200.0f, 540.0f});
    Hold();
    EXPECT_NEAR(cam_->position().z, 1.5f - 0.01f, 1e-5f) << "a still pinch brings it nearer the table";
}

} // namespace
} // namespace ff
