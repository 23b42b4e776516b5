#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// One character card of a board: the character's name and features (content
/// of the scene, never changed by the rules) and the two ruled-out flags.
/// Feature texts are lowercase Spanish words compared exactly:
///   peloColor     "marron" "negro" "amarillo" "naranja" (empty for no hair)
///   peloLongitud  "largo" "corto" "calvo"
///   colorOjos     "marron" "verde" "azul"
///   colorPiel     "blanco" "negro"
class fichaAtributos final : public Component {
    FF_COMPONENT(fichaAtributos)
public:
    std::string nombre;
    std::string peloColor;
    std::string peloLongitud;
    std::string colorOjos;
    std::string colorPiel;
    bool tieneGafas = false;
    bool tienePendientes = false;
    bool tieneBarba = false;
    bool tieneBigote = false;
    bool tieneSombrero = false;
    bool tieneAccesorioPelo = false;
    /// Ruled out by the computer opponent.
    bool descartadaPorCPU = false;
    /// Ruled out by the player who owns the board holding this card.
    bool descartadaPorPlayer = false;

    void Describe(FieldList& f) override;
};

} // namespace ff
