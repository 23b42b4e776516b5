#include "presentation/fichaMover.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/Renderer.hpp"
#include "platform/scene/Object.hpp"

namespace ff {

namespace {
// A turn of -stepQty about this axis of the card tips its top towards its
// own +z, away from the owner it faces (cards show their picture along -z).
constexpr glm::vec3 kHinge{-1.0f, 0.0f, 0.0f};

// The share of its way an eased motion has covered at `share` of its time
// (ease-in-out quadratic: slow off, quick in the middle, slow landing).
double WayAt(double share) {
    share = std::clamp(share, 0.0, 1.0);
    return share < 0.5 ? 2.0 * share * share : 1.0 - 2.0 * (1.0 - share) * (1.0 - share);
}
} // namespace

void fichaMover::Awake() {
    bajarPos_ = gameObject()->localScale.y * 0.5f / 90.0f;
    standing_ = gameObject()->localRotation;
}

float fichaMover::Angulo() const {
    // Turns about one axis compose into one turn about it.
    const glm::quat turn = glm::inverse(standing_) * gameObject()->localRotation;
    double degrees = glm::degrees(2.0 * std::atan2(static_cast<double>(glm::dot(glm::vec3(turn.x, turn.y, turn.z), kHinge)),
                                                   static_cast<double>(turn.w)));
    // Rounded, so that the float noise of many small turns cannot read a card
    // back at its start as 359.99999 and carry a raise one step too far.
    degrees = std::round(degrees * 1000.0) / 1000.0;
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    if (degrees >= 360.0) degrees -= 360.0;
    return static_cast<float>(degrees);
}

void fichaMover::BajarFicha() {
    if (enMovimiento_ && sumarGiro_ < 0.0f) return; // already folding
    // The last request wins: a raise under way turns back into a fold from
    // where the card is (a raise retraces the fold's path step for step).
    if (enMovimiento_) CancelInvoke("ProcesoSubir");
    isClosed = true;
    Dim(true);
    enMovimiento_ = true;
    sumarGiro_ = -stepQty;
    calls_ = 0;
    stepsDone_ = 0;
    stepsTotal_ = StepsToStop(true);
    InvokeRepeating("ProcesoBajar", 0.0, stepTime);
}

void fichaMover::SubirFicha() {
    if (enMovimiento_ && sumarGiro_ > 0.0f) return; // already rising
    if (enMovimiento_) CancelInvoke("ProcesoBajar");
    isClosed = false;
    Dim(false);
    enMovimiento_ = true;
    sumarGiro_ = stepQty;
    calls_ = 0;
    stepsDone_ = 0;
    stepsTotal_ = StepsToStop(false);
    InvokeRepeating("ProcesoSubir", 0.0, stepTime);
}

int fichaMover::StepsToStop(bool folding) const {
    if (stepQty <= 0.0f) return 0;
    const double a = Angulo();
    // A fold reads 359, 358, ... from a standing 0; a raise counts up to the wrap at 360.
    const double along = folding ? (a <= posVisible ? a + 360.0 : a) - posOculta : 360.0 - a;
    if (!folding && a <= posVisible) return 0;
    // The stops lie half a step past their angles: the float noise of a reading never adds a step.
    return std::max(0, static_cast<int>(std::ceil(along / stepQty - 1e-3)));
}

int fichaMover::StepsDue() const {
    // Past the expected steps (stop angles that no step reaches) one step a call.
    if (calls_ > stepsTotal_) return stepsTotal_ + (calls_ - stepsTotal_);
    const double share = static_cast<double>(calls_) / stepsTotal_;
    return static_cast<int>(std::lround(stepsTotal_ * WayAt(share)));
}

bool fichaMover::AtStop(bool folding) const {
    const float a = Angulo();
    return folding ? posVisible < a && a <= posOculta : a <= posVisible;
}

void fichaMover::Advance(bool folding) {
    ++calls_;
    const int due = StepsDue();
    // Each move tests the stop first: eased moves never carry the card past it.
    while (stepsDone_ < due && !AtStop(folding)) {
        if (folding) Step(isPlayer1 ? bajarPos_ : -bajarPos_, bajarPos_);
        else Step(isPlayer1 ? -bajarPos_ : bajarPos_, -bajarPos_);
        ++stepsDone_;
    }
}

void fichaMover::ProcesoBajar() {
    if (AtStop(true)) {
        enMovimiento_ = false;
        CancelInvoke("ProcesoBajar");
        if (stepsDone_ > 0 && onFolded) onFolded();
        return;
    }
    Advance(true);
}

void fichaMover::ProcesoSubir() {
    if (AtStop(false)) {
        enMovimiento_ = false;
        CancelInvoke("ProcesoSubir");
        return;
    }
    Advance(false);
}

void fichaMover::Dim(bool folded) {
    auto* renderer = gameObject()->GetComponent<Renderer>();
    if (!renderer) return;
    if (folded && !dimmed_) {
        lit_ = renderer->material.color;
        renderer->material.color = {lit_.r * foldedShade, lit_.g * foldedShade, lit_.b * foldedShade, lit_.a};
    } else if (!folded && dimmed_) {
        renderer->material.color = lit_;
    }
    dimmed_ = folded;
}

void fichaMover::Step(float along, float down) {
    Object* card = gameObject();
    card->Rotate(kHinge, sumarGiro_, Space::Self);
    card->SetPosition(card->position() + glm::vec3(0.0f, -down, along));
}

} // namespace ff
