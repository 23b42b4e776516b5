#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

/// Folds a board's character card down and stands it up again: a repeating
/// timed call turns the card by steps of `stepQty` degrees about its hinge,
/// shifting it so that it seems to pivot on its lower edge, until a stop angle
/// is read. The steps are eased (ease-in-out): a motion of n steps makes its
/// calls every stepTime seconds and has made them all by its n-th call, as one
/// step a call would, but its calls make few steps at its start and end and
/// up to two in its middle, so the card sets off and lands softly. A call
/// that reads a stop angle ends the motion; each step tests it first. A fold
/// that lands calls onFolded (the game plays a soft sound).
///
/// The hinge is the card's own x axis (the card's width) and the card falls
/// back, away from its owner, its picture up. The angle read by the steps is
/// the card's turn about that hinge since the scene started, in degrees from
/// 0 (included) to 360 (excluded), to a thousandth of a degree: a standing
/// card reads 0, and a fold (turns of -stepQty) reads 359, 358 and so on. The
/// cards lean back about the same hinge, so an angle read in world space would
/// hold the lean, and a raise, which stops at the first angle at or below
/// posVisible after passing 360, could never stand a card back at its lean.
///
/// The world shift of a step is bajarPos down and bajarPos along z, towards
/// +z for player 1's cards (whose owner sits on the -z side) and towards -z
/// for player 2's; a raise retraces the fold's path exactly.
class fichaMover final : public Component {
    FF_COMPONENT(fichaMover)
public:
    /// Degrees turned per step.
    FF_FIELD(float, stepQty) = 1.0f;
    /// Seconds of game time between the motion's calls.
    FF_FIELD(float, stepTime) = 0.01f;
    /// Upper end of the folded stop range, degrees: a fold stops at an angle
    /// a with posVisible < a <= posOculta.
    FF_FIELD(float, posOculta) = -90.0f;
    /// The standing stop angle, degrees: a raise stops at an angle a <= posVisible.
    FF_FIELD(float, posVisible) = 0.0f;
    /// The card belongs to player 1's board; player 2's cards shift the other way along z.
    FF_FIELD(bool, isPlayer1) = true;
    /// Folded or folding: set when a fold starts, cleared when a raise starts.
    FF_FIELD(bool, isClosed) = false;
    /// A folded card's colour, as a share of its own: it greys out as it
    /// lies down, so the board visibly thins; a raise gives it back.
    FF_FIELD(float, foldedShade) = 0.55f;

    /// Starts folding the card (the first step in the next frame's timed
    /// calls, then one every stepTime seconds); ignored while it folds. A
    /// raise under way turns back from where the card is: the last request wins.
    FF_METHOD(BajarFicha);
    /// Starts standing the card up, like BajarFicha the other way; ignored
    /// while it rises, and a fold under way turns back.
    FF_METHOD(SubirFicha);
    /// One call of a fold; run only by the repeating timed call.
    FF_METHOD(ProcesoBajar);
    /// One call of a raise; run only by the repeating timed call.
    FF_METHOD(ProcesoSubir);
    /// Called once each time a fold that moved the card lands flat.
    std::function<void()> onFolded;

    /// The card's angle as the steps read it, degrees in [0, 360).
    float Angulo() const;
    /// World units the card shifts on each of two axes per step: its local
    /// y scale × 0.5 / 90, set when the scene wakes.
    float bajarPos() const { return bajarPos_; }
    FF_READ_ONLY(bajarPos, bajarPos_)
    /// A fold or a raise is running.
    bool enMovimiento() const { return enMovimiento_; }
    FF_READ_ONLY(enMovimiento, enMovimiento_)

    void Awake() override;

private:
    /// Turns the card by sumarGiro about its hinge and shifts it by `along`
    /// world units along z and `down` units down.
    void Step(float along, float down);

    /// Greys the card's picture out (folded) or gives it its own colour back.
    void Dim(bool folded);
    /// Steps from the card's angle to the fold's (folding) or the raise's stop.
    int StepsToStop(bool folding) const;
    /// Steps the motion has made by its calls_-th call, eased.
    int StepsDue() const;
    /// The card reads the fold's (folding) or the raise's stop angle.
    bool AtStop(bool folding) const;
    /// The steps due at this call, each after a test of the stop.
    void Advance(bool folding);

    float sumarGiro_ = 0.0f;
    int calls_ = 0;      // of the motion under way
    int stepsDone_ = 0;  // of the motion under way
    int stepsTotal_ = 0; // that the motion is expected to take
    bool dimmed_ = false;
    Color lit_{};
    bool enMovimiento_ = false;
    float bajarPos_ = 0.0f;
    glm::quat standing_{1.0f, 0.0f, 0.0f, 0.0f}; // local rotation at wake
};

} // namespace ff
