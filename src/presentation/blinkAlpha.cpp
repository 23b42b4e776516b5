/*
 * Runs the fades as one endless coroutine, restarted by InitTransition.
 */
#include "presentation/blinkAlpha.hpp"

#include "platform/ui/CanvasGroup.hpp"

namespace ff {

void blinkAlpha::InitTransition() {
    alpha_ = 1.0f;
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) group->alpha = 1.0f;
    // Two rhythms running together would both write the group's opacity.
    if (fading_) StopCoroutine(fading_);
    fading_ = StartCoroutine(Fading());
}

Sequence blinkAlpha::Fading() {
    for (;;) {
        const float from = alpha_;
        // The exact comparison holds because alpha_ is only ever set to 0 or 1.
        const float to = alpha_ == 0.0f ? 1.0f : 0.0f;
        co_await Tween{blinkTime, ease::Linear, [this, from, to](double k) {
                           if (auto* group = gameObject()->GetComponent<CanvasGroup>())
                               group->alpha = from + (to - from) * static_cast<float>(k);
                       }};
        if (to == 1.0f) co_await WaitForSeconds{timeToStayVisible};
        // Set after the wait, so alpha_ still reads 0 while the group stays visible.
        alpha_ = to;
    }
}

} // namespace ff
