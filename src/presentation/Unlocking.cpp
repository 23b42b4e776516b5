#include "presentation/Unlocking.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {
// How far the open lock rises as it fades, canvas units.
constexpr float kLockRise = 40.0f;

// A rectangle's pivot stays where it is; its middle moves with its size unless the pivot is the middle.
glm::vec2 CentreShift(const RectTransform& rect, glm::vec2 grownBy) { return grownBy * (rect.pivot - 0.5f); }
} // namespace

void Unlocking::Play() {
    if (!measured_) {
        // Read once, as the scene laid them out: every purchase starts from there.
        const glm::vec2 screen = engine().screenSize;
        glm::vec2 sum{0.0f};
        for (const Ref<Object>& o : pulse)
            if (Object* object = o.get())
                if (auto* rect = object->GetComponent<RectTransform>()) {
                    laid_.push_back({object, rect->sizeDelta, rect->anchoredPosition,
                                     ui_layout::CanvasRect(*object, screen).centre()});
                    sum += laid_.back().centre;
                }
        if (!laid_.empty()) middle_ = sum / static_cast<float>(laid_.size());
        if (Image* lock = openLock.get())
            if (auto* rect = lock->gameObject()->GetComponent<RectTransform>())
                lock_ = {lock->gameObject(), rect->sizeDelta, rect->anchoredPosition, {}};
        measured_ = true;
    }
    elapsed_ = 0.0;
    playing_ = true;
    Apply();
}

double Unlocking::PulseAt(double seconds) const {
    if (pulseSeconds <= 0.0f || seconds <= 0.0 || seconds >= pulseSeconds) return 1.0;
    // Up and back down on one smooth hump: 1 at both ends, pulseScale halfway.
    const double hump = std::sin(3.14159265358979323846 * seconds / pulseSeconds);
    return 1.0 + (static_cast<double>(pulseScale) - 1.0) * hump;
}

void Unlocking::Update(double dt) {
    if (!playing_) return;
    elapsed_ += dt;
    if (elapsed_ >= std::max(fadeSeconds, pulseSeconds)) playing_ = false;
    Apply();
}

void Unlocking::Apply() {
    const auto scale = static_cast<float>(playing_ ? PulseAt(elapsed_) : 1.0);
    for (const Laid& l : laid_) {
        auto* rect = l.object->GetComponent<RectTransform>();
        if (!rect) continue;
        // Grown about the items' common middle, so a board's four faces swell as one.
        const glm::vec2 grownBy = l.size * (scale - 1.0f);
        const glm::vec2 drift = (l.centre - middle_) * (scale - 1.0f);
        rect->sizeDelta = l.size * scale;
        rect->anchoredPosition = l.at + drift + CentreShift(*rect, grownBy);
    }
    Image* lock = openLock.get();
    if (!lock || !lock_.object) return;
    const double t = fadeSeconds > 0.0f ? std::clamp(elapsed_ / fadeSeconds, 0.0, 1.0) : 1.0;
    const bool shown = playing_ && t < 1.0;
    lock->gameObject()->SetActive(shown);
    lock->color.a = static_cast<float>(1.0 - ease::InQuad(t));
    if (auto* rect = lock->gameObject()->GetComponent<RectTransform>())
        rect->anchoredPosition = lock_.at - glm::vec2(0.0f, kLockRise * static_cast<float>(ease::OutQuad(t)));
}

} // namespace ff
