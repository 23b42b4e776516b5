#pragma once
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Input.hpp"

namespace ff::web {

/// Turns a page's touches (identified by the browser's own numbers, which
/// may be any integers and are never reused while a finger is down) into the
/// game's fingers: the first finger down is 0, the next 1, each taking the
/// lowest number free, so that one finger taps and drags and two pinch.
/// Positions are canvas pixels, origin top-left. Moves of a finger are merged
/// into one per frame, and a finger that lands and lifts within one frame
/// still goes down and up in order. One thread at a time.
class TouchTracker {
public:
    /// A finger touched at `position`; a browser number already down is ignored.
    void Down(long browserId, glm::vec2 position);
    /// A finger moved; unknown numbers are ignored.
    void Move(long browserId, glm::vec2 position);
    /// A finger lifted (or the browser cancelled it: the page scrolled, a
    /// system gesture took it); unknown numbers are ignored.
    void Up(long browserId, glm::vec2 position);
    /// The page lost the touches (hidden, lost focus): every finger is let go
    /// where it was last seen.
    void ReleaseAll();

    /// Hands out the events for the coming frame.
    std::vector<InputEvent> TakeFrame();
    /// How many fingers are down now.
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.0f};
        bool movePending = false;
    };
    void FlushMove(Finger& finger);

    std::map<long, Finger> fingers_;
    std::vector<InputEvent> ready_;
};

} // namespace ff::web
