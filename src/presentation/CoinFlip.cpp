#include "presentation/CoinFlip.hpp"

#include <cmath>
#include <numbers>

#include "platform/scene/Object.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {

void CoinFlip::Awake() { KeepFullWidth(); }

void CoinFlip::KeepFullWidth() {
    // Read once, before the first flip narrows it (a toss may come before the
    // coin's panel, hence this component, has ever been awake).
    if (fullWidth_ > 0.0f) return;
    if (const auto* rect = gameObject()->GetComponent<RectTransform>()) fullWidth_ = rect->sizeDelta.x;
}

void CoinFlip::Toss() {
    flipping = true;
    phase_ = 0.0;
    Show("cara", 1.0f);
}

void CoinFlip::Land(const std::string& lado) {
    flipping = false;
    Show(lado == "cruz" ? "cruz" : "cara", 1.0f);
}

void CoinFlip::Update(double dt) {
    if (!flipping) return;
    phase_ += dt * static_cast<double>(turnsPerSecond);
    // Each half-turn the coin shows its edge and comes round with the other face.
    const auto half = static_cast<long long>(std::floor(phase_));
    const double within = phase_ - static_cast<double>(half);
    const auto width = static_cast<float>(std::abs(std::cos(within * std::numbers::pi)));
    // The face that is up for the first half of a half-turn, the other after the edge.
    const bool caraUp = (half % 2 == 0) == (within < 0.5);
    Show(caraUp ? "cara" : "cruz", std::max(width, 0.04f));
}

void CoinFlip::Show(const std::string& lado, float widthFraction) {
    KeepFullWidth();
    faceShown = lado;
    if (auto* image = gameObject()->GetComponent<Image>()) {
        const Texture* face = lado == "cruz" ? faceCruz : faceCara;
        if (face) image->sprite = face;
    }
    if (auto* rect = gameObject()->GetComponent<RectTransform>()) rect->sizeDelta.x = fullWidth_ * widthFraction;
}

} // namespace ff
