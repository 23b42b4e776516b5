#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Spins its object about its own axes, each at a speed drawn once when the
/// scene starts: an axis whose minimum and maximum are both at least 1 turns
/// at a whole number of degrees per second from the minimum (included) to the
/// maximum (excluded); the others stand still. Turns once per physics step.
class rotateAllAxis final : public Component {
    FF_COMPONENT(rotateAllAxis)
public:
    FF_FIELD(int, XspeedMin) = 0;
    FF_FIELD(int, XspeedMax) = 0;
    FF_FIELD(int, YspeedMin) = 0;
    FF_FIELD(int, YspeedMax) = 0;
    FF_FIELD(int, ZspeedMin) = 0;
    FF_FIELD(int, ZspeedMax) = 0;
    /// Degrees per second about the object's own x, y and z axes.
    FF_READ_ONLY(xSpeed, xSpeed_)
    FF_READ_ONLY(ySpeed, ySpeed_)
    FF_READ_ONLY(zSpeed, zSpeed_)

    int xSpeed() const { return xSpeed_; }
    int ySpeed() const { return ySpeed_; }
    int zSpeed() const { return zSpeed_; }

    void Start() override;
    void FixedUpdate() override;

private:
    int xSpeed_ = 0;
    int ySpeed_ = 0;
    int zSpeed_ = 0;
};

} // namespace ff
