#include "platform/ui/Button.hpp"

#include "platform/ui/UiInput.hpp"

namespace ff {

void Button::Click() {
    // A listener may change the listener list (or hide this button); run a copy.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener();
}

void Button::Awake() { ui::TouchesOf(engine()); }

} // namespace ff
