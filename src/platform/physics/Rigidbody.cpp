#include "platform/physics/Rigidbody.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include "platform/scene/Engine.hpp"

namespace ff {

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Below this approach speed a contact does not bounce: without it a resting
// disc would keep hopping on the restitution of its own weight.
constexpr float kBounceSpeed = 0.4f; // units/s

// Tilted less than this from flat (the cosine of 1 degree), a disc lies on its face.
constexpr float kFaceContactCos = 0.99985f;

// The smallest rotation that turns unit vector `from` onto unit vector `to`.
glm::quat Arc(const glm::vec3& from, const glm::vec3& to) {
    const float c = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
    glm::vec3 axis = glm::cross(from, to);
    const float s = glm::length(axis);
    if (s < 1e-7f) {
        if (c > 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Opposite: any axis across `from` does.
        axis = std::abs(from.x) < 0.9f ? glm::cross(from, glm::vec3(1, 0, 0)) : glm::cross(from, glm::vec3(0, 0, 1));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::atan2(s, c), axis / s);
}

// Offset from the disc's centre to its lowest point, for axis `n` (unit).
glm::vec3 LowestOffset(const glm::vec3& n, float radius, float halfThickness) {
    // The lower face, then the point of its rim that lies furthest down.
    const glm::vec3 face = (n.y >= 0.0f ? -halfThickness : halfThickness) * n;
    const glm::vec3 down = -kUp + n.y * n; // straight down, flattened onto the face
    const float len = glm::length(down);
    return len > 1e-6f ? face + radius * (down / len) : face;
}
} // namespace

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force / mass; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: velocity += force / mass; break;
    case ForceMode::VelocityChange: velocity += force; break;
    }
    sleeping_ = false;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    const glm::quat q = gameObject() ? gameObject()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    switch (mode) {
    case ForceMode::Force: pendingAngularAcceleration_ += InverseInertiaWorld(q) * torque; break;
    case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularVelocity += InverseInertiaWorld(q) * torque; break;
    case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
    ClampAngularVelocity();
    sleeping_ = false;
}

glm::mat3 Rigidbody::InverseInertiaWorld(const glm::quat& q) const {
    // Solid disc: about its own axis m r² / 2, across it m (3 r² + t²) / 12
    // with t the full thickness.
    const float thickness = 2.0f * halfThickness;
    const float axial = 0.5f * mass * radius * radius;
    const float across = mass * (3.0f * radius * radius + thickness * thickness) / 12.0f;
    const glm::mat3 r = glm::mat3_cast(q);
    const glm::mat3 inverseLocal(glm::vec3(1.0f / across, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f / axial, 0.0f),
                                 glm::vec3(0.0f, 0.0f, 1.0f / across));
    return r * inverseLocal * glm::transpose(r);
}

void Rigidbody::ClampAngularVelocity() {
    const float speed = glm::length(angularVelocity);
    if (speed > maxAngularVelocity && speed > 0.0f) angularVelocity *= maxAngularVelocity / speed;
}

void Rigidbody::FixedUpdate() { Step(static_cast<float>(engine().time().fixedDeltaTime)); }

void Rigidbody::Step(float dt) {
    if (sleeping_ || dt <= 0.0f) return;
    Object* self = gameObject();
    glm::vec3 position = self->position();
    glm::quat rotation = self->rotation();

    if (useGravity) velocity.y += kGravity * dt;
    velocity += pendingAcceleration_ * dt;
    angularVelocity += pendingAngularAcceleration_ * dt;
    pendingAcceleration_ = glm::vec3(0.0f);
    pendingAngularAcceleration_ = glm::vec3(0.0f);
    velocity /= 1.0f + drag * dt;
    angularVelocity /= 1.0f + angularDrag * dt;
    ClampAngularVelocity();

    position += velocity * dt;
    const float turn = glm::length(angularVelocity) * dt;
    if (turn > 0.0f) rotation = glm::normalize(glm::angleAxis(turn, glm::normalize(angularVelocity)) * rotation);

    touching_ = ResolveGround(position, rotation);
    if (touching_) {
        angularVelocity /= 1.0f + contactAngularDamping * dt;
        if (Settle(position, rotation, dt)) sleeping_ = true;
    }
    self->SetPosition(position);
    self->SetRotation(rotation);
}

bool Rigidbody::ResolveGround(glm::vec3& position, const glm::quat& rotation) {
    const glm::vec3 n = rotation * kUp;
    const glm::vec3 lowest = LowestOffset(n, radius, halfThickness);
    const float depth = groundHeight - (position.y + lowest.y);
    if (depth < 0.0f) return false;
    position.y += depth;

    // A disc lying (almost) flat rests on its whole face: the pressure under
    // it shifts to hold it level, so it neither rocks nor tips over its own
    // friction. The contact then acts on the centre of mass. Tilted further,
    // it rests on one point of its rim.
    const bool onFace = std::abs(n.y) >= kFaceContactCos;
    const glm::vec3 r = onFace ? glm::vec3(0.0f) : lowest;
    if (onFace) angularVelocity = glm::dot(angularVelocity, kUp) * kUp;

    const glm::mat3 inverseInertia = InverseInertiaWorld(rotation);
    const float inverseMass = 1.0f / mass;
    // Effective inverse mass of the contact point along `dir`.
    const auto pointInverseMass = [&](const glm::vec3& dir) {
        return inverseMass + glm::dot(dir, glm::cross(inverseInertia * glm::cross(r, dir), r));
    };
    const auto applyImpulse = [&](const glm::vec3& impulse) {
        velocity += impulse * inverseMass;
        angularVelocity += inverseInertia * glm::cross(r, impulse);
    };

    glm::vec3 contactVelocity = velocity + glm::cross(angularVelocity, r);
    if (contactVelocity.y >= 0.0f) return true; // touching, already separating
    const float bounce = -contactVelocity.y > kBounceSpeed ? restitution : 0.0f;
    const float normalImpulse = -(1.0f + bounce) * contactVelocity.y / pointInverseMass(kUp);
    applyImpulse(normalImpulse * kUp);

    // Friction opposes the sliding of the contact point, up to mu times the push.
    contactVelocity = velocity + glm::cross(angularVelocity, r);
    const glm::vec3 slide = contactVelocity - contactVelocity.y * kUp;
    const float slideSpeed = glm::length(slide);
    if (slideSpeed > 1e-6f) {
        const glm::vec3 t = slide / slideSpeed;
        const float stop = slideSpeed / pointInverseMass(t);
        applyImpulse(-std::min(stop, friction * normalImpulse) * t);
    }
    ClampAngularVelocity();
    return true;
}

bool Rigidbody::Settle(glm::vec3& position, glm::quat& rotation, float dt) {
    const glm::vec3 n = rotation * kUp;
    const glm::vec3 face = n.y >= 0.0f ? kUp : -kUp; // where the disc's axis ends up
    const float tilt = glm::degrees(std::acos(glm::clamp(glm::dot(n, face), -1.0f, 1.0f)));
    if (glm::length(velocity) > settleLinearSpeed || glm::length(angularVelocity) > settleAngularSpeed) return false;

    const float step = settleTurnSpeed * dt;
    const bool flat = tilt <= step;
    if (flat) {
        rotation = glm::normalize(Arc(n, face) * rotation);
    } else {
        const glm::vec3 axis = glm::normalize(glm::cross(n, face));
        rotation = glm::normalize(glm::angleAxis(glm::radians(step), axis) * rotation);
    }
    // The easing takes over from the tumbling; the table's friction holds the disc in place.
    angularVelocity = glm::vec3(0.0f);
    velocity = glm::vec3(0.0f);
    const glm::vec3 r = LowestOffset(rotation * kUp, radius, halfThickness);
    position.y = groundHeight - r.y;
    return flat;
}

} // namespace ff
