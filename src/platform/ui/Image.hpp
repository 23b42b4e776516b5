#pragma once
#include <string>

#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

/// A coloured rectangle of the UI, optionally showing a picture. The drawn
/// opacity is color.a × the cross-fade factor × every enclosing group alpha.
class Image final : public Component {
    FF_COMPONENT(Image)
public:
    FF_FIELD(Color, color){1.0f, 1.0f, 1.0f, 1.0f};
    /// The picture, or nullptr for a plain colour.
    FF_FIELD(const Texture*, sprite) = nullptr;
    /// Whether taps stop at this image (a plain decoration sets it false).
    FF_FIELD(bool, raycastTarget) = true;
    /// Keeps the picture's proportions inside the rectangle.
    FF_FIELD(bool, preserveAspect) = false;
    /// Corner radius in canvas units, for the renderer.
    FF_FIELD(float, cornerRadius) = 0.0f;

    /// Fades the extra opacity factor to `alpha` over `seconds` (real time when
    /// `ignoreTimeScale`, otherwise game time); 0 seconds jumps at once.
    void CrossFadeAlpha(float alpha, double seconds, bool ignoreTimeScale);
    /// The current cross-fade factor, 0 to 1.
    float crossFadeAlpha() const { return fadeAlpha_; }
    FF_READ_ONLY(crossFadeAlpha, fadeAlpha_)

    void Update(double dt) override;

private:
    float fadeAlpha_ = 1.0f;
    float fadeFrom_ = 1.0f;
    float fadeTo_ = 1.0f;
    double fadeElapsed_ = 0.0;
    double fadeDuration_ = 0.0;
    bool fadeRealTime_ = true;
};

} // namespace ff
