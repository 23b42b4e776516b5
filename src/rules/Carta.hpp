#pragma once
#include <string>

namespace ff {

/// The data of one character card, as the rules read it: the character's
/// name and features (fixed for a match) and the two ruled-out flags.
/// Feature texts are lowercase Spanish words compared exactly:
///   peloColor     "marron" "negro" "amarillo" "naranja" (empty for no hair)
///   peloLongitud  "largo" "corto" "calvo"
///   colorOjos     "marron" "verde" "azul"
///   colorPiel     "blanco" "negro"
struct Carta {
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
};

} // namespace ff
