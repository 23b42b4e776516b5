#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include <glm/vec2.hpp>

namespace ff {

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger (or the mouse) on the screen, in screen pixels, origin top-left.
struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Back };

/// What a backend or a driver script feeds to the game, in order.
struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };
    Type type = Type::TouchDown;
    int touchId = 0;
    glm::vec2 position{0.0f};
    Key key = Key::Back;
};

/// The input state the game reads during a frame, built at the start of each
/// frame from the queued events (so a run replays exactly from its events).
class Input {
public:
    /// Queues an event for the next frame.
    void Push(const InputEvent& event) { queue_.push_back(event); }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    /// True during the frame in which the key went down.
    bool GetKeyDown(Key key) const;
    /// True while the key is held.
    bool GetKey(Key key) const;

    /// Engine use: moves the queued events into this frame's state and hands
    /// them out for the UI, in order.
    std::vector<InputEvent> BeginFrame();

private:
    std::deque<InputEvent> queue_;
    std::vector<Touch> touches_;
    bool backHeld_ = false;
    bool backDown_ = false;
};

} // namespace ff
