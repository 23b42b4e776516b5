#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// A publisher button that the host may hide, opening one of the host's
/// pages. Each time it is shown it asks the host (`ask` with its object's
/// name, `answer` and the test value); the answer "-1" hides it until it is
/// shown again. A tap calls the host's `page` (the listener is added once,
/// at the first showing). MoreGameManager and PolicyManager are the two.
class HostPageButton : public Component {
public:
    /// The host's names for one such button.
    struct HostNames {
        /// The question asked at each showing ("SetMoreGame").
        const char* ask;
        /// The receiver of the host's answer ("setMoreGame").
        const char* answer;
        /// The page a tap opens ("MoreGame").
        const char* page;
    };

    void Awake() override;
    void OnEnable() override;

protected:
    explicit HostPageButton(HostNames names) : names_(names) {}

    /// Host method `ask` with the three texts in this order.
    void Ask(const std::string& objectName, const std::string& setMethod, const std::string& testValue);
    /// The host's answer: "-1" hides the button, anything else changes nothing.
    void Answer(const std::string& value);
    /// Host method `page`, no arguments.
    void OpenPage();
    /// The text sent to the host with each question.
    virtual const std::string& SentValue() const = 0;

private:
    HostNames names_;
    bool FirstEnable_ = false;
};

} // namespace ff
