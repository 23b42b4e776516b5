#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// A light on an image that shows now and then: hidden at first, it fades in
/// to `maxAlpha` after a random while, stays, fades out, stays hidden, and so
/// on, every while drawn anew (cross-fades in real time, waits in game time).
class lightAfterSeconds final : public Component {
    FF_COMPONENT(lightAfterSeconds)
public:
    /// Opacity of the light when it shows, 0 to 1.
    FF_FIELD(float, maxAlpha) = 0.15f;
    /// Seconds a hidden light stays hidden, from the start of its fade out: drawn in [min, max).
    FF_FIELD(float, minTimeHidden) = 3.0f;
    /// Also the bound of the first wait, drawn in [0, maxTimeHidden).
    FF_FIELD(float, maxTimeHidden) = 8.0f;
    /// Seconds a light stays shown, from the start of its fade in: drawn in [min, max).
    FF_FIELD(float, minShowTime) = 3.5f;
    FF_FIELD(float, maxShowTime) = 5.5f;
    /// Seconds of one fade.
    FF_FIELD(float, fadeInOutTime) = 0.5f;
    FF_READ_ONLY(showing, showing_)
    /// Whether the light is shown or fading in.
    bool showing() const { return showing_; }

    /// Fades the light in or out and sets the time of the next fade; run by a timed call.
    FF_METHOD(FadeInOut);

    void Start() override;

private:
    bool showing_ = false;
};

} // namespace ff
