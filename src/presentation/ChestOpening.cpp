#include "presentation/ChestOpening.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Engine.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {
// The lid's hinge and the chest's mouth, as shares of the chest's picture
// (its field is 128 units square: the lid's back corner at 114, 58).
constexpr glm::vec2 kHinge{114.0f / 128.0f, 58.0f / 128.0f};
constexpr glm::vec2 kMouth{0.5f, 0.42f};
// The burst: when the first coin leaves, seconds between two, how long each
// flies, its speed and the pull down on it (canvas units per second, squared).
constexpr double kFirstCoin = 0.12;
constexpr double kCoinGap = 0.035;
constexpr double kCoinLife = 0.55;
constexpr float kCoinSpeed = 900.0f;
constexpr float kGravity = 2600.0f;
constexpr float kCoinSide = 58.0f;

// Screen y points down: a counter-clockwise turn of `d` by `radians`, as the UI draws turned pictures.
glm::vec2 Turned(glm::vec2 d, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {d.x * c + d.y * s, -d.x * s + d.y * c};
}
} // namespace

void ChestOpening::Play(std::function<void()> onOpened) {
    if (!measured_) {
        // Read once, as the scene laid them out.
        const glm::vec2 screen = engine().screenSize;
        area_ = ui_layout::CanvasRect(*gameObject(), screen).size();
        if (Object* l = lid.get())
            if (auto* rect = l->GetComponent<RectTransform>()) {
                lidSize_ = ui_layout::CanvasRect(*l, screen).size();
                lidSizeDelta_ = rect->sizeDelta;
                lidAt_ = rect->anchoredPosition;
            }
        measured_ = true;
    }
    onOpened_ = std::move(onOpened);
    elapsed_ = 0.0;
    playing_ = true;
    gameObject()->SetActive(true);
    if (Object* s = still.get()) s->SetActive(false);
    Apply();
}

void ChestOpening::Update(double dt) {
    if (!playing_) return;
    elapsed_ += dt;
    if (elapsed_ < length) {
        Apply();
        return;
    }
    playing_ = false;
    elapsed_ = length;
    Apply();
    gameObject()->SetActive(false);
    if (Object* s = still.get()) s->SetActive(true);
    if (auto done = std::exchange(onOpened_, {})) done();
}

void ChestOpening::Apply() {
    // The lid: up and back about its hinge, a little past and settling (ease out, back).
    const double lidT = lidSeconds > 0.0f ? std::clamp(elapsed_ / lidSeconds, 0.0, 1.0) : 1.0;
    const bool over = !playing_;
    const auto k = over ? 0.0f : static_cast<float>(ease::OutBack(lidT));
    if (Object* l = lid.get()) {
        const float turn = -glm::radians(lidDegrees) * k; // clockwise: the front edge rises
        const float scale = 1.0f + (lidScale - 1.0f) * k;
        l->localRotation = glm::angleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f));
        if (auto* rect = l->GetComponent<RectTransform>()) {
            // The picture turns about its middle: move that middle to where a turn about the hinge takes it.
            const glm::vec2 centre = lidSize_ * 0.5f;
            const glm::vec2 hinge = lidSize_ * kHinge;
            const glm::vec2 moved = hinge + Turned(centre - hinge, turn) * scale;
            rect->sizeDelta = lidSizeDelta_ + lidSize_ * (scale - 1.0f);
            rect->anchoredPosition = lidAt_ + (moved - centre);
        }
    }
    // The coins: thrown up out of the mouth in a fan, falling away and fading.
    const glm::vec2 mouth = area_ * kMouth;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        Image* coin = coins[i].get();
        if (!coin) continue;
        const double age = elapsed_ - (kFirstCoin + kCoinGap * static_cast<double>(i));
        const bool flying = !over && age >= 0.0 && age < kCoinLife;
        coin->gameObject()->SetActive(flying);
        if (!flying) continue;
        const double share = coins.size() > 1 ? static_cast<double>(i) / static_cast<double>(coins.size() - 1) : 0.5;
        // From up-left to up-right, alternating sides so the burst opens both ways at once.
        const double side = (i % 2 == 0 ? 1.0 : -1.0) * share;
        const auto angle = static_cast<float>(glm::radians(-90.0 + 55.0 * side));
        const auto a = static_cast<float>(age);
        const glm::vec2 at = mouth + kCoinSpeed * a * glm::vec2(std::cos(angle), std::sin(angle)) +
                             glm::vec2(0.0f, 0.5f * kGravity * a * a);
        if (auto* rect = coin->gameObject()->GetComponent<RectTransform>())
            rect->SetTopLeft(at - glm::vec2(kCoinSide * 0.5f), {kCoinSide, kCoinSide});
        const double fade = std::clamp((kCoinLife - age) / 0.2, 0.0, 1.0);
        coin->color.a = static_cast<float>(fade);
    }
}

} // namespace ff
