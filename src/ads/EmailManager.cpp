/*
 * Asks the host for the support mailbox at each enable and writes the answer into the label. Awake
 * has to register the receiver before OnEnable sends the question naming it.
 */
#include "ads/EmailManager.hpp"

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void EmailManager::Awake() {
    EmailNum_ = Ref<Label>(gameObject()->GetComponent<Label>());
    // The registration ends with this component, so `this` never outlives it.
    RegisterReceiver(*this, "setEmail", [this](const std::string& value) { setEmail(value); });
}

void EmailManager::OnEnable() {
    SetEmail(gameObject()->name(), "setEmail", TestValue);
    // The address is read, not tapped.
    if (auto* button = gameObject()->GetComponent<Button>()) button->SetEnabled(false);
}

void EmailManager::SetEmail(const std::string& EmailManagerName, const std::string& SetMethod,
                            const std::string& testValue) {
    Host::Call("SetEmail", {EmailManagerName, SetMethod, testValue});
}

void EmailManager::setEmail(const std::string& value) {
    // The match is exact: "-1" hides the object, while "-1 " would be shown as a mailbox name.
    if (value == "-1") {
        engine().log().Write("隐藏" + gameObject()->name());
        gameObject()->SetActive(false);
        return;
    }
    // Without a label the answer is dropped; an empty one still shows prefix and domain.
    if (Label* label = EmailNum_.get()) label->text = "客服邮箱：" + value + mailDomain;
}

} // namespace ff
