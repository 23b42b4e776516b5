/*
 * Draws one whole speed per axis in Start, then turns the object by speed times step length in
 * each physics step.
 */
#include "presentation/rotateAllAxis.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

namespace {
int DrawSpeed(Random& random, int lo, int hi) {
    if (lo < 1 || hi < 1) return 0;
    // The upper bound passed is itself drawable, hence the - 1: 10 and 13 give 10, 11 or 12. With
    // hi at or below lo, lo is returned and no random number is used up.
    return hi > lo ? random.RangeInt(lo, hi - 1) : lo;
}
} // namespace

void rotateAllAxis::Start() {
    // Drawn in the order x, y, z, so that a seed always spins alike.
    Random& random = engine().random();
    xSpeed_ = DrawSpeed(random, XspeedMin, XspeedMax);
    ySpeed_ = DrawSpeed(random, YspeedMin, YspeedMax);
    zSpeed_ = DrawSpeed(random, ZspeedMin, ZspeedMax);
}

void rotateAllAxis::FixedUpdate() {
    const auto step = static_cast<float>(engine().time().fixedDeltaTime);
    Object* self = gameObject();
    if (xSpeed_ >= 1) self->Rotate({1.0f, 0.0f, 0.0f}, step * static_cast<float>(xSpeed_));
    if (ySpeed_ >= 1) self->Rotate({0.0f, 1.0f, 0.0f}, step * static_cast<float>(ySpeed_));
    if (zSpeed_ >= 1) self->Rotate({0.0f, 0.0f, 1.0f}, step * static_cast<float>(zSpeed_));
}

} // namespace ff
