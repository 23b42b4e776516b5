#pragma once
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/scene/Component.hpp"

namespace ff {

/// A click action that calls `method` on `target` with `args` (copied now),
/// and does nothing once the target is gone:
///   Listener(*control, &menuControl::SetGamePlayers, 2)
template <typename C, typename... Params, typename... Args>
std::function<void()> Listener(C& target, void (C::*method)(Params...), Args&&... args) {
    return [ref = Ref<C>(&target), method, bound = std::make_tuple(std::forward<Args>(args)...)] {
        if (C* c = ref.get()) std::apply([&](const auto&... a) { (c->*method)(a...); }, bound);
    };
}

/// A tappable control. A tap that lands on the button or on anything inside
/// it calls every click listener in the order they were added, unless the
/// button is not interactable (then the tap is swallowed and nothing happens).
/// A click that asked for no sound plays the engine's click (ui::ClicksOf).
class Button final : public Component {
    FF_COMPONENT(Button)
public:
    FF_FIELD(bool, interactable) = true;

    /// Adds a click action; an empty one is ignored.
    void AddListener(std::function<void()> listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    /// Adds a click that calls `method` of `target` with `args`, skipped once
    /// the target is destroyed (see Listener).
    template <typename C, typename... Params, typename... Args>
    void AddListener(C& target, void (C::*method)(Params...), Args&&... args) {
        AddListener(Listener(target, method, std::forward<Args>(args)...));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Runs the listeners as a tap does (the caller checks interactable), then
    /// the engine's click feedback when none of them played a sound.
    void Click();
    /// Makes sure the engine routes touches to the UI.
    void Awake() override;

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace ff
