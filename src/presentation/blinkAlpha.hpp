#pragma once
#include "platform/scene/Component.hpp"
#include "platform/schedule/Sequence.hpp"

namespace ff {

/// Fades a group (a CanvasGroup on its object, whose opacity applies to all
/// its children) out and in again, then keeps it visible a while, over and
/// over from InitTransition for as long as the object lives. With the
/// defaults: out over 0.5 s, in over 0.5 s, visible 2 s, and again.
class blinkAlpha final : public Component {
    FF_COMPONENT(blinkAlpha)
public:
    /// Seconds of one fade (game time).
    FF_FIELD(float, blinkTime) = 0.5f;
    /// Seconds the group stays fully visible after each fade in (game time).
    FF_FIELD(float, timeToStayVisible) = 2.0f;
    FF_READ_ONLY(alpha, alpha_)

    /// Shows the group fully and starts fading it out at once; a second call
    /// starts the rhythm over.
    FF_METHOD(InitTransition);

private:
    Sequence Fading();

    float alpha_ = 1.0f;
    SequenceId fading_ = 0;
};

} // namespace ff
