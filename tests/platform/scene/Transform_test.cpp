// Object transforms: Euler angles, LookAt, and positions through a hierarchy.
#include "platform/scene/Engine.hpp"
#include "platform/scene/Object.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ff {
namespace {

// Angles compared on the circle, so that 359.9999 and 0 are the same.
float AngleGap(float a, float b) {
    // fmod drops whole turns and min takes the shorter way round, so the gap lies in 0 to 180. For
    // 359.5 and 0, d is 359.5 and the result 0.5.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The tolerance bounds each component by itself, not the distance between the points, so a failure
// names the axis that is off.
void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(EulerAngles, RoundTripAwayFromStraightUpOrDown) {
    // Each x here lies within 90 degrees of level. Beyond that a second triple gives the same
    // rotation: (100, 0, 0) equals (80, 180, 180), so the angles set could not be expected back.
    const glm::vec3 angles[] = {
        {0, 0, 0},      {30, 45, 60},  {10, 200, 300}, {80, 10, 170},  {280, 90, 45},
        {315, 180, 90}, {350, 359, 1}, {45, 270, 180}, {0, 0, 180},    {0, 180, 0},
        {5, 0, 359.5f}, {89, 120, 33}, {271, 300, 12}, {20, 135, 225}, {0, 90, 0},
    };
    Engine engine;
    Object* o = engine.CreateObject("o");
    for (const glm::vec3& a : angles) {
        SCOPED_TRACE(::testing::Message() << a.x << "," << a.y << "," << a.z);
        o->SetEulerAngles(a);
        const glm::vec3 back = o->eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper bound is strict: AngleGap alone would accept 360 read back for 0.
            EXPECT_LT(back[i], 360.0f);
            EXPECT_LT(AngleGap(back[i], a[i]), 0.01f) << "axis " << i << " read " << back[i];
        }
    }
}

TEST(EulerAngles, NegativeAndLargeAnglesReadBackInZeroTo360) {
    Engine engine;
    Object* o = engine.CreateObject("o");
    // Whole turns are added or removed on reading: -30 becomes 330, -90 becomes 270 and 735
    // becomes 15.
    o->SetEulerAngles({-30, -90, 720 + 15});
    const glm::vec3 back = o->eulerAngles();
    EXPECT_NEAR(back.x, 330.0f, 0.01f);
    EXPECT_NEAR(back.y, 270.0f, 0.01f);
    EXPECT_NEAR(back.z, 15.0f, 0.01f);

    // This rotation was not built from Euler angles. Its x and y may read back as just under 360
    // instead of 0, hence the comparison on the circle.
    o->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    EXPECT_NEAR(AngleGap(o->eulerAngles().z, 180.0f), 0.0f, 0.01f);
    EXPECT_LT(AngleGap(o->eulerAngles().x, 0.0f), 0.01f);
    EXPECT_LT(AngleGap(o->eulerAngles().y, 0.0f), 0.01f);
}

TEST(EulerAngles, AreAppliedAboutZThenXThenY) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 local;
        glm::vec3 world;
    };
    // The last three cases tell the orders apart. For {90, 90, 0}, pitch takes forward to (0, -1,
    // 0) and the yaw leaves it there; with the yaw first, forward would go to +x and the pitch
    // would leave it there.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns forward to +x
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // positive pitch looks down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll turns right to up
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}}, // x before y: pitched down, the yaw spins about it
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},  // z before x: rolled right-to-up, then pitched
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z before y
    };
    Engine engine;
    Object* o = engine.CreateObject("o");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        o->SetEulerAngles(c.euler);
        ExpectVecNear(o->rotation() * c.local, c.world);
    }
}

TEST(EulerAngles, StraightDownStillDescribesTheSameRotation) {
    Engine engine;
    Object* o = engine.CreateObject("o");
    // At x = 90 or 270 the y and z turns share one line, so many pairs describe one rotation and
    // the angles read back may differ from those set. The test therefore compares where forward
    // and up end, which fixes a rotation completely.
    for (const glm::vec3 a : {glm::vec3(90, 30, 0), glm::vec3(90, 0, 40), glm::vec3(270, 60, 10)}) {
        o->SetEulerAngles(a);
        const glm::quat before = o->rotation();
        o->SetEulerAngles(o->eulerAngles());
        ExpectVecNear(o->rotation() * glm::vec3(0, 0, 1), before * glm::vec3(0, 0, 1), 1e-3f);
        ExpectVecNear(o->rotation() * glm::vec3(0, 1, 0), before * glm::vec3(0, 1, 0), 1e-3f);
    }
}

TEST(EulerAngles, WorldAnglesOfAChildIncludeItsParent) {
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    Object* child = engine.CreateObject("child", parent);
    parent->SetEulerAngles({0, 90, 0});
    child->SetLocalEulerAngles({0, 30, 0});
    EXPECT_NEAR(child->eulerAngles().y, 120.0f, 0.01f);
    // This sets the world angle: under a parent at 90 the local yaw has to become 10 - 90 = -80,
    // which reads as 280.
    child->SetEulerAngles({0, 10, 0});
    EXPECT_NEAR(child->eulerAngles().y, 10.0f, 0.01f);
    EXPECT_NEAR(EulerFromQuat(child->localRotation).y, 280.0f, 0.01f);
}

TEST(LookAt, TurnsForwardToTheTargetKeepingUpUp) {
    // No offset is vertical, so "no roll" has a meaning for each of them. The vertical case is in
    // the next test.
    const glm::vec3 targets[] = {{0, 0, 5}, {3, 0, 0}, {-2, 1, -4}, {0, -3, 0.5f}, {1, 2, 3}, {0, 0, -1}};
    Engine engine;
    Object* o = engine.CreateObject("eye");
    o->localPosition = {1, 1, 1};
    for (const glm::vec3& offset : targets) {
        SCOPED_TRACE(::testing::Message() << offset.x << "," << offset.y << "," << offset.z);
        // LookAt takes a point in the world, not a direction. With the eye at (1, 1, 1), a mix-up
        // of the two would show.
        o->LookAt(o->position() + offset);
        ExpectVecNear(o->forward(), glm::normalize(offset));
        EXPECT_NEAR(o->right().y, 0.0f, 1e-4f) << "no roll";
        EXPECT_GT(o->up().y, 0.0f);
        // For three unit vectors this product is 1 only if they are perpendicular and
        // right-handed; a mirrored set gives -1.
        EXPECT_NEAR(glm::dot(glm::cross(o->right(), o->up()), o->forward()), 1.0f, 1e-4f) << "right-handed";
    }
}

TEST(LookAt, StraightUpAndFromInsideAParentStayWellDefined) {
    Engine engine;
    Object* o = engine.CreateObject("eye");
    // The view direction is parallel to world up here, so a cross product of the two has zero
    // length and normalising it would give NaN.
    o->LookAt({0, 10, 0});
    ExpectVecNear(o->forward(), {0, 1, 0});
    EXPECT_FALSE(std::isnan(o->rotation().w));

    const glm::quat before = o->rotation();
    o->LookAt(o->position());
    EXPECT_EQ(o->rotation(), before) << "looking at its own position changes nothing";

    Object* parent = engine.CreateObject("rig");
    parent->localPosition = {5, 0, 0};
    parent->SetEulerAngles({0, 90, 30});
    // A uniform scale moves the camera's world position but does not bend directions, so forward
    // can still be compared with the normalised offset.
    parent->localScale = glm::vec3(2.0f);
    Object* camera = engine.CreateObject("camera", parent);
    camera->localPosition = {0, 1, 0};
    const glm::vec3 target{-3, 2, 7};
    camera->LookAt(target);
    ExpectVecNear(camera->forward(), glm::normalize(target - camera->position()));
}

TEST(Hierarchy, WorldPositionsGoThroughParentTranslationRotationAndScale) {
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    parent->localPosition = {10, 0, 0};
    parent->SetEulerAngles({0, 90, 0});
    parent->localScale = {2, 2, 2};
    Object* child = engine.CreateObject("child", parent);
    child->localPosition = {0, 0, 1}; // one unit along the parent's forward, which is world +x
    // Scale first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), the yaw makes it
    // (2, 0, 0), and adding (10, 0, 0) gives 12.
    ExpectVecNear(child->position(), {12, 0, 0});

    child->SetPosition({10, 4, -6});
    ExpectVecNear(child->position(), {10, 4, -6});
    // The same steps undone in reverse: minus the parent's position (0, 4, -6), yaw taken back (6,
    // 4, 0), halved (3, 2, 0).
    ExpectVecNear(child->localPosition, {3, 2, 0});

    Object* root = engine.CreateObject("root");
    root->SetPosition({1, 2, 3});
    ExpectVecNear(root->localPosition, {1, 2, 3});
}

TEST(Hierarchy, RotateInOwnFrameOrTheWorldFrame) {
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    parent->SetEulerAngles({0, 90, 0});
    Object* o = engine.CreateObject("o", parent);

    o->Rotate({1, 0, 0}, 90.0f, Space::Self); // pitch about its own right axis (world -z)
    ExpectVecNear(o->forward(), {0, -1, 0});

    // An identity world rotation, not a local one: it clears the pitch from above and cancels the
    // parent's yaw, so right starts at world +x.
    o->SetRotation(glm::quat(1, 0, 0, 0));
    o->Rotate({0, 0, 1}, 90.0f, Space::World); // roll about world z: right (+x) goes to +y
    ExpectVecNear(o->right(), {0, 1, 0});
    ExpectVecNear(o->forward(), {0, 0, 1});
}

} // namespace
} // namespace ff
