#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// How AddForce and AddTorque apply what they are given.
enum class ForceMode {
    Force,          // newtons (newton-metres), spread over the next physics step, mass counts
    Acceleration,   // units/s² (rad/s²) over the next physics step, mass ignored
    Impulse,        // newton-seconds at once: velocity changes by impulse / mass
    VelocityChange, // units/s (rad/s) at once, mass and inertia ignored
};

/// A rigid body shaped as a flat disc (a coin: a cylinder along its local y)
/// that falls onto one horizontal plane, the ground at y = `groundHeight`.
///
/// It moves its object's world position and rotation every physics step
/// (FixedUpdate, 0.02 s). Each step: gravity and the pending forces, drag,
/// the angular velocity cap, then integration; then the contact with the
/// ground at the disc's lowest point takes an impulse with restitution and
/// Coulomb friction, and its spin is damped. A touching disc that has slowed
/// down is eased onto its nearer face and falls asleep, so that it always
/// comes to rest flat, never on its rim. The same starting state gives the
/// same motion step for step.
///
/// Units: scene units (metres), seconds, kilograms, radians.
class Rigidbody final : public Component {
    FF_COMPONENT(Rigidbody)
public:
    /// Gravity, units/s², applied while `useGravity` is set.
    static constexpr float kGravity = -9.81f;

    // --- settings -----------------------------------------------------------
    /// Kilograms; impulses and forces change the velocity by amount / mass.
    FF_FIELD(float, mass) = 1.0f;
    FF_FIELD(bool, useGravity) = true;
    /// Linear and angular drag, 1/s: each step scales the speed by 1 / (1 + drag·dt).
    FF_FIELD(float, drag) = 0.0f;
    FF_FIELD(float, angularDrag) = 0.05f;
    /// Cap on the angular speed, rad/s; every change of angular velocity and every step respect it.
    FF_FIELD(float, maxAngularVelocity) = 7.0f;
    /// The disc: radius and half its thickness, scene units.
    FF_FIELD(float, radius) = 0.5f;
    FF_FIELD(float, halfThickness) = 0.05f;
    /// Height of the ground plane, scene units.
    FF_FIELD(float, groundHeight) = 0.0f;
    /// Share of the approach speed given back by a bounce (0 to 1).
    FF_FIELD(float, restitution) = 0.3f;
    /// Coulomb friction of the contact with the ground.
    FF_FIELD(float, friction) = 0.5f;
    /// Extra angular damping while touching the ground (rolling and spinning resistance), 1/s.
    FF_FIELD(float, contactAngularDamping) = 4.0f;
    /// Below both speeds a touching disc is eased flat and put to sleep.
    FF_FIELD(float, settleLinearSpeed) = 1.0f;  // units/s
    FF_FIELD(float, settleAngularSpeed) = 8.0f; // rad/s
    /// How fast the easing turns the disc onto its face, degrees per second.
    FF_FIELD(float, settleTurnSpeed) = 360.0f;

    // --- state --------------------------------------------------------------
    /// World velocity, units/s.
    FF_FIELD(glm::vec3, velocity){0.0f};
    /// World angular velocity, rad/s (axis times speed).
    FF_FIELD(glm::vec3, angularVelocity){0.0f};

    /// Adds to the velocity or, for Force and Acceleration, to what the next step applies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds to the angular velocity (world axis times amount), capped at
    /// maxAngularVelocity; Force and Impulse go through the disc's inertia.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Asleep: lying at rest on the ground, not moved by the steps until
    /// AddForce, AddTorque or WakeUp. Writing `velocity` directly does not wake it.
    bool IsSleeping() const { return sleeping_; }
    FF_READ_ONLY(sleeping, sleeping_)
    void WakeUp() { sleeping_ = false; }
    /// Touched the ground in the last step.
    bool IsTouchingGround() const { return touching_; }

    /// Advances the body by `dt` seconds; FixedUpdate calls it with the physics step.
    void Step(float dt);

    void FixedUpdate() override;

private:
    /// The disc's inverse inertia tensor in world axes, for rotation `q`.
    glm::mat3 InverseInertiaWorld(const glm::quat& q) const;
    void ClampAngularVelocity();
    /// Keeps the disc on top of the ground and applies the contact impulses;
    /// returns whether it touches.
    bool ResolveGround(glm::vec3& position, const glm::quat& rotation);
    /// Turns a slow disc towards its nearer face; true once it lies flat.
    bool Settle(glm::vec3& position, glm::quat& rotation, float dt);

    glm::vec3 pendingAcceleration_{0.0f};        // units/s², for the next step
    glm::vec3 pendingAngularAcceleration_{0.0f}; // rad/s², for the next step
    bool sleeping_ = false;
    bool touching_ = false;
};

} // namespace ff
