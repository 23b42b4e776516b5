#pragma once
#include <array>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// Lets the fingers move the match scene's main camera: one finger pans it
/// sideways and up or down, two fingers pinch it nearer to or farther from
/// the table. Each gesture moves the camera by one fixed step per frame and
/// axis in the gesture's direction, whatever the distance the fingers went,
/// inside a box of limits. Only the position changes, never the rotation.
///
/// The axes are the seat's, read from the camera as it stands: the distance
/// ("x") is measured from the table's centre (the world origin) along the
/// camera's horizontal backward direction, the height ("y") is the world y,
/// and the sideways position ("z") is measured along the camera's horizontal
/// right. Seen from either player's spot the same settings then mean the
/// same thing: a finger moving right takes the camera to its right.
///
/// A process-wide lock stops the touch handling of every touch camera while
/// a panel covers the table; it survives scene loads.
class TouchCamera final : public Component {
    FF_COMPONENT(TouchCamera)
public:
    /// Panning lowers the sideways position only while it is above this (units).
    FF_FIELD(float, limitLeft) = -0.16f;
    /// Panning raises the sideways position only while it is below this (units).
    FF_FIELD(float, limitRight) = 0.16f;
    /// Panning raises the camera only while its height is below this (units).
    FF_FIELD(float, limitTop) = 2.0f;
    /// Panning lowers the camera only while its height is above this (units).
    FF_FIELD(float, limitBottom) = 0.92f;
    /// Pinching brings the camera nearer only while its distance is above this (units).
    FF_FIELD(float, limitFront) = 0.55f;
    /// Pinching takes the camera away only while its distance is below this (units).
    FF_FIELD(float, limitBack) = 2.6f;
    /// Units per frame of a pan step, on each axis.
    FF_FIELD(float, CamSpeed) = 0.001f;
    /// Units per frame of a zoom step.
    FF_FIELD(float, zoomSpeed) = 0.01f;

    /// Locks every touch camera until DesbloquearCamara.
    FF_METHOD(BloquearCamaraPermanente);
    /// Unlocks every touch camera.
    FF_METHOD(DesbloquearCamara);
    /// Locks every touch camera and unlocks them 0.5 s of game time later;
    /// nothing cancels that unlock (a later permanent lock included).
    FF_METHOD(BloquearCamara);
    /// Whether the touch cameras are locked.
    static bool EstaCamaraBloqueada() { return bloqueada; }
    FF_READ_ONLY(bloqueada, bloqueada)

    /// Puts the process-wide lock back as it is when the process starts
    /// (unlocked). The game never calls it; tests, which share one process,
    /// call it before each case.
    static void ReiniciarBloqueo() { bloqueada = false; }

    /// The camera's position on the seat's axes: x the distance, y the
    /// height, z the sideways position (units).
    glm::vec3 SeatPosition() const;

    void Update(double dt) override;

private:
    /// Moves the camera by `delta` on the seat's axes (units).
    void MoveOnSeat(const glm::vec3& delta);
    /// A touch's position in screen pixels with y growing upwards.
    glm::vec2 ScreenUp(glm::vec2 topDown) const;

    static inline bool bloqueada = false;

    std::array<std::optional<glm::vec2>, 2> oldTouchPositions;
    glm::vec2 oldTouchVector{0.0f};
    float oldTouchDistance = 0.0f;
    float anteriorX = 0.0f;
    float anteriorY = 0.0f;
    float nuevaX = 0.0f;
    float nuevaY = 0.0f;
};

} // namespace ff
