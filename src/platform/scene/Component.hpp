#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Fields.hpp"
#include "platform/scene/Members.hpp"
#include "platform/scene/Object.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/schedule/Sequence.hpp"

namespace ff {

/// Declares the type name by which the driver and the inspector know a
/// component class, and opens its list of FF_FIELD, FF_READ_ONLY and
/// FF_METHOD declarations; put it first in the class body. Members declared
/// in a base component are not listed by a derived one.
#define FF_COMPONENT(Type)                                                                            \
public:                                                                                               \
    const char* TypeName() const override { return #Type; }                                           \
    const void* TypeKey() const override { return ::ff::members::KeyOf<Type>(); }                     \
    void VisitMembers(::ff::members::Visitor& visitor) override { ::ff::members::Access::Walk(*this, visitor); } \
    FF_MEMBER_LIST()

/// Behaviour attached to a scene object. Lifecycle, all on the main thread:
///   Awake      once, when first active in the hierarchy (after a scene build,
///              once the scene's settings are in place);
///   OnEnable   at each activation (object active and component enabled);
///   Start      once, before its first Update;
///   Update     every frame (dt in game seconds);
///   FixedUpdate every physics step (0.02 s);
///   OnDisable  at each deactivation and before destruction;
///   OnDestroy  once, at the end of the frame in which it was destroyed.
/// Timed calls and sequences started by a component end with it.
class Component {
public:
    virtual ~Component() = default;
    virtual const char* TypeName() const = 0;
    /// A key unique to the concrete type (members::KeyOf), for lookups that
    /// must not need the type complete.
    virtual const void* TypeKey() const = 0;

    Object* gameObject() const { return object_; }
    /// This component's entry in its engine's registry (what a Ref holds);
    /// empty until the component is added to an object.
    const RegistryEntry& registryEntry() const { return entry_; }
    Engine& engine() const { return object_->engine(); }
    bool enabled() const { return enabled_; }
    /// Enables or disables this component alone (OnEnable/OnDisable follow).
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Lists the fields for inspection: by default every FF_FIELD and
    /// FF_READ_ONLY of the class, in declaration order.
    virtual void Describe(FieldList& fields) {
        members::Visitor visitor{&fields, nullptr};
        VisitMembers(visitor);
    }
    /// Hands the class's declared members to `visitor` (FF_COMPONENT writes it).
    virtual void VisitMembers(members::Visitor&) {}

    // --- timed calls by method name ----------------------------------------
    /// Calls the method registered as `method` once, `delaySeconds` of game time from now.
    void Invoke(const std::string& method, double delaySeconds);
    /// Calls `method` first after `firstSeconds`, then every `periodSeconds`
    /// (several calls in one frame when the period is shorter than the frame).
    void InvokeRepeating(const std::string& method, double firstSeconds, double periodSeconds);
    /// Cancels every pending call of `method` made by this component.
    void CancelInvoke(const std::string& method);
    /// Cancels all of this component's pending calls.
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    // --- timed sequences -----------------------------------------------------
    /// Starts a sequence that runs to its first wait at once and stops when
    /// this component is destroyed or its object deactivated. Its frame lives
    /// as long as this component's slot, so it must be one of this component's
    /// own coroutines (`StartCoroutine(Fade())`, not `StartCoroutine(other->Fade())`,
    /// whose `this` would outlive `other`), or a free coroutine that holds
    /// nothing that can go before this component. Debug builds assert that a
    /// member coroutine runs on its own component. Returns 0 when nothing was
    /// started (an empty sequence, or a component already destroyed).
    SequenceId StartCoroutine(Sequence sequence);
    void StopCoroutine(SequenceId id);
    void StopAllCoroutines();

    // --- lifecycle hooks -----------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(double /*dt*/) {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    /// Registers `method` under `name` for Invoke and the driver, for a
    /// method called by another name than its own; a method declared with
    /// FF_METHOD is registered under its name already.
    template <typename Self>
    void RegisterMethod(std::string name, void (Self::*method)()) {
        Self* self = static_cast<Self*>(this);
        methods_.emplace_back(std::move(name), [self, method] { (self->*method)(); });
    }

public:
    /// The method declared with FF_METHOD or registered under `name`, or an empty function.
    std::function<void()> FindMethod(const std::string& name) const;

private:
    friend class Object;
    friend class Engine;
    friend class Scheduler;
    Object* object_ = nullptr;
    RegistryEntry entry_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable seen without a matching OnDisable
    bool destroyed_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

} // namespace ff
