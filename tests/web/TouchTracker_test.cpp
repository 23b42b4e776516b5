/*
 * Checks how TouchTracker turns the browser's touch calls into input events with small finger
 * numbers, gathered per frame. Each test feeds in touches, drains them through Frame and compares
 * the events as text, order included. Draining changes the tracker, so a second Frame shows only
 * what came since the first.
 */
#include "platform/web/TouchTracker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ff::web {
namespace {

// One event as a short text: "down 0 (10,20)".
std::string Show(const InputEvent& e) {
    const char* kind = e.type == InputEvent::Type::TouchDown ? "down"
                       : e.type == InputEvent::Type::TouchMove ? "move"
                       : e.type == InputEvent::Type::TouchUp   ? "up"
                                                               : "key";
    // The casts drop any fraction, so the expected texts hold whole coordinates.
    return std::string(kind) + " " + std::to_string(e.touchId) + " (" + std::to_string(static_cast<int>(e.position.x)) +
           "," + std::to_string(static_cast<int>(e.position.y)) + ")";
}

std::vector<std::string> Frame(TouchTracker& t) {
    std::vector<std::string> out;
    for (const InputEvent& e : t.TakeFrame()) out.push_back(Show(e));
    return out;
}

using Lines = std::vector<std::string>;

TEST(TouchTracker, BrowserNumbersBecomeTheLowestFreeFingersAndMovesMergeOncePerFrame) {
    TouchTracker t;
    t.Down(7731, {100, 200});
    t.Down(-4, {900, 200});
    EXPECT_EQ(Frame(t), (Lines{"down 0 (100,200)", "down 1 (900,200)"}));
    // A pinch: both fingers move several times in one frame.
    t.Move(7731, {110, 200});
    t.Move(-4, {890, 200});
    t.Move(7731, {150, 200});
    t.Move(-4, {850, 200});
    // Four moves become two: 150 replaces 110 for finger 0, and 850 replaces 890 for finger 1. The
    // order is part of the check: finger 1 comes first, although 7731 moved first.
    EXPECT_EQ(Frame(t), (Lines{"move 1 (850,200)", "move 0 (150,200)"}));
    EXPECT_EQ(Frame(t), Lines{}) << "no move without a change";
    // The first finger lifts; a new one takes number 0 while 1 stays down.
    t.Up(7731, {150, 200});
    // The up has already freed number 0 within this frame, so 12 gets 0 and not 2.
    t.Down(12, {500, 500});
    EXPECT_EQ(Frame(t), (Lines{"up 0 (150,200)", "down 0 (500,500)"}));
    EXPECT_EQ(t.fingersDown(), 2);
}

TEST(TouchTracker, ATapWithinOneFrameStillGoesDownMovesAndUpInOrder) {
    TouchTracker t;
    t.Down(1, {10, 10});
    t.Move(1, {12, 10});
    t.Up(1, {14, 10});
    // The up's position replaces the pending 12, so the one move goes out at 14, ahead of the up.
    EXPECT_EQ(Frame(t), (Lines{"down 0 (10,10)", "move 0 (14,10)", "up 0 (14,10)"}));
    EXPECT_EQ(t.fingersDown(), 0);
}

TEST(TouchTracker, UnknownAndRepeatedNumbersAreIgnoredAndLosingThePageLetsEveryFingerGo) {
    TouchTracker t;
    t.Move(5, {1, 1});
    t.Up(5, {1, 1});
    EXPECT_EQ(Frame(t), Lines{});
    t.Down(5, {30, 40});
    t.Down(5, {99, 99}); // the same finger again: the browser's numbers are unique while down
    t.Down(6, {60, 40});
    t.Move(6, {70, 40});
    t.ReleaseAll();
    // Finger 0 lifts at (30,40), so the repeated down did not shift it to (99,99) either. Finger 1
    // still has a move pending, which must come out before its up.
    EXPECT_EQ(Frame(t), (Lines{"down 0 (30,40)", "down 1 (60,40)", "up 0 (30,40)", "move 1 (70,40)", "up 1 (70,40)"}));
    EXPECT_EQ(t.fingersDown(), 0);
}

} // namespace
} // namespace ff::web
