#include "presentation/CoinFlight.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene/Engine.hpp"
#include "platform/schedule/Easing.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {
// How far a coin's curve bows up from the straight line, as a share of its length.
constexpr float kRise = 0.35f;
// A coin shrinks to this share of its size as it lands in the counter.
constexpr float kLandingSize = 0.6f;
// Spread of the coins where they take off, canvas units, so they do not leave as one.
constexpr float kSpread = 40.0f;
} // namespace

void CoinFlight::Fly(const Object& from, const Object& to, std::function<void()> onArrive) {
    const glm::vec2 screen = engine().screenSize;
    const glm::vec2 origin = ui_layout::CanvasRect(*gameObject(), screen).min;
    const glm::vec2 start = ui_layout::CanvasRect(from, screen).centre() - origin;
    const glm::vec2 end = ui_layout::CanvasRect(to, screen).centre() - origin;
    const int id = nextFlight_++;
    int sent = 0;
    for (const Ref<Image>& image : coins) {
        if (sent == coinsPerFlight) break;
        Image* picture = image.get();
        if (!picture) continue;
        // A coin waiting for its turn in another flight is still hidden, yet taken.
        const bool taken = std::any_of(airborne_.begin(), airborne_.end(), [&](const Coin& c) { return c.image.get() == picture; });
        if (taken) continue;
        // Fanned out around the take-off point in a fixed pattern: the same flight always looks alike.
        const float turn = static_cast<float>(sent) * 2.39996f; // the golden angle, radians
        const glm::vec2 jitter = kSpread * glm::vec2(std::cos(turn), std::sin(turn)) * (0.4f + 0.6f * static_cast<float>(sent % 3) / 2.0f);
        airborne_.push_back({image, start + jitter, end, static_cast<double>(stagger) * sent, id});
        Place(airborne_.back(), 0.0);
        picture->gameObject()->SetActive(false); // shown when its turn comes
        ++sent;
    }
    flying_ += sent;
    if (sent == 0) {
        if (onArrive) onArrive();
        return;
    }
    flights_.push_back({id, 0.0, std::move(onArrive)});
}

double CoinFlight::FlightLength() const {
    return static_cast<double>(stagger) * std::max(0, coinsPerFlight - 1) + static_cast<double>(flightSeconds);
}

void CoinFlight::Update(double dt) {
    if (flights_.empty()) return;
    for (Flight& f : flights_) f.elapsed += dt;
    std::vector<std::function<void()>> arrived;
    for (auto it = airborne_.begin(); it != airborne_.end();) {
        const auto flight = std::find_if(flights_.begin(), flights_.end(), [&](const Flight& f) { return f.id == it->flight; });
        const double progress = (flight->elapsed - it->start) / std::max(1e-6, static_cast<double>(flightSeconds));
        Image* picture = it->image.get();
        if (progress >= 1.0 || !picture) {
            if (picture) picture->gameObject()->SetActive(false);
            if (flight->onArrive) arrived.push_back(std::exchange(flight->onArrive, {}));
            it = airborne_.erase(it);
            --flying_;
            continue;
        }
        if (progress >= 0.0) {
            picture->gameObject()->SetActive(true);
            Place(*it, progress);
        }
        ++it;
    }
    std::erase_if(flights_, [&](const Flight& f) {
        return std::none_of(airborne_.begin(), airborne_.end(), [&](const Coin& c) { return c.flight == f.id; });
    });
    // Called last: an arrival may start another flight.
    for (auto& call : arrived) call();
}

void CoinFlight::Place(const Coin& coin, double progress) const {
    Image* picture = coin.image.get();
    auto* rect = picture ? picture->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const auto k = static_cast<float>(ease::InQuad(std::clamp(progress, 0.0, 1.0)));
    // A quadratic curve through a point above the middle of the line: the coin rises, then dives in.
    const glm::vec2 line = coin.to - coin.from;
    const glm::vec2 bend = (coin.from + coin.to) * 0.5f - glm::vec2(0.0f, kRise * std::sqrt(line.x * line.x + line.y * line.y));
    const glm::vec2 at = (1.0f - k) * (1.0f - k) * coin.from + 2.0f * (1.0f - k) * k * bend + k * k * coin.to;
    const float side = coinSize * (1.0f - (1.0f - kLandingSize) * k);
    rect->SetTopLeft(at - glm::vec2(side * 0.5f), {side, side});
}

} // namespace ff
