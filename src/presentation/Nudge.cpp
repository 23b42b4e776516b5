/*
 * Offsets a UI object sideways each frame from a rest position saved by Play, so rounding never
 * accumulates.
 */
#include "presentation/Nudge.hpp"

#include <cmath>
#include <numbers>

#include "platform/scene/Object.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {

void Nudge::Play() {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    // Replayed mid-shake, the saved rest stays: reading the shifted position would leave the
    // object displaced.
    if (!playing_) rest_ = rect->anchoredPosition;
    playing_ = true;
    elapsed_ = 0.0;
}

void Nudge::Update(double dt) {
    if (!playing_) return;
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    elapsed_ += dt;
    // Returning here also keeps a zero duration from the division below.
    if (elapsed_ >= duration) {
        playing_ = false;
        rect->anchoredPosition = rest_;
        return;
    }
    const double t = elapsed_ / duration;
    // With the defaults, t = 1/12 gives 16 * 11/12 * sin(pi/2), about 14.7 units.
    const double swing = amplitude * (1.0 - t) * std::sin(2.0 * std::numbers::pi * cycles * t);
    rect->anchoredPosition = rest_ + glm::vec2(static_cast<float>(swing), 0.0f);
}

} // namespace ff
