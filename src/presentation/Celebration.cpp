#include "presentation/Celebration.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/Object.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {

namespace {
constexpr double kPop = 0.3; // seconds a star takes to pop in
}

Celebration::Piece Celebration::Find(const char* name) const {
    Piece p;
    p.object = gameObject()->FindChild(name);
    if (auto* rect = p.object ? p.object->GetComponent<RectTransform>() : nullptr) {
        p.size = rect->sizeDelta;
        p.at = rect->anchoredPosition;
    } else {
        p.object = nullptr;
    }
    return p;
}

void Celebration::Play(bool victory) {
    if (!found_) {
        // Read once, as the scene laid them out: every showing moves from there.
        for (const char* star : {"star1", "star2", "star3"}) stars_.push_back(Find(star));
        trophy_ = Find("winLogo");
        confetti_ = Find("confetti");
        lose_ = Find("loseLogo");
        found_ = true;
    }
    victory_ = victory;
    elapsed_ = 0.0;
    starsShown_ = 0;
    Apply();
}

void Celebration::Update(double dt) {
    if (elapsed_ > length) return;
    elapsed_ += dt;
    Apply();
}

void Celebration::Apply() {
    const bool settled = elapsed_ >= length;
    const auto place = [](const Piece& p, glm::vec2 size, glm::vec2 at) {
        if (!p.object) return;
        auto* rect = p.object->GetComponent<RectTransform>();
        rect->sizeDelta = size;
        rect->anchoredPosition = at;
    };
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        const double start = starGap * static_cast<double>(i + 1);
        double grown = 1.0;
        if (victory_ && !settled) grown = elapsed_ < start ? 0.0 : ease::OutBack(std::min(1.0, (elapsed_ - start) / kPop));
        place(stars_[i], stars_[i].size * static_cast<float>(grown), stars_[i].at);
        if (victory_ && elapsed_ >= start && starsShown_ <= static_cast<int>(i)) {
            starsShown_ = static_cast<int>(i) + 1;
            if (onStar && !settled) onStar();
        }
    }
    // The trophy bounces on its spot, each bounce lower (y grows downwards).
    double hop = 0.0;
    if (victory_ && !settled) hop = -46.0 * std::abs(std::sin(std::numbers::pi * elapsed_ / 0.5)) * std::exp(-2.2 * elapsed_);
    place(trophy_, trophy_.size, trophy_.at + glm::vec2(0.0f, static_cast<float>(hop)));
    // The confetti drifts down and settles back where it hangs.
    const double drift = victory_ && !settled ? 70.0 * std::sin(std::numbers::pi * elapsed_ / length) : 0.0;
    place(confetti_, confetti_.size, confetti_.at + glm::vec2(0.0f, static_cast<float>(drift)));
    // A defeat: the sad face sinks a little, slowly, and stays there.
    const double sink = victory_ ? 0.0 : 22.0 * ease::OutCubic(std::min(1.0, elapsed_ / 0.9));
    place(lose_, lose_.size, lose_.at + glm::vec2(0.0f, static_cast<float>(sink)));
}

} // namespace ff
