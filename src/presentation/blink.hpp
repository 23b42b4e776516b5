#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

class Image;

/// One fade of a blinking image: its opacity goes to 0 over `seconds` (real
/// time) when `showing`, else to 1. Returns the new `showing`; a null image
/// only flips it.
bool BlinkFade(Image* image, bool showing, float seconds);

/// Blinks an image: fades its opacity out over `blinkTime` seconds, holds
/// 0.1 s, fades it back in, holds 0.1 s, and so on (cross-fades in real time).
class blink final : public Component {
    FF_COMPONENT(blink)
public:
    /// Seconds of one fade; a fade starts every blinkTime + 0.1 seconds.
    FF_FIELD(float, blinkTime) = 0.5f;
    /// Starts blinking when the scene starts.
    FF_FIELD(bool, initOnStart) = true;

    /// Starts blinking with a fade out at the next timed calls. A second call
    /// while blinking adds a second rhythm: stop first.
    FF_METHOD(StartBlink);
    /// Shows the image fully at once and ends the blinking.
    FF_METHOD(StopBlink);
    /// One fade, out when the image shows, else in; run by the repeating timed call.
    FF_METHOD(ChangeAlpha);
    FF_READ_ONLY(showing, showing_)

    void Start() override;

private:
    bool showing_ = true;
};

} // namespace ff
