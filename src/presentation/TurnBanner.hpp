#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// A band across the middle of the screen that announces whose turn it is:
/// Show fades it in, holds it, fades it out and hides it again, on a
/// CanvasGroup of its object, with its text on the Label child "texto". It
/// takes no taps, so a player who knows can play straight on.
class TurnBanner final : public Component {
    FF_COMPONENT(TurnBanner)
public:
    /// Seconds of the fade in, the hold and the fade out.
    FF_FIELD(float, fadeIn) = 0.15f;
    FF_FIELD(float, hold) = 0.9f;
    FF_FIELD(float, fadeOut) = 0.3f;
    /// Seconds since the last Show; past the three: hidden.
    FF_READ_ONLY(elapsed, elapsed_)

    /// Shows `text` on the band from now, starting over if it was showing.
    void Show(const std::string& text);
    /// Hides the band now, wherever its fades stand.
    void Hide();

    void Update(double dt) override;

private:
    void Apply();

    double elapsed_ = 1.0e9;
};

} // namespace ff
