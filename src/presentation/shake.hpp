#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Rocks its object about its z axis between -angle and +angle
/// degrees, one small turn every `repeatingSpeed` seconds, taking `speed`
/// seconds per `angle` degrees. With the defaults it turns 0.5 degree every
/// 0.05 s and sweeps from -15 to +15 degrees in 3 s.
class shake final : public Component {
    FF_COMPONENT(shake)
public:
    /// Degrees each side of upright.
    FF_FIELD(float, angle) = 15.0f;
    /// Seconds to turn through `angle` degrees.
    FF_FIELD(float, speed) = 1.5f;
    /// Turning towards +z degrees now.
    FF_FIELD(bool, goingLeft) = true;
    /// Seconds between turns.
    FF_FIELD(float, repeatingSpeed) = 0.05f;

    /// One turn; run by the repeating timed call.
    FF_METHOD(ShakeIt);

    void Start() override;
};

} // namespace ff
