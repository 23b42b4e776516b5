#include "platform/scene/Component.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || destroyed_ || engine().building() || !object_->activeInHierarchy()) return;
    Engine::DestroyHold hold(engine());
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy(); }

std::function<void()> Component::FindMethod(const std::string& name) const {
    for (const auto& [n, call] : methods_)
        if (n == name) return call;
    MethodList declared;
    members::Visitor visitor{nullptr, &declared};
    const_cast<Component*>(this)->VisitMembers(visitor); // lists, changes nothing
    return declared.Find(name);
}

void Component::Invoke(const std::string& method, double delaySeconds) {
    engine().AddTimer(this, method, FindMethod(method), delaySeconds, -1.0);
}

void Component::InvokeRepeating(const std::string& method, double firstSeconds, double periodSeconds) {
    engine().AddTimer(this, method, FindMethod(method), firstSeconds, periodSeconds);
}

void Component::CancelInvoke(const std::string& method) { engine().CancelTimers(this, &method); }
void Component::CancelInvoke() { engine().CancelTimers(this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return engine().HasTimer(this, method); }

SequenceId Component::StartCoroutine(Sequence sequence) { return engine().AddSequence(this, std::move(sequence)); }
void Component::StopCoroutine(SequenceId id) { engine().StopSequences(this, id); }
void Component::StopAllCoroutines() { engine().StopSequences(this, 0); }

} // namespace ff
