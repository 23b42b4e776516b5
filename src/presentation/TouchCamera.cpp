#include "presentation/TouchCamera.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/scene/Engine.hpp"

namespace ff {

namespace {
struct SeatAxes {
    glm::vec3 back;  // away from the table, horizontal
    glm::vec3 right; // the camera's right, horizontal
};

SeatAxes AxesOf(const Object& camera) {
    glm::vec3 back = -camera.forward();
    back.y = 0.0f;
    // A camera looking straight down has no horizontal backward direction:
    // take player 1's seat (behind the -z side, +x on the right).
    if (glm::length(back) < 1e-4f) return {{0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}};
    back = glm::normalize(back);
    // Right is a quarter turn of back about the vertical; a rolled camera
    // would give a tilted right() that is no seat axis.
    return {back, {-back.z, 0.0f, back.x}};
}
} // namespace

void TouchCamera::BloquearCamaraPermanente() { bloqueada = true; }

void TouchCamera::DesbloquearCamara() { bloqueada = false; }

void TouchCamera::BloquearCamara() {
    bloqueada = true;
    Invoke("DesbloquearCamara", 0.5);
}

glm::vec3 TouchCamera::SeatPosition() const {
    const Object& cam = *gameObject();
    const SeatAxes axes = AxesOf(cam);
    const glm::vec3 p = cam.position();
    return {glm::dot(p, axes.back), p.y, glm::dot(p, axes.right)};
}

void TouchCamera::MoveOnSeat(const glm::vec3& delta) {
    Object& cam = *gameObject();
    const SeatAxes axes = AxesOf(cam);
    cam.SetPosition(cam.position() + axes.back * delta.x + glm::vec3(0.0f, delta.y, 0.0f) + axes.right * delta.z);
}

glm::vec2 TouchCamera::ScreenUp(glm::vec2 topDown) const {
    return {topDown.x, engine().screenSize.y - topDown.y};
}

void TouchCamera::Update(double /*dt*/) {
    // A locked camera keeps its touch state too, so that it goes on from
    // there once unlocked.
    if (bloqueada) return;
    const Input& input = engine().input();
    const int touches = input.touchCount();

    if (touches == 0) {
        oldTouchPositions = {};
        return;
    }

    const glm::vec2 touch0 = ScreenUp(input.GetTouch(0).position);
    if (touches == 1) {
        if (!oldTouchPositions[0] || oldTouchPositions[1]) {
            // A new finger, or one left of a pinch: anchor, do not move.
            oldTouchPositions = {touch0, std::nullopt};
            return;
        }
        nuevaX = touch0.x;
        nuevaY = touch0.y;
        // The limits are tested before the step, so the camera may end one
        // step beyond them.
        glm::vec3 seat = SeatPosition();
        glm::vec3 step{0.0f};
        if (anteriorX < nuevaX && seat.z < limitRight) step.z += CamSpeed;
        if (anteriorX > nuevaX && seat.z > limitLeft) step.z -= CamSpeed;
        if (anteriorY < nuevaY && seat.y < limitTop) step.y += CamSpeed;
        if (anteriorY > nuevaY && seat.y > limitBottom) step.y -= CamSpeed;
        if (step != glm::vec3(0.0f)) MoveOnSeat(step);
        oldTouchPositions[0] = touch0;
        anteriorX = nuevaX;
        anteriorY = nuevaY;
        return;
    }

    const glm::vec2 touch1 = ScreenUp(input.GetTouch(1).position);
    if (!oldTouchPositions[1]) {
        oldTouchPositions = {touch0, touch1};
        oldTouchVector = touch0 - touch1;
        oldTouchDistance = glm::length(oldTouchVector);
        return;
    }
    const glm::vec2 vector = touch0 - touch1;
    const float d = glm::length(vector);
    const float x = SeatPosition().x;
    // Fingers held still (or coming closer at the back limit) fall to the
    // second rule and bring the camera nearer.
    if (d < oldTouchDistance && x < limitBack) MoveOnSeat({zoomSpeed, 0.0f, 0.0f});
    else if (x > limitFront) MoveOnSeat({-zoomSpeed, 0.0f, 0.0f});
    oldTouchPositions = {touch0, touch1};
    oldTouchVector = vector;
    oldTouchDistance = d;
}

} // namespace ff
