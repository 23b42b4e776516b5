#include "ads/MoreGameManager.hpp"

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"

namespace ff {

void MoreGameManager::Awake() {
    // The registration ends with this component, so `this` never outlives it.
    RegisterReceiver(*this, "setMoreGame", [this](const std::string& value) { setMoreGame(value); });
}

void MoreGameManager::OnEnable() {
    SetMoreGame(gameObject()->name(), "setMoreGame", TestValue);
    // Once per component: every showing asks again, but one tap opens one page.
    if (FirstEnable_) return;
    FirstEnable_ = true;
    if (auto* button = gameObject()->GetComponent<Button>()) button->AddListener(*this, &MoreGameManager::MoreGame);
}

void MoreGameManager::SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
    Host::Call("SetMoreGame", {MoreGameManagerName, SetMethod, testValue});
}

void MoreGameManager::setMoreGame(const std::string& value) {
    if (value != "-1") return;
    engine().log().Write("隐藏" + gameObject()->name());
    gameObject()->SetActive(false);
}

void MoreGameManager::MoreGame() { Host::Call("MoreGame"); }

} // namespace ff
