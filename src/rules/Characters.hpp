#pragma once
#include <array>

#include "rules/Carta.hpp"

namespace ff {

/// One of the 24 characters of every board: name and features, in the
/// vocabulary of the character cards. Card n (1 to 24) is kCharacters[n - 1].
struct CharacterDef {
    const char* nombre;
    const char* peloColor;    // "" for the bald ones: no hair to have a colour
    const char* peloLongitud;
    const char* colorOjos;
    const char* colorPiel;
    bool gafas;
    bool pendientes;
    bool barba;
    bool bigote;
    bool sombrero;
    bool accesorioPelo;
};

extern const std::array<CharacterDef, 24> kCharacters;

/// The card of character `def`, as the rules read it, with neither ruled-out flag set.
Carta CardOf(const CharacterDef& def);

} // namespace ff
