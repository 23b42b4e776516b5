/*
 * Runs an endless chain of timed fades: Start hides the image and books the first FadeInOut, and
 * each FadeInOut books the next.
 */
#include "presentation/lightAfterSeconds.hpp"

#include <algorithm>

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"

namespace ff {

void lightAfterSeconds::Start() {
    if (auto* image = gameObject()->GetComponent<Image>()) image->CrossFadeAlpha(0.0f, 0.0, true);
    Invoke("FadeInOut", std::max(0.0f, engine().random().RangeFloat(0.0f, maxTimeHidden)));
}

void lightAfterSeconds::FadeInOut() {
    if (auto* image = gameObject()->GetComponent<Image>())
        image->CrossFadeAlpha(showing_ ? 0.0f : maxAlpha, fadeInOutTime, true);
    // Flipped after the fade has picked its target and before the wait is drawn, so the wait comes
    // from the range of the new state.
    showing_ = !showing_;
    Random& random = engine().random();
    // The next while counts from the start of this fade.
    const float next = showing_ ? random.RangeFloat(minShowTime, maxShowTime) : random.RangeFloat(minTimeHidden, maxTimeHidden);
    Invoke("FadeInOut", std::max(0.0f, next));
}

} // namespace ff
