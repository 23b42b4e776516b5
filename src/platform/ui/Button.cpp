#include "platform/ui/Button.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/ClickFeedback.hpp"
#include "platform/ui/UiInput.hpp"

namespace ff {

void Button::Click() {
    // A listener may change the listener list (or hide this button); run a copy.
    const auto listeners = listeners_;
    Engine& e = engine();
    const auto soundsBefore = e.soundsReported();
    // The listeners may destroy this button: what the feedback needs is read first.
    Object* self = gameObject();
    for (const auto& listener : listeners) listener();
    // One sound a click: the listeners' own, or else the engine's click.
    if (e.soundsReported() == soundsBefore)
        if (const auto& play = ui::ClicksOf(e).play) play(*self);
}

void Button::Awake() { ui::TouchesOf(engine()); }

} // namespace ff
