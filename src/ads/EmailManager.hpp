#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;

/// The publisher's support e-mail label. Each time it is shown it asks the
/// host ("SetEmail" with its object's name, "setEmail" and TestValue); the
/// host answers the mailbox name, shown with the support domain, or "-1",
/// which hides the label until it is shown again.
class EmailManager final : public Component {
    FF_COMPONENT(EmailManager)
public:
    /// Sent to the host with each question.
    FF_FIELD(std::string, TestValue) = "-1";
    /// Appended to the mailbox name the host answers.
    FF_FIELD(std::string, mailDomain) = "@facefold.example";

    void Awake() override;
    void OnEnable() override;
    /// Host method "SetEmail" with the three texts in this order.
    void SetEmail(const std::string& EmailManagerName, const std::string& SetMethod, const std::string& testValue);
    /// The host's answer.
    void setEmail(const std::string& value);

private:
    Ref<Label> EmailNum_;
};

} // namespace ff
