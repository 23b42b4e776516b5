// The scene effects' timings: blinking and fading images, the light that
// shows now and then, spinning, pulsing and rocking objects, and the
// floating message of the match.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/blink.hpp"
#include "presentation/blinkAlpha.hpp"
#include "presentation/blinkColor.hpp"
#include "presentation/lightAfterSeconds.hpp"
#include "presentation/rotateAllAxis.hpp"
#include "presentation/scaleZoom.hpp"
#include "presentation/shake.hpp"
#include "presentation/transicionMensaje.hpp"

namespace ff {
namespace {

// Steps the small scene effects through game time and compares what they show with the expected
// timings. Each test puts an effect on an object, advances the engine in short fixed frames and
// reads back alpha, rotation or scale. Tolerances are mostly a few frames' worth of change,
// because an effect may begin or step a little after the nominal moment. Effects that draw random
// values run in a fresh engine per seed, and their bounds are checked instead of exact times.
constexpr double kFrame = 0.01;

class EffectsTest : public ::testing::Test {
protected:
    /// Runs frames of 0.01 s for `seconds`.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it a difference such as 0.6 - 0.5, which
        // lands just under 0.1, would be cut to 9 frames instead of 10.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.Tick(kFrame);
    }
    Object* Make(const std::string& name) { return engine.CreateObject(name); }

    Engine engine;
};

TEST_F(EffectsTest, BlinkingImagesFadeOutAndInWithATenthHeldBetween) {
    // Both blink on their own from the start: out over 0.5 s, 0.1 s held, in over 0.5 s.
    Object* a = Make("blinking");
    Image* imageA = a->AddComponent<Image>();
    a->AddComponent<blink>();
    Object* b = Make("colour");
    Image* imageB = b->AddComponent<Image>();
    b->AddComponent<blinkColor>();
    const struct {
        double at;
        // One cycle lasts 1.2 s: out until 0.5, held until 0.6, in until 1.1, held until 1.2. The
        // sample at 1.45 is therefore 0.25 s into the second fade out, again at half.
        float alpha;
    } samples[] = {{0.25, 0.5f}, {0.5, 0.0f}, {0.6, 0.0f}, {0.85, 0.5f}, {1.1, 1.0f}, {1.2, 1.0f}, {1.45, 0.5f}};
    double now = 0.0;
    for (const auto& s : samples) {
        // The sample times are absolute, so only the difference from the last one is run.
        Run(s.at - now);
        now = s.at;
        // Two frames late: the first call waits for the frame after Start, the fade for the one after.
        EXPECT_NEAR(imageA->crossFadeAlpha(), s.alpha, 0.045f) << "blink at " << s.at;
        // Alpha moves 0.02 a frame (1.0 over 50 frames), so two frames late is an error of 0.04,
        // just inside the tolerance.
        EXPECT_NEAR(imageB->crossFadeAlpha(), s.alpha, 0.045f) << "blinkColor at " << s.at;
    }
}

TEST_F(EffectsTest, StopBlinkOnAHalfFadedImageShowsItAtOnceAndForGood) {
    Object* cell = Make("cell");
    Image* image = cell->AddComponent<Image>();
    auto* b = cell->AddComponent<blink>();
    // This must be cleared before the first frame, or the blinking would begin on its own.
    b->initOnStart = false;
    Run(1.0);
    EXPECT_EQ(image->crossFadeAlpha(), 1.0f) << "no blinking unless asked";
    b->StartBlink();
    // After 0.3 s of a 0.5 s fade alpha is nominally 0.4, a little more with the late start, so
    // the stop falls clearly in mid-fade.
    Run(0.3);
    ASSERT_LT(image->crossFadeAlpha(), 0.6f);
    ASSERT_GT(image->crossFadeAlpha(), 0.3f);
    b->StopBlink();
    EXPECT_EQ(image->crossFadeAlpha(), 1.0f);
    // Resetting the alpha is not enough: a call still pending would start another fade later.
    EXPECT_FALSE(b->IsInvoking("ChangeAlpha"));
    // These 3 s span more than two blink cycles of 1.2 s, so a leftover call has time to show
    // itself.
    for (int i = 0; i < 300; ++i) {
        engine.Tick(kFrame);
        ASSERT_EQ(image->crossFadeAlpha(), 1.0f) << "a fade started after the stop";
    }
    // Started again, it fades out first: StopBlink left it showing.
    b->StartBlink();
    Run(0.25);
    EXPECT_NEAR(image->crossFadeAlpha(), 0.5f, 0.03f);
}

TEST_F(EffectsTest, BlinkAlphaFadesOutInHalfASecondInInHalfASecondThenStaysTwo) {
    Object* o = Make("group");
    auto* group = o->AddComponent<CanvasGroup>();
    // An odd starting alpha proves that InitTransition sets it to 1 itself.
    group->alpha = 0.3f;
    auto* fade = o->AddComponent<blinkAlpha>();
    fade->InitTransition();
    EXPECT_EQ(group->alpha, 1.0f);
    // The cycle repeats after 0.5 + 0.5 + 2 = 3 s, so 3.25 and 3.5 expect the same alphas as 0.25
    // and 0.5.
    const struct {
        double at;
        float alpha;
    } samples[] = {{0.25, 0.5f}, {0.5, 0.0f}, {0.75, 0.5f}, {1.0, 1.0f}, {2.0, 1.0f}, {2.99, 1.0f}, {3.25, 0.5f}, {3.5, 0.0f}};
    double now = 0.0;
    for (const auto& s : samples) {
        Run(s.at - now);
        now = s.at;
        EXPECT_NEAR(group->alpha, s.alpha, 0.025f) << "at " << s.at;
    }
}

TEST_F(EffectsTest, TheLightsWhilesStayWithinTheirBoundsWhateverTheSeed) {
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Engine e;
        // Seeded before the component exists, so whatever it draws comes from this seed.
        e.random().Seed(seed);
        Object* o = e.CreateObject("light");
        Image* image = o->AddComponent<Image>();
        auto* light = o->AddComponent<lightAfterSeconds>();
        e.Tick(kFrame);
        EXPECT_EQ(image->crossFadeAlpha(), 0.0f) << "hidden at once";
        // The times at which the light starts to show and to go out.
        std::vector<double> flips;
        bool showing = false;
        for (int i = 1; i <= 4000; ++i) {
            e.Tick(kFrame);
            EXPECT_LE(image->crossFadeAlpha(), 0.15f + 1e-6f);
            // Only changes are recorded, beginning from hidden: even entries of flips are
            // appearances and odd ones are disappearances.
            if (light->showing() != showing) {
                showing = light->showing();
                flips.push_back(e.time().time);
            }
        }
        // The slowest run allowed reaches its fourth flip at about 8 + 5.5 + 8 + 5.5 = 27 s, well
        // within the 40 s simulated.
        ASSERT_GE(flips.size(), 4u);
        EXPECT_LE(flips[0], 8.0 + 2 * kFrame) << "the first appearance";
        for (std::size_t k = 1; k < flips.size(); ++k) {
            const double stay = flips[k] - flips[k - 1];
            // An odd k ends a shown stretch: flips[1] - flips[0] is the first time the light
            // stayed on.
            if (k % 2 == 1) { // shown, from the start of its fade in
                EXPECT_GE(stay, 3.5 - 2 * kFrame);
                EXPECT_LE(stay, 5.5 + 2 * kFrame);
            } else {
                EXPECT_GE(stay, 3.0 - 2 * kFrame);
                EXPECT_LE(stay, 8.0 + 2 * kFrame);
            }
        }
    }
}

TEST_F(EffectsTest, RotateAllAxisSpinsOnlyTheAxesWithBothBoundsAtOneOrMore) {
    std::set<int> speeds;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Engine e;
        e.random().Seed(seed);
        Object* o = e.CreateObject("spinner");
        auto* spin = o->AddComponent<rotateAllAxis>();
        spin->YspeedMin = 10;
        spin->YspeedMax = 20;
        spin->XspeedMin = 0;
        spin->XspeedMax = 30; // a minimum of 0 keeps the axis still
        spin->ZspeedMin = 5;
        spin->ZspeedMax = 5; // equal bounds: that speed
        e.Tick(0.02);
        ASSERT_GE(spin->ySpeed(), 10);
        // The upper bound is left out of the draw, so 10 to 20 gives 10 to 19; equal bounds such
        // as 5 and 5 still give 5.
        ASSERT_LE(spin->ySpeed(), 19);
        EXPECT_EQ(spin->xSpeed(), 0);
        EXPECT_EQ(spin->zSpeed(), 5);
        speeds.insert(spin->ySpeed());
        const int y = spin->ySpeed();
        // One second of physics steps later, at the speed drawn: turned about y then z.
        spin->ZspeedMin = spin->ZspeedMax = 0;
        // The speeds were drawn in the tick above, so clearing the Z bounds does not stop that
        // axis, and 5 degrees are still expected. Starting again from no rotation discards what
        // the first tick turned.
        o->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        const glm::quat expected = glm::angleAxis(glm::radians(static_cast<float>(y)), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 0, 1));
        for (int i = 0; i < 50; ++i) e.Tick(0.02);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped; 1 means the two match.
        EXPECT_NEAR(std::abs(glm::dot(o->localRotation, expected)), 1.0f, 1e-4f) << "seed " << seed;
    }
    EXPECT_GT(speeds.size(), 4u) << "the speed is drawn";
}

TEST_F(EffectsTest, ScaleZoomPulsesTenPercentOverThreeSecondsAndPausesItsDrawnWhile) {
    Object* o = Make("pulse");
    o->localScale = glm::vec3(2.0f);
    auto* zoom = o->AddComponent<scaleZoom>();
    zoom->sleepBetweenMin = 1500;
    zoom->sleepBetweenMax = 2500;
    // Sample every frame: when the pulse tops out and when it grows again.
    double grownAt = -1.0, shrunkAt = -1.0;
    std::vector<double> pauses;
    float last = 2.0f;
    for (int i = 0; i < 4000; ++i) {
        engine.Tick(kFrame);
        const float x = o->localScale.x;
        // Ten percent of the starting scale 2.0 puts the top at 2.2, so the pulse is relative to
        // the object's own scale.
        EXPECT_LE(x, 2.2f + 0.004f);
        EXPECT_GE(x, 2.0f - 0.004f);
        // The first frame that shrinks marks the top of the first pulse; later ones are ignored
        // because grownAt is already set.
        if (x < last && grownAt < 0.0) grownAt = engine.time().time;
        if (x <= 2.0f + 1e-4f && last > x) shrunkAt = engine.time().time;
        // Growth counts as the end of a pause only after a return to rest. The first growth is
        // skipped, since shrunkAt is still negative then.
        if (x > last && shrunkAt >= 0.0) {
            pauses.push_back(engine.time().time - shrunkAt);
            shrunkAt = -1.0;
        }
        last = x;
    }
    EXPECT_NEAR(grownAt, 3.0, 0.12) << "60 steps of 0.05 s up";
    ASSERT_GE(pauses.size(), 2u);
    for (const double p : pauses) {
        EXPECT_GE(p, 1.5);
        EXPECT_LE(p, 2.5 + 0.1) << "the pause, then the first step's period";
    }
}

TEST_F(EffectsTest, ScaleZoomOneShotPulsesOncePerStartShot) {
    Object* o = Make("pulse");
    auto* zoom = o->AddComponent<scaleZoom>();
    zoom->oneShot = true;
    Run(1.0);
    EXPECT_EQ(o->localScale.x, 1.0f) << "no pulse until asked";
    zoom->StartShot();
    // The way up takes 3 s and the way down as long; the extra half second below absorbs late
    // steps.
    Run(3.0);
    EXPECT_NEAR(o->localScale.x, 1.1f, 0.004f);
    Run(3.5);
    EXPECT_NEAR(o->localScale.x, 1.0f, 0.004f);
    Run(5.0);
    EXPECT_NEAR(o->localScale.x, 1.0f, 0.004f) << "and rests";
    EXPECT_FALSE(zoom->IsInvoking("ZoomIn") || zoom->IsInvoking("ZoomOut"));
}

TEST_F(EffectsTest, ShakeTurnsRoundOneStepPastItsLimit) {
    Object* o = Make("rocking");
    o->SetEulerAngles({0.0f, 0.0f, 16.0f});
    auto* s = o->AddComponent<shake>();
    ASSERT_TRUE(s->goingLeft);
    s->ShakeIt();
    // The step is taken before the limit is checked: 16 becomes 16.5, and only then does the
    // direction turn, so the next step gives 16 again.
    EXPECT_NEAR(o->eulerAngles().z, 16.5f, 1e-3f);
    EXPECT_FALSE(s->goingLeft);
    s->ShakeIt();
    EXPECT_NEAR(o->eulerAngles().z, 16.0f, 1e-3f);

    // From upright with the defaults: 0.5 degree every 0.05 s, turning at 15 and -15.
    o->SetEulerAngles({0.0f, 0.0f, 0.0f});
    s->goingLeft = true;
    float lowest = 0.0f, highest = 0.0f;
    // Ten seconds hold 200 steps, while going up 15 degrees and down 30 needs about 90, so both
    // limits are reached.
    for (int i = 0; i < 1000; ++i) {
        engine.Tick(kFrame);
        float z = o->eulerAngles().z;
        // Angles left of upright can read as nearly a full turn; 350 becomes -10 so that the
        // minimum makes sense.
        if (z > 180.0f) z -= 360.0f;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // A sum of half degrees may fall short of 15 by a hair and take one step more.
    EXPECT_GE(highest, 15.0f - 1e-3f);
    EXPECT_LE(highest, 15.5f + 1e-3f);
    EXPECT_LE(lowest, -15.0f + 1e-3f);
    EXPECT_GE(lowest, -15.5f - 1e-3f);
}

TEST_F(EffectsTest, TheFloatingMessageFadesInThenOutAndAnotherDuringTheFadeOutGoesOnFromThere) {
    Object* o = Make("mensaje");
    Label* label = o->AddComponent<Label>();
    auto* message = o->AddComponent<transicionMensaje>();
    message->Crecimiento = 1.01f;
    engine.Tick(0.02);
    message->MostrarMensaje("Game start!", 1.0f);
    EXPECT_EQ(label->text, "Game start!");
    Run(0.5);
    EXPECT_NEAR(label->color.a, 0.5f, 0.03f) << "in over Duracion";
    EXPECT_NEAR(label->color.r, 0.8f, 1e-6f);
    EXPECT_NEAR(label->color.b, 0.0f, 1e-6f);
    // At 1.2 s the message is past its 1 s fade in and about 0.2 s into the fade out, leaving
    // alpha near 0.8.
    Run(0.7);
    EXPECT_FALSE(message->msgUp);
    const float fading = message->alpha;
    ASSERT_LT(fading, 0.95f);

    message->MostrarMensaje("You won!", 1.0f);
    EXPECT_EQ(label->text, "You won!");
    engine.Tick(0.02);
    EXPECT_LT(message->alpha, fading) << "not restarted: still going out";
    EXPECT_FALSE(message->msgUp);
    // About 0.8 s of the fade out was left, so this second completes it. A restarted message would
    // still be visible here.
    Run(1.0);
    EXPECT_FALSE(message->enTransicion);
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_TRUE(message->msgUp);
    EXPECT_NEAR(o->localScale.x, 1.01f, 1e-6f) << "reset, then grown by the last step";
    Run(0.5);
    EXPECT_NEAR(o->localScale.x, 1.01f, 1e-6f) << "idle: no more growth";
}

} // namespace
} // namespace ff
