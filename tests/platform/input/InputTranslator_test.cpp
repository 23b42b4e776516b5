/*
 * Checks how mouse, wheel and back key input turns into touch and key events, one frame at a time.
 * Each test feeds a fresh translator and then drains it with TakeFrame, which hands over the
 * events due and lets the pinch move on. The left button drives finger 0, while the wheel and the
 * right button drive fingers 1 and 2 on either side of a centre. The number of TakeFrame calls
 * matters, because a pinch lands, moves and lifts in separate frames.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/InputTranslator.hpp"

namespace ff {
namespace {

using Type = InputEvent::Type;
constexpr double kFrame = 1.0 / 60.0;

struct Expected {
    Type type;
    int id;
    glm::vec2 position;
};

// The size check comes first because the loop indexes `got` by the length of `want`. A failed
// ASSERT leaves only this helper, and the calling test carries on. Keys are not compared here.
void ExpectEvents(const std::vector<InputEvent>& got, const std::vector<Expected>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << what << " event " << i;
        EXPECT_EQ(got[i].touchId, want[i].id) << what << " event " << i;
        EXPECT_EQ(got[i].position, want[i].position) << what << " event " << i;
    }
}

TEST(InputTranslator, LeftButtonIsFingerZeroWithOneMergedMoveAFrame) {
    InputTranslator in;
    in.MouseMove({5, 5}); // hovering moves no finger
    in.MouseButton(0, true, {10, 20});
    in.MouseMove({12, 22});
    in.MouseMove({15, 25});
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchDown, 0, {10, 20}}, {Type::TouchMove, 0, {15, 25}}}, "press and drag");
    // A move and a release in one frame stay two events: the finger moves to (18, 28) first, then
    // lifts at the release's own (19, 29).
    in.MouseMove({18, 28});
    in.MouseButton(0, false, {19, 29});
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchMove, 0, {18, 28}}, {Type::TouchUp, 0, {19, 29}}}, "move then release");
    in.MouseMove({30, 30});
    ExpectEvents(in.TakeFrame(kFrame), {}, "after release");
}

TEST(InputTranslator, WheelPinchesTwoFingersAroundTheCursorThenLiftsThem) {
    InputTranslator in;
    const glm::vec2 c{400, 300};
    const float s = InputTranslator::kPinchStartSpread / 2.0f;
    // The first frame holds only the two landings at the starting spread. The notch itself shows
    // as a move one frame later.
    in.Wheel(1.0f, c);
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchDown, 1, c - glm::vec2(s, 0)}, {Type::TouchDown, 2, c + glm::vec2(s, 0)}},
                 "fingers land first");
    // A notch changes the whole distance by kWheelStep, so each finger moves by half of that. Two
    // notches back then move each finger by a full kWheelStep.
    const float apart = s + InputTranslator::kWheelStep / 2.0f;
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchMove, 1, c - glm::vec2(apart, 0)}, {Type::TouchMove, 2, c + glm::vec2(apart, 0)}},
                 "wheel up spreads them");
    in.Wheel(-2.0f, c);
    const float closer = apart - InputTranslator::kWheelStep;
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchMove, 1, c - glm::vec2(closer, 0)}, {Type::TouchMove, 2, c + glm::vec2(closer, 0)}},
                 "wheel down brings them together");
    std::vector<InputEvent> lifted;
    // Skips the empty frames while the wheel rests, for at most 60 frames or one second. The
    // fingers then lift where they last were.
    for (int i = 0; i < 60 && lifted.empty(); ++i) lifted = in.TakeFrame(kFrame);
    ExpectEvents(lifted, {{Type::TouchUp, 1, c - glm::vec2(closer, 0)}, {Type::TouchUp, 2, c + glm::vec2(closer, 0)}},
                 "lifted once the wheel rests");
}

TEST(InputTranslator, RightDragPinchesByVerticalMotion) {
    InputTranslator in;
    const glm::vec2 c{100, 200};
    const float s = InputTranslator::kPinchStartSpread / 2.0f;
    in.MouseButton(1, true, c);
    ASSERT_EQ(in.TakeFrame(kFrame).size(), 2u);
    // Only y counts: 200 to 160 adds 40 to the distance, 20 for each finger, and the 30 px
    // sideways change nothing.
    in.MouseMove({130, 160}); // 40 px up: 40 px further apart; the centre stays put
    ExpectEvents(in.TakeFrame(kFrame), {{Type::TouchMove, 1, c - glm::vec2(s + 20, 0)}, {Type::TouchMove, 2, c + glm::vec2(s + 20, 0)}},
                 "drag up");
    in.MouseMove({130, 1000}); // far down: the fingers stop short of touching
    const auto down = in.TakeFrame(kFrame);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_FLOAT_EQ(down[1].position.x - down[0].position.x, InputTranslator::kPinchMinSpread);
    in.MouseButton(1, false, {130, 1000});
    const auto up = in.TakeFrame(kFrame);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].type, Type::TouchUp);
    EXPECT_EQ(up[1].type, Type::TouchUp);
}

TEST(InputTranslator, BackKeyIgnoresRepeatsAndReleaseAllLetsEverythingGo) {
    InputTranslator in;
    in.BackKey(true);
    in.BackKey(true); // held: the system repeats the press
    in.MouseButton(0, true, {1, 1});
    const auto pressed = in.TakeFrame(kFrame);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].type, Type::KeyDown);
    EXPECT_EQ(pressed[0].key, Key::Back);
    // The releases are queued like other input and come out of the next TakeFrame, the finger
    // before the key although the key was pressed first.
    in.ReleaseAll();
    const auto released = in.TakeFrame(kFrame);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].type, Type::TouchUp);
    EXPECT_EQ(released[1].type, Type::KeyUp);
    EXPECT_FALSE(in.leftHeld());
}

} // namespace
} // namespace ff
