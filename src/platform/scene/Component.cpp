/*
 * Switches a component on and off and turns its timer and coroutine calls into scheduler requests.
 * Each request is filed under the component's own pointer, so cancelling affects only that
 * component's entries. Timed calls resolve their method name to a callable when they are
 * requested, not when they fire.
 */
#include "platform/scene/Component.hpp"

#include "platform/scene/EngineInternal.hpp"
#include "platform/schedule/Scheduler.hpp"

namespace ff {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is already stored, so a change made during a scene build takes effect when the
    // engine activates the roots afterwards.
    if (!object_ || destroyed_ || EngineInternal::building(engine()) || !object_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Set before the hook runs, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy(); }

std::function<void()> Component::FindMethod(const std::string& name) const {
    // Registered names are searched first and so win over an FF_METHOD of the same name.
    for (const auto& [n, call] : methods_)
        if (n == name) return call;
    MethodList declared;
    members::Visitor visitor{nullptr, &declared};
    const_cast<Component*>(this)->VisitMembers(visitor); // lists, changes nothing
    return declared.Find(name);
}

namespace {
// Needs a component already attached to an object, since engine() reads through object_.
Scheduler& SchedulerOf(const Component& c) { return EngineInternal::scheduler(c.engine()); }
} // namespace

void Component::Invoke(const std::string& method, double delaySeconds) {
    SchedulerOf(*this).AddTimer(this, method, FindMethod(method), delaySeconds, -1.0);
}

void Component::InvokeRepeating(const std::string& method, double firstSeconds, double periodSeconds) {
    SchedulerOf(*this).AddTimer(this, method, FindMethod(method), firstSeconds, periodSeconds);
}

void Component::CancelInvoke(const std::string& method) { SchedulerOf(*this).CancelTimers(this, &method); }
// A null name matches every method.
void Component::CancelInvoke() { SchedulerOf(*this).CancelTimers(this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return SchedulerOf(*this).HasTimer(this, method); }

SequenceId Component::StartCoroutine(Sequence sequence) {
    return SchedulerOf(*this).AddSequence(this, std::move(sequence));
}
void Component::StopCoroutine(SequenceId id) { SchedulerOf(*this).StopSequences(this, id); }
void Component::StopAllCoroutines() { SchedulerOf(*this).StopSequences(this, 0); }

} // namespace ff
