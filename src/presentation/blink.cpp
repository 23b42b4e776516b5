/*
 * Blinks an image through a repeating timed call, each run starting one fade and storing in
 * showing_ which way the next one goes.
 */
#include "presentation/blink.hpp"

#include "platform/ui/Image.hpp"

namespace ff {

bool BlinkFade(Image* image, bool showing, float seconds) {
    if (image) image->CrossFadeAlpha(showing ? 0.0f : 1.0f, seconds, true);
    return !showing;
}

void blink::Start() {
    if (initOnStart) StartBlink();
}

void blink::StartBlink() { InvokeRepeating("ChangeAlpha", 0.0, static_cast<double>(blinkTime) + 0.1); }

void blink::StopBlink() {
    if (auto* image = gameObject()->GetComponent<Image>()) image->CrossFadeAlpha(1.0f, 0.0, true);
    // The next StartBlink must begin with a fade out.
    showing_ = true;
    CancelInvoke("ChangeAlpha");
}

void blink::ChangeAlpha() { showing_ = BlinkFade(gameObject()->GetComponent<Image>(), showing_, blinkTime); }

} // namespace ff
