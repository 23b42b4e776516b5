/*
 * Runs a scene tree's activation, lookups and transforms. SetActive flips an object's own flag,
 * and PropagateActivation carries the change through its components and then its children; Attach
 * wakes a single component added later. Both hold callbacks back while the engine is building a
 * scene. World-space values are worked out on each call by climbing the parents, and the world
 * setters convert back to local fields, so nothing cached needs refreshing when an ancestor moves.
 */
#include "platform/scene/Object.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/Component.hpp"
#include "platform/scene/EngineInternal.hpp"
#include "platform/schedule/Scheduler.hpp"

namespace ff {

Object::Object(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    entry_.Set(engine.registry(), this);
}
Object::~Object() = default;

std::string Object::Path() const {
    const bool blank = name_.find(' ') != std::string::npos;
    std::string own = blank ? "\"" + name_ + "\"" : name_;
    return parent_ ? parent_->Path() + "/" + own : own;
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !destroyed_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive ancestor only the flag changes; the components hear of it once that
    // ancestor is switched on.
    if (parentActive && !EngineInternal::building(engine_)) PropagateActivation(active);
}

void Object::PropagateActivation(bool nowActive) {
    if (nowActive) {
        // Indexed, because Awake and OnEnable may add components and so move the vector's storage.
        // One attached that way is already awoken by Attach, and its flags keep this loop from
        // calling it twice.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            // An Awake or OnEnable that switched the object off again leaves
            // the rest asleep until the next activation.
            if (!activeInHierarchy()) return;
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                // Set before the call, so that a nested activation started from Awake does not
                // awake it again.
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        }
    } else {
        EngineInternal::scheduler(engine_).StopSequencesOf(this);
        for (auto& c : components_) {
            // Pairs OnDisable with an earlier OnEnable: a component whose flag is clear is
            // skipped.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    // A child switched off by itself keeps its own (inactive) state.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (nowActive && !activeInHierarchy()) return;
        if (children_[i]->activeSelf_ && !children_[i]->destroyed_) children_[i]->PropagateActivation(nowActive);
    }
}

Object* Object::FindChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name && !child->destroyed_) return child.get();
    return nullptr;
}

Object* Object::FindByPath(std::string_view path) const {
    const Object* at = this;
    // For "fichas/ficha7" the first pass finds fichas and leaves "ficha7"; the second finds no
    // slash, takes the whole rest and stops. An empty path gives this object itself.
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(at);
}

Object* Object::CreateChild(std::string name) { return engine_.CreateObject(std::move(name), this); }

Component* Object::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (typeName == c->TypeName()) return c.get();
    return nullptr;
}

void Object::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    c->entry_.Set(engine_.registry(), c);
    components_.push_back(std::move(component));
    EngineInternal::RegisterComponent(engine_, c);
    if (!EngineInternal::building(engine_) && activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled or destroyed the component, or switched the object off, so all
        // of it is checked again.
        if (c->enabled_ && !c->destroyed_ && activeInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

// --- transform ---------------------------------------------------------------

glm::mat4 Object::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::toMat4(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Object::position() const {
    if (!parent_) return localPosition;
    // The object's own rotation and scale leave its origin in place, so the parent's matrix is
    // enough.
    return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f));
}

void Object::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    // The parent's matrix must be invertible: a zero scale on an ancestor's axis leaves no local
    // position to solve for.
    localPosition = glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f));
}

glm::quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Object::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

glm::vec3 Object::eulerAngles() const { return EulerFromQuat(rotation()); }
void Object::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
void Object::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = QuatFromEuler(degrees); }

void Object::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 upHint = worldUp;
    // Looking along the up axis would make the cross product below vanish, so +z stands in as the
    // hint.
    if (std::abs(glm::dot(f, glm::normalize(worldUp))) > 0.9999f) upHint = glm::vec3(0.0f, 0.0f, 1.0f);
    // Columns are the object's right, up and forward (+z) axes in world space.
    const glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Object::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplied on the right, the turn acts in the object's own frame; on the left of the world
    // rotation, it acts about a world axis.
    if (space == Space::Self)
        localRotation = glm::normalize(localRotation * turn);
    else
        SetRotation(turn * rotation());
}

glm::vec3 Object::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Object::up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
glm::vec3 Object::right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign, so -90 becomes 270 below. A tiny negative such as -1e-9 plus 360 rounds
    // to 360 in float, which the last check wraps to 0.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // R = Ry(y) · Rx(x) · Rz(z); glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element is -sin(x); rounding may push it just past 1, where asin would give NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis; keep z 0.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// The rightmost factor acts first: z, then x, then y, the order that EulerFromQuat takes apart.
glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

} // namespace ff
