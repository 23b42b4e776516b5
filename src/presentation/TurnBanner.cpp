/*
 * Draws the band from a single clock, elapsed_: Show sets it to zero, Hide sets it far beyond the
 * fades, and Update advances it. Each then calls Apply, which works out the opacity from that
 * clock alone.
 */
#include "presentation/TurnBanner.hpp"

#include <algorithm>

#include "platform/scene/Object.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void TurnBanner::Show(const std::string& text) {
    if (Object* line = gameObject()->FindChild("texto"))
        if (auto* label = line->GetComponent<Label>()) label->text = text;
    elapsed_ = 0.0;
    Apply();
}

void TurnBanner::Hide() {
    elapsed_ = 1.0e9;
    Apply();
}

void TurnBanner::Update(double dt) {
    const double total = static_cast<double>(fadeIn) + hold + fadeOut;
    // Tested before dt is added, so the frame that crosses the total still reaches Apply, which
    // hides the children.
    if (elapsed_ > total) return;
    elapsed_ += dt;
    Apply();
}

void TurnBanner::Apply() {
    const double total = static_cast<double>(fadeIn) + hold + fadeOut;
    double alpha = 0.0;
    // With the defaults, 1.2 s is halfway through the fade out: 1 - 0.5² gives 0.75.
    if (elapsed_ < fadeIn) alpha = ease::OutCubic(fadeIn > 0.0f ? elapsed_ / fadeIn : 1.0);
    else if (elapsed_ < fadeIn + hold) alpha = 1.0;
    else if (elapsed_ < total) alpha = 1.0 - ease::InQuad((elapsed_ - fadeIn - hold) / fadeOut);
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
        group->alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
        group->blocksRaycasts = false;
        group->interactable = false;
    }
    // Hidden once done, so that a still screen draws nothing for it.
    for (const auto& child : gameObject()->children()) {
        // Right after Show alpha is still 0 with a positive fadeIn, so the children appear at the
        // next Update.
        const bool on = alpha > 0.0;
        if (child->activeSelf() != on) child->SetActive(on);
    }
}

} // namespace ff
