#pragma once
#include <glm/vec3.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// Pulses its object: grows its local scale by `targetScale` percent in steps
/// of `refreshRate` ms over about `duration` ms, shrinks it back the same way,
/// pauses a random while and grows again; with `oneShot`, one pulse per
/// StartShot. With the defaults a pulse grows 10 % over 60 steps of 0.05 s.
class scaleZoom final : public Component {
    FF_COMPONENT(scaleZoom)
public:
    /// Growth of a pulse, percent of the scale at the start of the scene.
    FF_FIELD(float, targetScale) = 10.0f;
    /// Milliseconds of the growth (and of the shrinking).
    FF_FIELD(float, duration) = 3000.0f;
    /// Milliseconds between steps.
    FF_FIELD(float, refreshRate) = 50.0f;
    /// Pause between pulses, whole milliseconds drawn from min (included) to max (excluded).
    FF_FIELD(int, sleepBetweenMin) = 0;
    FF_FIELD(int, sleepBetweenMax) = 0;
    /// Pulses only on StartShot, once each.
    FF_FIELD(bool, oneShot) = false;
    FF_READ_ONLY(unit, unit_)
    FF_READ_ONLY(originalSize, originalSize_)
    FF_READ_ONLY(targetSize, targetSize_)

    /// One step of growth; at the target it hands over to ZoomOut. Run by a repeating timed call.
    FF_METHOD(ZoomIn);
    /// One step of shrinking; at the start size it pauses, then grows again
    /// unless oneShot. Run by a repeating timed call.
    FF_METHOD(ZoomOut);
    /// Starts a pulse from where the scale is now, ending any running one.
    FF_METHOD(StartShot);

    void Start() override;

private:
    double Period() const { return static_cast<double>(refreshRate) / 1000.0; }

    float unit_ = 0.0f;
    glm::vec3 originalSize_{1.0f};
    glm::vec3 targetSize_{1.0f};
};

} // namespace ff
