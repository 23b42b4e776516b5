#include "presentation/shake.hpp"

#include "platform/scene/Object.hpp"

namespace ff {

void shake::Start() { InvokeRepeating("ShakeIt", 0.0, repeatingSpeed); }

void shake::ShakeIt() {
    Object* self = gameObject();
    const float step = angle / (speed / repeatingSpeed);
    glm::vec3 euler = self->eulerAngles();
    euler.z += goingLeft ? step : -step;
    self->SetEulerAngles(euler);
    // The turn is read back, then tested on -180 to 180; it may pass the
    // limit by up to a step before it turns round.
    float z = self->eulerAngles().z;
    if (z > 180.0f) z = -(360.0f - z);
    if (z >= angle && goingLeft) goingLeft = false;
    if (z <= -angle && !goingLeft) goingLeft = true;
}

} // namespace ff
