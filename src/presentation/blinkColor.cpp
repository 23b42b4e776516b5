/*
 * Repeats BlinkFade by timed call, keeping its returned state in showing_ so that fades alternate.
 */
#include "presentation/blinkColor.hpp"

#include "platform/ui/Image.hpp"
#include "presentation/blink.hpp"

namespace ff {

void blinkColor::Start() { InvokeRepeating("ChangeAlpha", 0.0, static_cast<double>(blinkTime) + 0.1); }

void blinkColor::ChangeAlpha() { showing_ = BlinkFade(gameObject()->GetComponent<Image>(), showing_, blinkTime); }

} // namespace ff
