#include "ads/PolicyManager.hpp"

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"

namespace ff {

void PolicyManager::Awake() {
    // The registration ends with this component, so `this` never outlives it.
    RegisterReceiver(*this, "setPolicy", [this](const std::string& value) { setPolicy(value); });
}

void PolicyManager::OnEnable() {
    SetPolicy(gameObject()->name(), "setPolicy", TestValue);
    // Once per component: every showing asks again, but one tap opens one page.
    if (FirstEnable_) return;
    FirstEnable_ = true;
    if (auto* button = gameObject()->GetComponent<Button>()) button->AddListener(*this, &PolicyManager::Policy);
}

void PolicyManager::SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
    Host::Call("SetPolicy", {PolicyManagerName, SetMethod, testValue});
}

void PolicyManager::setPolicy(const std::string& value) {
    if (value != "-1") return;
    engine().log().Write("隐藏" + gameObject()->name());
    gameObject()->SetActive(false);
}

void PolicyManager::Policy() { Host::Call("Policy"); }

} // namespace ff
