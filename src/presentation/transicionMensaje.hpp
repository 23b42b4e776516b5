#pragma once
#include <string>

#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class Label;

/// The floating message of the match screen, on a text label: it fades in
/// over `Duracion` seconds, then out again, growing by `Crecimiento` per
/// physics step.
class transicionMensaje final : public Component {
    FF_COMPONENT(transicionMensaje)
public:
    float Duracion = 1.5f;
    float Crecimiento = 1.0f;
    Color MensajeColor{0.8f, 0.8f, 0.0f, 1.0f};

    bool msgUp = true;
    float alpha = 0.0f;
    bool enTransicion = false;

    /// Shows `TextoMensaje` for about `duracion` seconds in and `duracion` out.
    void MostrarMensaje(const std::string& TextoMensaje, float duracion);

    void Start() override;
    void FixedUpdate() override;
    void Describe(FieldList& f) override;

private:
    Label* label_ = nullptr;
};

} // namespace ff
