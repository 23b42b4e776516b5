#include "presentation/PanelFade.hpp"

#include <algorithm>

#include "platform/scene/Object.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ClosingPanels.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {

void PanelFade::OnEnable() {
    if (!sized_) {
        // The window's own size, read once: later showings start from it too.
        if (Object* w = Window())
            if (auto* rect = w->GetComponent<RectTransform>()) windowSize_ = rect->sizeDelta;
        sized_ = true;
    }
    // The first frame it is drawn already shows it a frame into its fade: a
    // panel is never on screen clear, so a tap on it always lands on it.
    elapsed_ = kFirstFrame;
    Apply(duration > 0.0f ? static_cast<float>(std::min(1.0, elapsed_ / duration)) : 1.0f);
}

void PanelFade::OnDisable() {
    // Back to its own size, so that the next showing measures and grows from it.
    if (windowSize_.x > 0.0f)
        if (Object* w = Window())
            if (auto* rect = w->GetComponent<RectTransform>()) rect->sizeDelta = windowSize_;
    ui::ClosingOf(engine()).Add(engine(), *gameObject(), Window(), closeDuration, startScale);
}

void PanelFade::Update(double dt) {
    if (elapsed_ >= duration) return;
    elapsed_ += dt;
    Apply(duration > 0.0f ? static_cast<float>(std::min(1.0, elapsed_ / duration)) : 1.0f);
}

void PanelFade::Apply(float progress) {
    const auto eased = static_cast<float>(ease::OutCubic(progress));
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
        group->alpha = eased;
        // Clear, it takes no taps: whatever lies under it gets them.
        group->blocksRaycasts = eased > 0.0f;
        group->interactable = eased > 0.0f;
    }
    if (windowSize_.x <= 0.0f) return;
    if (Object* w = Window())
        if (auto* rect = w->GetComponent<RectTransform>())
            rect->sizeDelta = windowSize_ * (startScale + (1.0f - startScale) * eased);
}

Object* PanelFade::Window() const {
    Object* self = gameObject();
    if (!window.empty()) return self->FindChild(window);
    if (Object* w = self->FindChild("ventana")) return w;
    return self->FindChild("Panel");
}

} // namespace ff
