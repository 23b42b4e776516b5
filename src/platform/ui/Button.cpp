#include "platform/ui/Button.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/ClickFeedback.hpp"
#include "platform/ui/UiInput.hpp"

namespace ff {

void Button::Click() {
    // A listener may change the listener list (or hide this button); run a copy.
    const auto listeners = listeners_;
    Engine& e = engine();
    const auto effectsBefore = e.effectsReported();
    // A listener may destroy this button (a scene load between frames): from
    // here on only the engine is used.
    for (const auto& listener : listeners) listener();
    // One effect a click: the listeners' own, or else the engine's click.
    if (e.effectsReported() == effectsBefore)
        if (const auto& play = ui::ClicksOf(e).play) play();
}

void Button::Awake() { ui::TouchesOf(engine()); }

} // namespace ff
