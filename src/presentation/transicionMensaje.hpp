#pragma once
#include <string>

#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class Label;

/// The floating message of the match screen, on a text label: it fades in
/// over `Duracion` seconds, then out again, growing by `Crecimiento` per
/// physics step.
class transicionMensaje final : public Component {
    FF_COMPONENT(transicionMensaje)
public:
    FF_FIELD(float, Duracion) = 1.5f;
    FF_FIELD(float, Crecimiento) = 1.0f;
    FF_FIELD(Color, MensajeColor){0.8f, 0.8f, 0.0f, 1.0f};
    /// Opacity of a backing picture on the same object at the text's full opacity.
    FF_FIELD(float, FondoAlpha) = 0.75f;

    FF_FIELD(bool, msgUp) = true;
    FF_FIELD(float, alpha) = 0.0f;
    FF_FIELD(bool, enTransicion) = false;

    /// Shows `TextoMensaje` for about `duracion` seconds in and `duracion` out.
    void MostrarMensaje(const std::string& TextoMensaje, float duracion);
    /// Ends the message now: faded out, at its own size, ready for the next.
    void Terminar();

    void Start() override;
    void FixedUpdate() override;

private:
    /// The text's and the band's opacity from alpha.
    void Apply();

    Ref<Label> label_;
};

} // namespace ff
