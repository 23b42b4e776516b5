#pragma once
#include <cstddef>
#include <type_traits>

#include "platform/scene/ObjectRegistry.hpp"

namespace ff {

class Object;
class Component;
class FieldList;

/// A reference to a scene object (T = Object) or a component (T = its type)
/// that notices a destroy: it resolves to its target until the target is
/// freed (the end of the frame of its Destroy, or the unload of its scene,
/// or, for a component, its object's destruction), and to nullptr from then
/// on. It holds the target's id and generation, never its address, so a
/// freed slot taken by a newer object does not bring an old Ref back.
///
/// It converts from T* and nullptr, so code that assigns pointers keeps
/// reading naturally: `Ref<Object> coin = engine.FindWithTag("coin");`.
/// A Ref must not outlive the engine of its target.
template <typename T>
class Ref {
    static constexpr bool kObject = std::is_same_v<std::remove_const_t<T>, Object>;

public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Bind(target); }
    /// A reference to a derived component type converts to one to its base.
    template <typename U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    Ref(const Ref<U>& other) : registry_(other.registry_), id_(other.id_) {}

    /// The target, or nullptr when there is none or it is gone.
    T* get() const {
        void* p = Resolve();
        if (!p) return nullptr;
        if constexpr (kObject) return static_cast<T*>(p);
        else return static_cast<T*>(static_cast<Component*>(p));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return Resolve() != nullptr; }

    /// Two references are equal when they resolve to the same target (or both to nothing).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Resolve() == b.Resolve(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Resolve() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <typename>
    friend class Ref;
    friend class FieldList;

    void* Resolve() const { return registry_ ? registry_->Find(id_) : nullptr; }

    void Bind(T* target) {
        if (!target) return;
        const RegistryEntry& entry = target->registryEntry();
        registry_ = entry.registry();
        id_ = entry.id();
    }

    static Ref FromEntry(const RegistryEntry& entry) {
        Ref r;
        r.registry_ = entry.registry();
        r.id_ = entry.id();
        return r;
    }

    const ObjectRegistry* registry_ = nullptr;
    RefId id_;
};

} // namespace ff
