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
    FF_FIELD(std::string, nombre);
    FF_FIELD(std::string, peloColor);
    FF_FIELD(std::string, peloLongitud);
    FF_FIELD(std::string, colorOjos);
    FF_FIELD(std::string, colorPiel);
    FF_FIELD(bool, tieneGafas) = false;
    FF_FIELD(bool, tienePendientes) = false;
    FF_FIELD(bool, tieneBarba) = false;
    FF_FIELD(bool, tieneBigote) = false;
    FF_FIELD(bool, tieneSombrero) = false;
    FF_FIELD(bool, tieneAccesorioPelo) = false;
    /// Ruled out by the computer opponent.
    FF_FIELD(bool, descartadaPorCPU) = false;
    /// Ruled out by the player who owns the board holding this card.
    FF_FIELD(bool, descartadaPorPlayer) = false;
};

} // namespace ff
