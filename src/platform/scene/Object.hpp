#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Fields.hpp"

namespace ff {

class Component;
class Engine;

enum class Space { Self, World };

/// A scene object: a named, tagged node of the scene tree with a transform and
/// components. Objects are created and owned by the Engine; pointers to them
/// stay valid until the destroy queue is next flushed (the end of the frame in
/// which they are destroyed, or Engine::FlushDestroyed between frames), and a
/// Ref<Object> held longer resolves to nullptr from then on.
///
/// Coordinates follow the table's convention: +y is up and an object looks
/// along its local +z; angles given to the transform are in degrees.
class Object {
public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity -------------------------------------------------------
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    Engine& engine() const { return engine_; }
    /// This object's entry in its engine's registry (what a Ref holds).
    const RegistryEntry& registryEntry() const { return entry_; }
    /// Full path from the scene root, names joined with "/" (blank names quoted).
    std::string Path() const;

    // --- activation ------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool activeInHierarchy() const;
    /// Switches the object on or off; components of objects that become active
    /// in the hierarchy are awoken and enabled, those that stop are disabled and
    /// lose their running sequences.
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    // --- hierarchy -------------------------------------------------------
    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    /// First direct child with this exact name, or nullptr.
    Object* FindChild(std::string_view name) const;
    /// Follows child names separated by "/" (e.g. "fichas/ficha7"), or nullptr.
    Object* FindByPath(std::string_view path) const;
    /// Creates a child at the end of the children (see Engine::CreateObject).
    Object* CreateChild(std::string name);

    // --- components ------------------------------------------------------
    /// Adds a component; outside a scene build it is awoken (and enabled) at
    /// once when the object is active in the hierarchy.
    template <typename C, typename... Args>
    C* AddComponent(Args&&... args) {
        auto owned = std::make_unique<C>(std::forward<Args>(args)...);
        C* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// First component of type C (or derived from it), or nullptr.
    template <typename C>
    C* GetComponent() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<C*>(c.get())) return typed;
        return nullptr;
    }
    /// First component whose type name is `typeName`, or nullptr.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- transform -------------------------------------------------------
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    /// Position in world space (scene units).
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    /// World rotation as Euler angles in degrees, each in [0, 360): applied
    /// about z, then x, then y.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// Turns the object so that its +z points at `target` with +y kept up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    /// Rotates by `degrees` about `axis`, taken in the object's own frame or the world's.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;
    /// Local-to-world matrix, scale included.
    glm::mat4 localToWorld() const;

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);

    Engine& engine_;
    RegistryEntry entry_; // before the children and components, so it goes after them
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Converts a quaternion to Euler angles in degrees [0, 360), z then x then y.
glm::vec3 EulerFromQuat(const glm::quat& q);
/// The inverse of EulerFromQuat.
glm::quat QuatFromEuler(const glm::vec3& degrees);

template <typename C>
C* FieldList::FindComponentOn(Object* object) {
    return object->GetComponent<C>();
}

} // namespace ff
