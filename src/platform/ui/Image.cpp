/*
 * Moves an image's fade factor linearly from its present value to a target, one step per Update.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>

#include "platform/scene/Engine.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

void Image::CrossFadeAlpha(float alpha, double seconds, bool ignoreTimeScale) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    fadeFrom_ = fadeAlpha_;
    fadeTo_ = alpha;
    fadeElapsed_ = 0.0;
    fadeDuration_ = seconds;
    fadeRealTime_ = ignoreTimeScale;
    if (seconds <= 0.0) fadeAlpha_ = alpha;
}

void Image::Update(double dt) {
    // With fadeDuration_ at zero or below, returning here also avoids dividing by it. Fading 1 to
    // 0 over 0.5 s gives 0.75 after 0.125 s.
    if (fadeAlpha_ == fadeTo_ || fadeDuration_ <= 0.0) return;
    fadeElapsed_ += fadeRealTime_ ? engine().time().unscaledDeltaTime : dt;
    const double t = std::min(1.0, fadeElapsed_ / fadeDuration_);
    fadeAlpha_ = static_cast<float>(fadeFrom_ + (fadeTo_ - fadeFrom_) * t);
}

} // namespace ff
