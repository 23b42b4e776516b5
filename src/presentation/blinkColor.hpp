#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Blinks an image like `blink`, from the start of its scene for as long as
/// it lives: it has no start or stop of its own.
class blinkColor final : public Component {
    FF_COMPONENT(blinkColor)
public:
    /// Seconds of one fade; a fade starts every blinkTime + 0.1 seconds.
    FF_FIELD(float, blinkTime) = 0.5f;

    /// One fade, out when the image shows, else in; run by the repeating timed call.
    FF_METHOD(ChangeAlpha);
    FF_READ_ONLY(showing, showing_)

    void Start() override;

private:
    bool showing_ = true;
};

} // namespace ff
