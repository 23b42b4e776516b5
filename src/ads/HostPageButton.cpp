#include "ads/HostPageButton.hpp"

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"

namespace ff {

void HostPageButton::Awake() {
    // The registration ends with this component, so `this` never outlives it.
    RegisterReceiver(*this, names_.answer, [this](const std::string& value) { Answer(value); });
}

void HostPageButton::OnEnable() {
    Ask(gameObject()->name(), names_.answer, SentValue());
    // Once per component: every showing asks again, but one tap opens one page.
    if (FirstEnable_) return;
    FirstEnable_ = true;
    if (auto* button = gameObject()->GetComponent<Button>()) button->AddListener(*this, &HostPageButton::OpenPage);
}

void HostPageButton::Ask(const std::string& objectName, const std::string& setMethod, const std::string& testValue) {
    Host::Call(names_.ask, {objectName, setMethod, testValue});
}

void HostPageButton::Answer(const std::string& value) {
    if (value != "-1") return;
    engine().log().Write("隐藏" + gameObject()->name());
    gameObject()->SetActive(false);
}

void HostPageButton::OpenPage() { Host::Call(names_.page); }

} // namespace ff
