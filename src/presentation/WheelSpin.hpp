#pragma once
#include <functional>

#include "platform/scene/Component.hpp"

namespace ff {

/// The roulette wheel coming to rest: from the speed it spins at, it slows
/// over `slowSeconds` (eased out, with no jump in speed) and stops with the
/// middle of a chosen sector under the pointer fixed at the top of the
/// wheel. The sectors are numbered clockwise from the top of the wheel at
/// rest; the wheel turns counter-clockwise as seen on screen (as its spin
/// does), so they pass the pointer in their order. Each sector edge that
/// passes the pointer calls onSectorPassed (the click of a wheel), and
/// those come further apart as the wheel slows. Turns the object in the
/// screen's plane, in seconds of game time.
class WheelSpin final : public Component {
    FF_COMPONENT(WheelSpin)
public:
    /// Seconds from the stop to rest (2 to 3).
    FF_FIELD(float, slowSeconds) = 2.5f;
    FF_FIELD(int, sectors) = 8;
    /// Degrees per second a landing starts from when the wheel was not spinning.
    FF_FIELD(float, restingSpeed) = 540.0f;
    FF_READ_ONLY(landing, landing_)
    /// Sector edges passed since the last Land.
    FF_READ_ONLY(edgesPassed, edgesPassed_)
    FF_READ_ONLY(sectorUnderPointer, SectorUnderPointer())
    /// Called at each sector edge that passes the pointer while landing.
    std::function<void()> onSectorPassed;

    /// Slows the wheel from `degreesPerSecond` (counter-clockwise; its spin's
    /// speed) to rest on `sector` (taken modulo sectors) over slowSeconds,
    /// then calls `onLanded` once. A landing under way is replaced.
    void Land(int sector, double degreesPerSecond, std::function<void()> onLanded);
    /// The wheel's turn, degrees counter-clockwise from rest, in [0, 360).
    double Angle() const;
    /// The sector under the pointer now.
    int SectorUnderPointer() const { return SectorAt(Angle(), sectors); }
    /// The sector under the pointer of a wheel turned `degrees` counter-clockwise.
    static int SectorAt(double degrees, int sectors);
    /// Degrees the wheel still turns after a stop at `degrees` with
    /// `degreesPerSecond` to rest on `sector`, and the power of its ease-out
    /// (its speed at the stop is power · distance / slowSeconds).
    struct Slowdown {
        double distance = 0.0;
        double power = 2.0;
    };
    Slowdown Plan(double degrees, double degreesPerSecond, int sector) const;
    bool landing() const { return landing_; }
    int edgesPassed() const { return edgesPassed_; }

    void Update(double dt) override;

private:
    void Turn(double degrees);

    bool landing_ = false;
    int edgesPassed_ = 0;
    double start_ = 0.0;
    double elapsed_ = 0.0;
    double travelled_ = 0.0;
    Slowdown plan_;
    std::function<void()> onLanded_;
};

} // namespace ff
