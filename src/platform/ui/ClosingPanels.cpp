/*
 * Keeps a per-engine list of hidden panels with the time each was hidden, and works out from the
 * clock how far each has faded. Nothing ticks here: entries end when Current is next asked for
 * them.
 */
#include "platform/ui/ClosingPanels.hpp"

#include <algorithm>

#include "platform/scene/Engine.hpp"

namespace ff::ui {

void ClosingPanels::Add(const Engine& engine, const Object& panel, const Object* window, float duration,
                        float endScale) {
    // Dropping the old entry comes before the duration test, so a duration of zero also cancels a
    // closing under way.
    std::erase_if(closing_, [&](const Closing& c) { return c.panel == &panel; });
    if (duration <= 0.0f) return;
    closing_.push_back({&panel, window, engine.time().realtimeSinceStartup, duration, endScale});
}

float ClosingPanels::Progress(const Engine& engine, const Closing& closing) {
    // Add admits only positive durations; 0.09 s into 0.18 s gives 0.5.
    const double t = (engine.time().realtimeSinceStartup - closing.closedAt) / closing.duration;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

const std::vector<ClosingPanels::Closing>& ClosingPanels::Current(const Engine& engine) {
    // A panel shown again is on screen itself: its picture would only double it.
    std::erase_if(closing_, [&](const Closing& c) {
        return Progress(engine, c) >= 1.0f || c.panel->destroyed() || c.panel->activeInHierarchy();
    });
    return closing_;
}

void ClosingPanels::ForgetDestroyed() {
    std::erase_if(closing_, [](const Closing& c) {
        return c.panel->destroyed() || (c.window != nullptr && c.window->destroyed());
    });
}

ClosingPanels& ClosingOf(const Engine& engine) { return engine.Extension<ClosingPanels>(); }

} // namespace ff::ui
