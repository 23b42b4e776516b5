#pragma once
#include <string>

#include "ads/HostPageButton.hpp"

namespace ff {

/// A publisher button that the host may hide. Each time it is shown it asks
/// the host ("SetPolicy" with its object's name, "setPolicy" and TestValue); the
/// answer "-1" hides it until it is shown again. A tap calls the host's
/// "Policy" page (the listener is added once, at the first showing).
class PolicyManager final : public HostPageButton {
    FF_COMPONENT(PolicyManager)
public:
    PolicyManager() : HostPageButton({"SetPolicy", "setPolicy", "Policy"}) {}

    /// Sent to the host with each question.
    FF_FIELD(std::string, TestValue) = "-1";

    /// Host method "SetPolicy" with the three texts in this order.
    void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod, const std::string& testValue) {
        Ask(PolicyManagerName, SetMethod, testValue);
    }
    /// The host's answer: "-1" hides the button, anything else changes nothing.
    void setPolicy(const std::string& value) { Answer(value); }
    /// Host method "Policy", no arguments.
    FF_METHOD(Policy) { OpenPage(); }

protected:
    const std::string& SentValue() const override { return TestValue; }
};

} // namespace ff
