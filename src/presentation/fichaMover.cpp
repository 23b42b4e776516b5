#include "presentation/fichaMover.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/Renderer.hpp"
#include "platform/scene/Object.hpp"

namespace ff {

namespace {
// A turn of -stepQty about this axis of the card tips its top towards its
// own +z, away from the owner it faces (cards show their picture along -z).
constexpr glm::vec3 kHinge{-1.0f, 0.0f, 0.0f};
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
    InvokeRepeating("ProcesoBajar", 0.0, stepTime);
}

void fichaMover::SubirFicha() {
    if (enMovimiento_ && sumarGiro_ > 0.0f) return; // already rising
    if (enMovimiento_) CancelInvoke("ProcesoBajar");
    isClosed = false;
    Dim(false);
    enMovimiento_ = true;
    sumarGiro_ = stepQty;
    InvokeRepeating("ProcesoSubir", 0.0, stepTime);
}

void fichaMover::ProcesoBajar() {
    const float a = Angulo();
    if (posVisible < a && a <= posOculta) {
        enMovimiento_ = false;
        CancelInvoke("ProcesoBajar");
        return;
    }
    Step(isPlayer1 ? bajarPos_ : -bajarPos_, bajarPos_);
}

void fichaMover::ProcesoSubir() {
    if (Angulo() <= posVisible) {
        enMovimiento_ = false;
        CancelInvoke("ProcesoSubir");
        return;
    }
    Step(isPlayer1 ? -bajarPos_ : bajarPos_, -bajarPos_);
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
