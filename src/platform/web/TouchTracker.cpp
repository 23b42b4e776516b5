/*
 * Keeps one entry per finger down and a queue of events for the next frame. Down and Up queue
 * theirs at once, while Move only marks the finger, whose latest position is queued by TakeFrame
 * or just before its lift.
 */
#include "platform/web/TouchTracker.hpp"

#include <utility>

namespace ff::web {

void TouchTracker::Down(long browserId, glm::vec2 position) {
    if (fingers_.count(browserId) != 0) return;
    // The lowest game number no finger holds.
    int id = 0;
    // With 0 and 2 held, 0 is taken and 1 is free; the break keeps id at 1, where another ++id
    // would make it 2.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [browser, finger] : fingers_) taken = taken || finger.id == id;
        if (!taken) break;
    }
    fingers_[browserId] = {id, position, false};
    ready_.push_back({InputEvent::Type::TouchDown, id, position});
}

void TouchTracker::Move(long browserId, glm::vec2 position) {
    const auto it = fingers_.find(browserId);
    if (it == fingers_.end()) return;
    it->second.position = position;
    it->second.movePending = true;
}

void TouchTracker::FlushMove(Finger& finger) {
    if (!finger.movePending) return;
    finger.movePending = false;
    ready_.push_back({InputEvent::Type::TouchMove, finger.id, finger.position});
}

void TouchTracker::Up(long browserId, glm::vec2 position) {
    const auto it = fingers_.find(browserId);
    if (it == fingers_.end()) return;
    Finger& finger = it->second;
    // A lift at a new place queues a move there first, so TouchUp never jumps.
    if (position != finger.position) {
        finger.position = position;
        finger.movePending = true;
    }
    FlushMove(finger);
    ready_.push_back({InputEvent::Type::TouchUp, finger.id, finger.position});
    fingers_.erase(it);
}

void TouchTracker::ReleaseAll() {
    // Up erases the entry, so each pass takes begin() afresh.
    while (!fingers_.empty()) {
        const auto first = fingers_.begin();
        Up(first->first, first->second.position);
    }
}

std::vector<InputEvent> TouchTracker::TakeFrame() {
    for (auto& [browser, finger] : fingers_) FlushMove(finger);
    return std::exchange(ready_, {});
}

} // namespace ff::web
