/*
 * Runs a message as a small state machine stepped by physics: MostrarMensaje sets the text and
 * switches enTransicion on, FixedUpdate moves alpha up and then down as msgUp tells, and Apply
 * copies alpha to the label and any image. Both the end of the fade out and Terminar leave alpha
 * at 0 and msgUp true, which the next message needs to start with a fade in.
 */
#include "presentation/transicionMensaje.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void transicionMensaje::Start() { label_ = gameObject()->GetComponent<Label>(); }

void transicionMensaje::MostrarMensaje(const std::string& TextoMensaje, float duracion) {
    enTransicion = true;
    if (!label_) label_ = gameObject()->GetComponent<Label>();
    if (label_) label_->text = TextoMensaje;
    Duracion = duracion;
}

void transicionMensaje::Terminar() {
    if (!enTransicion) return;
    alpha = 0.0f;
    msgUp = true;
    enTransicion = false;
    gameObject()->localScale = glm::vec3(1.0f);
    Apply();
}

void transicionMensaje::FixedUpdate() {
    if (!enTransicion) return;
    // Share of a whole fade covered by one step: a step of 0.02 s with a Duracion of 2 s adds
    // 0.01.
    const float d = static_cast<float>(engine().time().fixedDeltaTime) / Duracion;
    Object* self = gameObject();
    if (msgUp) {
        alpha += d;
        if (alpha >= 1.0f) msgUp = false;
    } else {
        alpha -= d;
        if (alpha <= 0.05f) {
            alpha = 0.0f;
            msgUp = true;
            enTransicion = false;
            self->localScale = glm::vec3(1.0f);
        }
    }
    self->localScale *= Crecimiento;
    Apply();
}

void transicionMensaje::Apply() {
    if (!label_) label_ = gameObject()->GetComponent<Label>();
    if (label_) label_->color = {MensajeColor.r, MensajeColor.g, MensajeColor.b, alpha};
    // A backing picture on the same object fades with the text.
    if (auto* band = gameObject()->GetComponent<Image>()) band->color.a = alpha * FondoAlpha;
}

} // namespace ff
