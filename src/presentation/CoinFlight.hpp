#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Image;

/// Coins that fly across the screen, from where they were won to a counter:
/// each flight sends `coinsPerFlight` of the pictures in `coins` (hidden
/// while idle, drawn over everything: the object is the screen's top layer)
/// one after another every `stagger` seconds along a curve that rises first,
/// each taking `flightSeconds`, eased in. The first to arrive calls the
/// flight's onArrive (the counter starts counting as coins land). Several
/// flights may be under way; a flight that finds no idle picture calls
/// onArrive at once. Everything is in seconds of game time.
class CoinFlight final : public Component {
    FF_COMPONENT(CoinFlight)
public:
    /// The coin pictures, children of this object.
    FF_FIELD(std::vector<Ref<Image>>, coins);
    FF_FIELD(int, coinsPerFlight) = 6;
    /// Seconds each coin takes (typically 0.55).
    FF_FIELD(float, flightSeconds) = 0.55f;
    /// Seconds between two coins of a flight.
    FF_FIELD(float, stagger) = 0.06f;
    /// Side of a coin, canvas units.
    FF_FIELD(float, coinSize) = 72.0f;
    /// Coins in the air.
    FF_READ_ONLY(flying, flying_)

    /// Sends a flight from the middle of `from` to the middle of `to` (any UI
    /// objects, shown or not). `onArrive` is called once, as the first coin lands.
    void Fly(const Object& from, const Object& to, std::function<void()> onArrive = {});
    /// Seconds from a flight's start until its last coin has landed.
    double FlightLength() const;
    int flying() const { return flying_; }

    void Update(double dt) override;

private:
    struct Coin {
        Ref<Image> image;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        double start = 0.0; // seconds after the flight began
        int flight = 0;
    };
    struct Flight {
        int id = 0;
        double elapsed = 0.0;
        std::function<void()> onArrive;
    };
    void Place(const Coin& coin, double progress) const;

    std::vector<Coin> airborne_;
    std::vector<Flight> flights_;
    int nextFlight_ = 1;
    int flying_ = 0;
};

} // namespace ff
