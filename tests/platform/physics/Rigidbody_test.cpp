// The disc-shaped rigid body: force modes, free flight, the contact with the
// ground plane, settling flat and determinism.
#include "platform/physics/Rigidbody.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Engine.hpp"

namespace ff {
namespace {

constexpr float kStep = 0.02f;

// A coin-sized disc lying on nothing (gravity off), to be placed by each test.
struct Disc {
    Engine engine;
    Object* object = engine.CreateObject("disc");
    Rigidbody* body = object->AddComponent<Rigidbody>();

    explicit Disc(glm::vec3 at = {0.0f, 5.0f, 0.0f}, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
        object->SetPosition(at);
        object->SetEulerAngles(eulerDegrees);
        body->useGravity = false;
        body->radius = 0.35f;
        body->halfThickness = 0.03f;
        body->angularDrag = 0.0f;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) body->Step(kStep);
    }
    /// Steps until asleep; returns the seconds it took, or a negative value.
    float RunToRest(float limitSeconds) {
        for (int i = 1; i <= static_cast<int>(limitSeconds / kStep); ++i) {
            body->Step(kStep);
            if (body->IsSleeping()) return static_cast<float>(i) * kStep;
        }
        return -1.0f;
    }
    glm::vec3 axis() const { return object->rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
};

TEST(Rigidbody, ForceModesChangeTheVelocitiesAsTheyShould) {
    Disc d;
    d.body->mass = 0.5f;
    d.body->AddForce({0.0f, 2.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(d.body->velocity.y, 4.0f) << "an impulse divides by the mass";
    d.body->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(d.body->velocity.x, 1.0f) << "a velocity change ignores the mass";

    // Force and Acceleration act over the next step only.
    Disc f;
    f.body->mass = 2.0f;
    f.body->AddForce({0.0f, 0.0f, 10.0f}, ForceMode::Force);
    f.body->AddForce({0.0f, 0.0f, 10.0f}, ForceMode::Acceleration);
    f.body->Step(kStep);
    EXPECT_NEAR(f.body->velocity.z, (10.0f / 2.0f + 10.0f) * kStep, 1e-6f);
    f.body->Step(kStep);
    EXPECT_NEAR(f.body->velocity.z, (10.0f / 2.0f + 10.0f) * kStep, 1e-6f);

    // A torque impulse goes through the disc's inertia: m r^2 / 2 about its
    // axis, m (3 r^2 + t^2) / 12 across it.
    Disc t;
    t.body->maxAngularVelocity = 1000.0f;
    const float m = t.body->mass, r = 0.35f, th = 0.06f;
    t.body->AddTorque({0.0f, 1.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(t.body->angularVelocity.y, 1.0f / (0.5f * m * r * r), 1e-3f);
    t.body->AddTorque({1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(t.body->angularVelocity.x, 1.0f / (m * (3.0f * r * r + th * th) / 12.0f), 1e-3f);
}

TEST(Rigidbody, EveryAngularVelocityChangeIsCappedAtTheMaximum) {
    const struct {
        glm::vec3 first, second;
        float max;
        glm::vec3 expected;
    } cases[] = {
        {{0, 0, -3}, {0, 0, 0}, 25, {0, 0, -3}},    // under the cap: untouched
        {{0, 0, -100}, {0, 0, 0}, 25, {0, 0, -25}}, // one change, capped
        // Each change is capped as it is made: (0, 0, -25), then (-2000, 0, -25) capped.
        {{0, 0, -2000}, {-2000, 0, 0}, 25, {-24.998f, 0, -0.3125f}},
        {{0, 0, -2000}, {-10, 0, 0}, 49, {-9.798f, 0, -48.010f}},
        {{0, 0, 3}, {4, 0, 0}, 5, {4, 0, 3}}, // a sum that reaches the cap exactly
    };
    for (const auto& c : cases) {
        Disc d;
        d.body->maxAngularVelocity = c.max;
        d.body->AddTorque(c.first, ForceMode::VelocityChange);
        d.body->AddTorque(c.second, ForceMode::VelocityChange);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.body->angularVelocity[i], c.expected[i], 0.01f) << "max " << c.max;
        EXPECT_LE(glm::length(d.body->angularVelocity), c.max + 1e-3f);
    }
}

TEST(Rigidbody, FallsUnderGravityAndTurnsAboutItsWorldAngularVelocity) {
    Disc d({0.0f, 10.0f, 0.0f});
    d.Run(1.0f);
    EXPECT_FLOAT_EQ(d.object->position().y, 10.0f) << "no gravity, no motion";

    d.body->useGravity = true;
    d.Run(1.0f);
    // Semi-implicit steps fall a little further than the exact half g t^2.
    EXPECT_NEAR(d.body->velocity.y, Rigidbody::kGravity * 1.0f, 1e-3f);
    EXPECT_NEAR(d.object->position().y, 10.0f + 0.5f * Rigidbody::kGravity, 0.15f);
    EXPECT_FALSE(d.body->IsTouchingGround());

    // A quarter turn about world x in one second, from a pose turned about y:
    // the turn is taken in world axes, left of the present rotation.
    Disc s({0.0f, 5.0f, 0.0f}, {0.0f, 40.0f, 0.0f});
    const glm::quat start = s.object->rotation();
    s.body->AddTorque({glm::half_pi<float>(), 0.0f, 0.0f}, ForceMode::VelocityChange);
    s.Run(1.0f);
    const glm::quat expected = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)) * start;
    EXPECT_NEAR(std::abs(glm::dot(s.object->rotation(), expected)), 1.0f, 1e-5f);
}

TEST(Rigidbody, AFlatDropBouncesWithItsRestitutionThenLiesOnTheGround) {
    Disc d({1.0f, 1.0f, -2.0f});
    d.body->useGravity = true;
    d.body->restitution = 0.5f;
    float impact = 0.0f;
    for (int i = 0; i < 100 && !d.body->IsTouchingGround(); ++i) {
        impact = d.body->velocity.y;
        d.body->Step(kStep);
    }
    ASSERT_TRUE(d.body->IsTouchingGround());
    // The impact speed is that of the step before the contact, plus one step of gravity.
    EXPECT_NEAR(d.body->velocity.y, -0.5f * (impact + Rigidbody::kGravity * kStep), 1e-3f);
    EXPECT_NEAR(d.object->position().y, 0.03f, 1e-5f) << "pushed out of the ground onto its face";

    EXPECT_GT(d.RunToRest(3.0f), 0.0f);
    const glm::vec3 p = d.object->position();
    EXPECT_NEAR(p.y, 0.03f, 1e-5f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f) << "a straight drop stays where it fell";
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
}

TEST(Rigidbody, ATiltedDropComesToRestFlatOnItsNearerFace) {
    // Tilt about x or z, degrees; below 90 the top face stays up.
    const struct {
        glm::vec3 euler;
        bool faceUp;
    } cases[] = {{{10, 0, 0}, true},  {{80, 0, 0}, true},  {{0, 0, 60}, true},   {{0, 0, 100}, false},
                 {{0, 0, 170}, false}, {{0, 30, 135}, false}, {{0, 0, 180}, false}, {{0, 0, 0}, true}};
    for (const auto& c : cases) {
        Disc d({0.0f, 0.5f, 0.0f}, c.euler);
        d.body->useGravity = true;
        EXPECT_GT(d.RunToRest(4.0f), 0.0f) << "from " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(d.axis().y, c.faceUp ? 1.0f : -1.0f, 1e-5f);
        EXPECT_NEAR(d.object->position().y, 0.03f, 1e-4f);
        // Lying flat its Euler z is 0 on the top face and 180 on the other.
        const float z = d.object->eulerAngles().z;
        if (c.faceUp) EXPECT_TRUE(z < 0.5f || z > 359.5f) << z;
        else EXPECT_NEAR(z, 180.0f, 0.5f);
    }
}

TEST(Rigidbody, FrictionSlowsASlidingDiscAtMuTimesG) {
    const float mus[] = {0.2f, 0.5f};
    for (float mu : mus) {
        Disc d({0.0f, 0.03f, 0.0f});
        d.body->useGravity = true;
        d.body->friction = mu;
        d.body->velocity = {4.0f, 0.0f, 0.0f};
        d.Run(0.2f);
        EXPECT_NEAR(d.body->velocity.x, 4.0f + mu * Rigidbody::kGravity * 0.2f, 0.05f) << "mu " << mu;
        EXPECT_NEAR(d.body->velocity.z, 0.0f, 1e-5f);
        EXPECT_NEAR(d.axis().y, 1.0f, 1e-4f) << "sliding does not tip it";
    }
}

TEST(Rigidbody, ASleepingBodyStaysPutUntilSomethingMovesIt) {
    Disc d({0.0f, 0.2f, 0.0f});
    d.body->useGravity = true;
    ASSERT_GT(d.RunToRest(2.0f), 0.0f);
    d.object->SetPosition({0.0f, 3.0f, 0.0f}); // asleep: not even gravity moves it
    d.Run(1.0f);
    EXPECT_EQ(d.object->position(), glm::vec3(0.0f, 3.0f, 0.0f));
    d.body->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_FALSE(d.body->IsSleeping());
    d.Run(0.1f);
    EXPECT_GT(d.object->position().x, 0.05f);
    EXPECT_LT(d.object->position().y, 3.0f) << "and falls again";
}

TEST(Rigidbody, SteppedByThePhysicsStepsOfTheEngine) {
    Disc d({0.0f, 10.0f, 0.0f});
    d.body->useGravity = true;
    d.engine.Tick(1.0 / 60.0); // starts the component
    const float before = d.object->position().y;
    for (int i = 0; i < 60; ++i) d.engine.Tick(1.0 / 60.0);
    // One second of frames is 50 physics steps of 0.02 s.
    Disc s({0.0f, 10.0f, 0.0f});
    s.body->useGravity = true;
    s.object->SetPosition({0.0f, before, 0.0f});
    s.Run(1.0f);
    EXPECT_FLOAT_EQ(d.object->position().y, s.object->position().y);
}

// The toss of the match: an impulse up, a spin far over a cap of 25 to 49
// rad/s about two horizontal axes, on the coin's felt-like settings.
void Toss(Disc& d, std::uint32_t seed) {
    Random random(seed);
    d.body->useGravity = true;
    d.body->angularDrag = 1.0f;
    d.body->restitution = 0.2f;
    d.body->contactAngularDamping = 10.0f;
    d.body->AddForce({0.0f, 2.0f, 0.0f}, ForceMode::Impulse);
    const int a = random.RangeInt(-20000, 19999);
    const int b = random.RangeInt(-20000, 19999);
    d.body->maxAngularVelocity = static_cast<float>(random.RangeInt(25, 49));
    d.body->AddTorque(glm::vec3(0, 0, -1) * (static_cast<float>(a) * 0.1f), ForceMode::VelocityChange);
    d.body->AddTorque(glm::vec3(-1, 0, 0) * (static_cast<float>(b) * 0.1f), ForceMode::VelocityChange);
}

TEST(Rigidbody, TheSameTossGivesTheSameMotionStepForStep) {
    Disc a({0.0f, 0.5f, 0.0f}), b({0.0f, 0.5f, 0.0f});
    Toss(a, 77);
    Toss(b, 77);
    for (int i = 0; i < 100; ++i) {
        a.body->Step(kStep);
        b.body->Step(kStep);
        ASSERT_EQ(a.object->position(), b.object->position()) << "step " << i;
        ASSERT_EQ(a.object->rotation(), b.object->rotation()) << "step " << i;
    }
}

TEST(Rigidbody, SpunDiscsAlwaysEndFlatAndAsleepOnEitherFace) {
    int up = 0, down = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Disc d({0.0f, 0.5f, 0.0f});
        Toss(d, seed);
        EXPECT_GT(d.RunToRest(3.0f), 0.0f) << "seed " << seed;
        const float axisY = d.axis().y;
        EXPECT_NEAR(std::abs(axisY), 1.0f, 1e-5f) << "seed " << seed;
        EXPECT_NEAR(d.object->position().y, 0.03f, 1e-4f) << "seed " << seed;
        (axisY > 0.0f ? up : down)++;
    }
    EXPECT_GT(up, 10);
    EXPECT_GT(down, 10);
}

} // namespace
} // namespace ff
