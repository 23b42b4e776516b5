/*
 * Builds one frame's touch and key state from the queued events. BeginFrame first ages the state
 * left by the last frame, then applies the new events in order, so the getters hold steady until
 * its next call.
 */
#include "platform/input/Input.hpp"

#include <algorithm>

namespace ff {

bool Input::GetKeyDown(Key key) const { return key == Key::Back && backDown_; }
bool Input::GetKey(Key key) const { return key == Key::Back && backHeld_; }

std::vector<InputEvent> Input::BeginFrame() {
    // Touches that ended last frame are gone; the rest stand still until moved.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    backDown_ = false;

    std::vector<InputEvent> events(queue_.begin(), queue_.end());
    queue_.clear();
    for (const auto& e : events) {
        auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
        switch (e.type) {
        case InputEvent::Type::TouchDown:
            // A second press of a finger already down is ignored.
            if (found == touches_.end()) touches_.push_back({e.touchId, e.position, glm::vec2(0.0f), TouchPhase::Began});
            break;
        case InputEvent::Type::TouchMove:
            if (found != touches_.end()) {
                // Deltas add up: moves from 10 to 14 to 20 in one frame give 10.
                found->deltaPosition += e.position - found->position;
                found->position = e.position;
                // A finger that lands and moves in one frame still reads as Began.
                if (found->phase != TouchPhase::Began) found->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Type::TouchUp:
            if (found != touches_.end()) {
                found->position = e.position;
                found->phase = TouchPhase::Ended;
            }
            break;
        case InputEvent::Type::KeyDown:
            // Repeats while held give no new press. Pressed and released within one frame, the key
            // still reads as down but not as held.
            if (!backHeld_) backDown_ = true;
            backHeld_ = true;
            break;
        case InputEvent::Type::KeyUp:
            backHeld_ = false;
            break;
        }
    }
    return events;
}

} // namespace ff
