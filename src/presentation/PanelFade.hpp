#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// Brings a panel in: each time its object is shown it fades from clear to
/// whole over `duration` seconds, eased, while its window (the child named
/// by `window`, if any) grows from `startScale` of its size to its size. The
/// panel takes taps from its first drawn frame on, never while it is still
/// clear (its CanvasGroup, which the panel must have, blocks them until it shows).
///
/// Hidden, it goes the same way back: for `closeDuration` seconds the screen
/// still shows it fading out while its window shrinks to `startScale`
/// (ui::ClosingPanels). That is only a picture: the panel is hidden at once,
/// so it takes no tap from then on and covers nothing under it.
class PanelFade final : public Component {
    FF_COMPONENT(PanelFade)
public:
    /// Seconds of the transition.
    FF_FIELD(float, duration) = 0.2f;
    /// Seconds the panel takes to go when hidden.
    FF_FIELD(float, closeDuration) = 0.18f;
    /// The window's size at the start of its coming and the end of its going, as a fraction of its own.
    FF_FIELD(float, startScale) = 0.92f;
    /// The child that grows; empty: "ventana", else "Panel", else the panel only fades.
    FF_FIELD(std::string, window);
    /// Seconds since the panel was last shown (past duration: settled).
    FF_READ_ONLY(elapsed, elapsed_)

    void OnEnable() override;
    void OnDisable() override;
    void Update(double dt) override;

private:
    void Apply(float progress);
    Object* Window() const;

    /// Seconds of fade a panel shows on the frame it appears (one frame at 60 Hz).
    static constexpr double kFirstFrame = 1.0 / 60.0;
    double elapsed_ = 0.0;
    bool sized_ = false;
    glm::vec2 windowSize_{0.0f};
};

} // namespace ff
