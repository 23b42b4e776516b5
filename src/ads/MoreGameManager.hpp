#pragma once
#include <string>

#include "ads/HostPageButton.hpp"

namespace ff {

/// A publisher button that the host may hide. Each time it is shown it asks
/// the host ("SetMoreGame" with its object's name, "setMoreGame" and TestValue); the
/// answer "-1" hides it until it is shown again. A tap calls the host's
/// "MoreGame" page (the listener is added once, at the first showing).
class MoreGameManager final : public HostPageButton {
    FF_COMPONENT(MoreGameManager)
public:
    MoreGameManager() : HostPageButton({"SetMoreGame", "setMoreGame", "MoreGame"}) {}

    /// Sent to the host with each question.
    FF_FIELD(std::string, TestValue) = "-1";

    /// Host method "SetMoreGame" with the three texts in this order.
    void SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                     const std::string& testValue) {
        Ask(MoreGameManagerName, SetMethod, testValue);
    }
    /// The host's answer: "-1" hides the button, anything else changes nothing.
    void setMoreGame(const std::string& value) { Answer(value); }
    /// Host method "MoreGame", no arguments.
    FF_METHOD(MoreGame) { OpenPage(); }

protected:
    const std::string& SentValue() const override { return TestValue; }
};

} // namespace ff
