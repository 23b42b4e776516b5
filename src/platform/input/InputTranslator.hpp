#pragma once
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Input.hpp"

namespace ff {

/// Turns mouse and keyboard happenings into the touch and key events the game
/// reads, one frame at a time. Positions are framebuffer pixels, origin top-left.
///
/// - The left button is finger 0: press, moves while held, release.
/// - The wheel and a right-button drag are a two-finger pinch (fingers 1 and
///   2, placed either side of the cursor): wheel up or dragging up spreads
///   them apart, wheel down or dragging down brings them together. A wheel
///   pinch lifts its fingers once the wheel has rested for kWheelRest seconds.
/// - Escape and Backspace are the Back key.
/// Moves of a finger are merged into one per frame, and a pinch's fingers go
/// down a frame before they move, so the game sees a clean began/moved/ended.
class InputTranslator {
public:
    static constexpr float kPinchStartSpread = 120.0f; // pixels between a pinch's fingers when they land
    static constexpr float kPinchMinSpread = 16.0f;
    static constexpr float kWheelStep = 30.0f;         // spread change per wheel notch, pixels
    static constexpr double kWheelRest = 0.25;         // seconds

    /// `button` 0 is the left button and 1 the right; others are ignored.
    void MouseButton(int button, bool pressed, glm::vec2 position);
    void MouseMove(glm::vec2 position);
    /// `notches` > 0 for the wheel turned up (away from the user).
    void Wheel(float notches, glm::vec2 position);
    void BackKey(bool pressed);
    /// The window lost focus or closed: every finger and key is let go.
    void ReleaseAll();

    /// Hands out the events for the coming frame, `dt` seconds after the last call.
    std::vector<InputEvent> TakeFrame(double dt);

    bool leftHeld() const { return leftHeld_; }

private:
    enum class Pinch { None, Wheel, Drag };

    void Emit(InputEvent::Type type, int id, glm::vec2 position);
    void FlushMove(int id);
    void PinchDown(glm::vec2 centre);
    void PinchUp();

    std::vector<InputEvent> ready_;
    std::map<int, glm::vec2> pendingMoves_;
    bool leftHeld_ = false;
    bool backHeld_ = false;
    glm::vec2 cursor_{0.0f};

    Pinch pinch_ = Pinch::None;
    glm::vec2 pinchCentre_{0.0f};
    float pinchSpread_ = kPinchStartSpread; // the spread wanted now
    float sentSpread_ = kPinchStartSpread;  // the spread last sent
    float dragStartY_ = 0.0f;
    bool pinchLanded_ = false;              // its fingers went down in an earlier frame
    double wheelIdle_ = 0.0;
};

} // namespace ff
