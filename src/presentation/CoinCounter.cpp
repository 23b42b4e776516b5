#include "presentation/CoinCounter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/Object.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void CoinCounter::Show(std::int32_t amount) {
    shown_ = target_ = from_ = amount;
    held_ = false;
    Write();
}

void CoinCounter::CountTo(std::int32_t amount) {
    if (amount == target_) return;
    target_ = amount;
    if (!held_) BeginCount();
}

void CoinCounter::Hold() {
    held_ = true;
    heldFor_ = 0.0;
}

void CoinCounter::Release() {
    if (!held_) return;
    held_ = false;
    BeginCount();
}

void CoinCounter::BeginCount() {
    // From the number on screen, so that a count retargeted halfway never jumps.
    from_ = shown_;
    elapsed_ = 0.0;
    if (countSeconds <= 0.0f) {
        shown_ = target_;
        Write();
    }
}

void CoinCounter::Update(double dt) {
    if (held_) {
        heldFor_ += dt;
        if (heldFor_ < holdLimit) return;
        Release();
    }
    if (shown_ == target_) return;
    elapsed_ += dt;
    const double t = countSeconds > 0.0f ? std::min(1.0, elapsed_ / countSeconds) : 1.0;
    // Cut towards the start, so that the amount itself shows only as the
    // count ends: a small count (+2) lasts its whole time too, and the last
    // step lands on the amount, never on a rounding of it.
    shown_ = t >= 1.0 ? target_
                      : from_ + static_cast<std::int32_t>(std::trunc(ease::OutQuad(t) * static_cast<double>(target_ - from_)));
    Write();
}

void CoinCounter::Write() {
    if (written_ && writtenAmount_ == shown_) return;
    if (auto* label = gameObject()->GetComponent<Label>()) label->text = prefix + std::to_string(shown_);
    written_ = true;
    writtenAmount_ = shown_;
}

} // namespace ff
