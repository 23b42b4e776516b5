#include "presentation/WheelSpin.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Object.hpp"

namespace ff {

namespace {
// The ease-out the slowdown aims for: steeper stops short, flatter coasts.
constexpr double kAimedPower = 2.5;
// Never flatter than this: a power near 1 would not be seen to slow.
constexpr double kFlattest = 1.5;

double Wrapped(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// Which sector edge a turn has reached, counted from the edge before sector 0.
double EdgeIndex(double degrees, double sectorDegrees) { return std::floor((degrees + sectorDegrees * 0.5) / sectorDegrees); }
} // namespace

int WheelSpin::SectorAt(double degrees, int sectors) {
    if (sectors < 1) return 0;
    const double width = 360.0 / sectors;
    return static_cast<int>(std::lround(Wrapped(degrees) / width)) % sectors;
}

double WheelSpin::Angle() const {
    const glm::vec3 x = gameObject()->localRotation * glm::vec3(1.0f, 0.0f, 0.0f);
    return Wrapped(glm::degrees(std::atan2(static_cast<double>(x.y), static_cast<double>(x.x))));
}

WheelSpin::Slowdown WheelSpin::Plan(double degrees, double degreesPerSecond, int sector) const {
    const int count = std::max(1, sectors);
    const double speed = degreesPerSecond > 0.0 ? degreesPerSecond : static_cast<double>(restingSpeed);
    const double seconds = std::max(0.1, static_cast<double>(slowSeconds));
    const double goal = Wrapped(360.0 / count * (((sector % count) + count) % count));
    // The distance that keeps the speed the wheel has with the aimed ease-out,
    // moved by less than half a turn either way to end on the sector.
    const double aimed = speed * seconds / kAimedPower;
    double distance = Wrapped(goal - Wrapped(degrees + aimed - 180.0)) + aimed - 180.0;
    // A slow wheel (below a turn in slowSeconds) still goes forward to its sector.
    while (distance <= 0.0) distance += 360.0;
    return {distance, std::max(kFlattest, speed * seconds / distance)};
}

void WheelSpin::Land(int sector, double degreesPerSecond, std::function<void()> onLanded) {
    start_ = Angle();
    plan_ = Plan(start_, degreesPerSecond, sector);
    elapsed_ = 0.0;
    travelled_ = 0.0;
    edgesPassed_ = 0;
    landing_ = true;
    onLanded_ = std::move(onLanded);
}

void WheelSpin::Update(double dt) {
    if (!landing_) return;
    elapsed_ += dt;
    const double seconds = std::max(0.1, static_cast<double>(slowSeconds));
    const double t = std::min(1.0, elapsed_ / seconds);
    const double travelled = plan_.distance * (1.0 - std::pow(1.0 - t, plan_.power));
    const double width = 360.0 / std::max(1, sectors);
    const double edges = EdgeIndex(start_ + travelled, width) - EdgeIndex(start_ + travelled_, width);
    travelled_ = travelled;
    Turn(start_ + travelled);
    for (int k = 0; k < static_cast<int>(edges); ++k) {
        ++edgesPassed_;
        if (onSectorPassed) onSectorPassed();
    }
    if (t < 1.0) return;
    landing_ = false;
    if (auto done = std::exchange(onLanded_, {})) done();
}

void WheelSpin::Turn(double degrees) {
    gameObject()->localRotation = glm::angleAxis(static_cast<float>(glm::radians(degrees)), glm::vec3(0.0f, 0.0f, 1.0f));
}

} // namespace ff
