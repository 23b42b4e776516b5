#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Component.hpp"

namespace ff {

/// A tappable control. A tap that lands on the button or on anything inside
/// it calls every click listener in the order they were added, unless the
/// button is not interactable (then the tap is swallowed and nothing happens).
class Button final : public Component {
    FF_COMPONENT(Button)
public:
    bool interactable = true;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Runs the listeners as a tap does (the caller checks interactable).
    void Click();

    void Describe(FieldList& f) override { f.Add("interactable", interactable); }

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace ff
