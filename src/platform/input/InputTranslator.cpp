/*
 * Turns mouse, wheel and Back key input into touch and key events. Presses and releases go
 * straight into the ready list, while moves and pinch spreads are only remembered, the latest
 * value winning, until TakeFrame turns them into events and hands the list out. The wheel and the
 * right-button drag share one pinch state, so only one of them can own the two pinch fingers at a
 * time.
 */
#include "platform/input/InputTranslator.hpp"

#include <algorithm>

namespace ff {

namespace {
constexpr int kMouseFinger = 0;
constexpr int kPinchFingerA = 1;
constexpr int kPinchFingerB = 2;
} // namespace

void InputTranslator::Emit(InputEvent::Type type, int id, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.position = position;
    ready_.push_back(e);
}

void InputTranslator::FlushMove(int id) {
    if (auto it = pendingMoves_.find(id); it != pendingMoves_.end()) {
        Emit(InputEvent::Type::TouchMove, id, it->second);
        pendingMoves_.erase(it);
    }
}

void InputTranslator::MouseButton(int button, bool pressed, glm::vec2 position) {
    cursor_ = position;
    if (button == 0) {
        // Drops a repeated press, and a release with no press before it.
        if (pressed == leftHeld_) return;
        // A tap ends a wheel pinch first, so the fingers never mix.
        if (pressed && pinch_ == Pinch::Wheel) PinchUp();
        // The last remembered move must go out before the release, or TakeFrame would send it
        // after the finger has lifted.
        FlushMove(kMouseFinger);
        leftHeld_ = pressed;
        Emit(pressed ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp, kMouseFinger, position);
    } else if (button == 1) {
        if (pressed && pinch_ == Pinch::None && !leftHeld_) {
            PinchDown(position);
            pinch_ = Pinch::Drag;
            dragStartY_ = position.y;
        } else if (!pressed && pinch_ == Pinch::Drag) {
            PinchUp();
        }
    }
}

void InputTranslator::MouseMove(glm::vec2 position) {
    cursor_ = position;
    if (leftHeld_) pendingMoves_[kMouseFinger] = position;
    // Y grows downwards, so dragging up widens the pinch: from y 300 to 250 the spread goes from
    // 120 to 170.
    if (pinch_ == Pinch::Drag)
        pinchSpread_ = std::max(kPinchMinSpread, kPinchStartSpread + (dragStartY_ - position.y));
}

void InputTranslator::Wheel(float notches, glm::vec2 position) {
    cursor_ = position;
    if (leftHeld_ || pinch_ == Pinch::Drag || notches == 0.0f) return;
    if (pinch_ == Pinch::None) {
        PinchDown(position);
        pinch_ = Pinch::Wheel;
    }
    // One notch down takes 120 to 90; four would reach 0 and are held at 16, so the fingers never
    // meet or cross.
    pinchSpread_ = std::max(kPinchMinSpread, pinchSpread_ + notches * kWheelStep);
    wheelIdle_ = 0.0;
}

void InputTranslator::BackKey(bool pressed) {
    if (pressed == backHeld_) return; // key repeat sends no new press
    backHeld_ = pressed;
    InputEvent e;
    e.type = pressed ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = Key::Back;
    ready_.push_back(e);
}

void InputTranslator::ReleaseAll() {
    // Released where the cursor was last seen, as no position comes with this call.
    if (leftHeld_) MouseButton(0, false, cursor_);
    if (pinch_ != Pinch::None) PinchUp();
    if (backHeld_) BackKey(false);
}

void InputTranslator::PinchDown(glm::vec2 centre) {
    pinchCentre_ = centre;
    pinchSpread_ = sentSpread_ = kPinchStartSpread;
    pinchLanded_ = false;
    const glm::vec2 half{kPinchStartSpread * 0.5f, 0.0f};
    Emit(InputEvent::Type::TouchDown, kPinchFingerA, centre - half);
    Emit(InputEvent::Type::TouchDown, kPinchFingerB, centre + half);
}

void InputTranslator::PinchUp() {
    FlushMove(kPinchFingerA);
    FlushMove(kPinchFingerB);
    // The fingers lift where the game last saw them, not at a wanted spread that was never sent.
    const glm::vec2 half{sentSpread_ * 0.5f, 0.0f};
    Emit(InputEvent::Type::TouchUp, kPinchFingerA, pinchCentre_ - half);
    Emit(InputEvent::Type::TouchUp, kPinchFingerB, pinchCentre_ + half);
    pinch_ = Pinch::None;
}

std::vector<InputEvent> InputTranslator::TakeFrame(double dt) {
    if (pinch_ != Pinch::None) {
        // In the pinch's first frame only the two presses go out; a spread already changed by then
        // is sent by the next call.
        if (pinchLanded_ && pinchSpread_ != sentSpread_) {
            const glm::vec2 half{pinchSpread_ * 0.5f, 0.0f};
            Emit(InputEvent::Type::TouchMove, kPinchFingerA, pinchCentre_ - half);
            Emit(InputEvent::Type::TouchMove, kPinchFingerB, pinchCentre_ + half);
            sentSpread_ = pinchSpread_;
        }
        pinchLanded_ = true;
        if (pinch_ == Pinch::Wheel) {
            wheelIdle_ += dt;
            // The spread must have been sent too: after a first frame longer than the rest time,
            // the fingers stay down until their move has gone out.
            if (wheelIdle_ >= kWheelRest && pinchSpread_ == sentSpread_) PinchUp();
        }
    }
    for (auto& [id, position] : pendingMoves_) Emit(InputEvent::Type::TouchMove, id, position);
    pendingMoves_.clear();
    std::vector<InputEvent> out;
    // The swap also leaves the ready list empty for the next frame.
    out.swap(ready_);
    return out;
}

} // namespace ff
