#include "presentation/scaleZoom.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

void scaleZoom::Start() {
    originalSize_ = gameObject()->localScale;
    targetSize_ = originalSize_ + originalSize_ * targetScale / 100.0f;
    // The x axis alone sets the step, so every axis grows by the same amount.
    unit_ = (targetSize_.x - originalSize_.x) / (duration / refreshRate);
    if (!oneShot) InvokeRepeating("ZoomIn", 0.0, Period());
}

void scaleZoom::ZoomIn() {
    glm::vec3& scale = gameObject()->localScale;
    if (scale.x < targetSize_.x) {
        scale += glm::vec3(unit_);
        return;
    }
    CancelInvoke("ZoomIn");
    InvokeRepeating("ZoomOut", 0.0, Period());
}

void scaleZoom::ZoomOut() {
    glm::vec3& scale = gameObject()->localScale;
    if (scale.x > originalSize_.x) {
        scale -= glm::vec3(unit_);
        return;
    }
    CancelInvoke("ZoomOut");
    // Drawn with oneShot too, so that a seed gives the same draws either way.
    const int pause = sleepBetweenMax > sleepBetweenMin ? engine().random().RangeInt(sleepBetweenMin, sleepBetweenMax - 1)
                                                        : sleepBetweenMin;
    if (!oneShot) InvokeRepeating("ZoomIn", static_cast<double>(pause) / 1000.0, Period());
}

void scaleZoom::StartShot() {
    CancelInvoke("ZoomIn");
    CancelInvoke("ZoomOut");
    InvokeRepeating("ZoomIn", 0.0, Period());
}

} // namespace ff
