/*
 * Holds the fixed table of 24 characters and turns a row of it into the Carta the rules read. Rows
 * are filled by position, so their columns must keep the order of CharacterDef's fields; two
 * swapped true/false columns would still compile. The feature words must match the spellings
 * listed for Carta, as they are compared exactly. No two rows share the same hair colour, hair
 * length, eyes and skin together, so these four alone tell any two characters apart; an edited row
 * should keep that in mind.
 */
#include "rules/Characters.hpp"

namespace ff {

// Names read the same in every language the game ships.
// clang-format off
const std::array<CharacterDef, 24> kCharacters{{
    //  nombre    pelo        longitud  ojos      piel      gafas  pend.  barba  bigote sombr. acc.
    {"Amara",  "negro",    "largo", "marron", "negro",  false, true,  false, false, false, true },
    {"Bruno",  "marron",   "corto", "azul",   "blanco", true,  false, true,  true,  false, false},
    {"Celia",  "amarillo", "largo", "verde",  "blanco", false, true,  false, false, false, false},
    {"Dario",  "",         "calvo", "marron", "blanco", true,  false, false, true,  false, false},
    {"Elske",  "naranja",  "largo", "azul",   "blanco", false, false, false, false, true,  false},
    {"Fabio",  "negro",    "corto", "marron", "negro",  false, false, true,  false, true,  false},
    {"Greta",  "marron",   "largo", "verde",  "blanco", true,  true,  false, false, false, true },
    {"Hugo",   "amarillo", "corto", "azul",   "blanco", false, false, false, false, false, false},
    {"Ines",   "negro",    "largo", "azul",   "negro",  true,  false, false, false, false, false},
    {"Jonas",  "naranja",  "corto", "verde",  "blanco", false, false, true,  true,  false, false},
    {"Kira",   "amarillo", "corto", "marron", "negro",  false, true,  false, false, false, true },
    {"Lino",   "",         "calvo", "azul",   "negro",  false, false, true,  false, false, false},
    {"Mira",   "naranja",  "largo", "marron", "blanco", true,  false, false, false, false, true },
    {"Nils",   "marron",   "corto", "marron", "blanco", false, false, false, false, true,  false},
    {"Olga",   "negro",    "corto", "verde",  "blanco", false, true,  false, false, true,  false},
    {"Pablo",  "negro",    "corto", "azul",   "blanco", true,  false, false, true,  false, false},
    {"Quirin", "amarillo", "largo", "marron", "blanco", false, false, true,  false, false, false},
    {"Rosa",   "marron",   "largo", "azul",   "negro",  false, true,  false, false, false, false},
    {"Sven",   "",         "calvo", "verde",  "blanco", true,  false, true,  true,  false, false},
    {"Tara",   "amarillo", "largo", "azul",   "blanco", true,  true,  false, false, false, false},
    {"Ugo",    "marron",   "corto", "verde",  "negro",  false, false, false, true,  false, false},
    {"Vera",   "naranja",  "corto", "azul",   "blanco", false, true,  false, false, false, false},
    {"Wim",    "negro",    "largo", "marron", "blanco", false, false, true,  true,  false, false},
    {"Yara",   "marron",   "corto", "marron", "negro",  true,  false, false, false, false, true },
}};
// clang-format on

Carta CardOf(const CharacterDef& def) {
    // Both ruled-out flags start false and are not set below, so each call gives a card still in
    // play.
    Carta card;
    card.nombre = def.nombre;
    // Empty for the three bald characters, whose peloLongitud is "calvo"; the two fields have to
    // agree.
    card.peloColor = def.peloColor;
    card.peloLongitud = def.peloLongitud;
    card.colorOjos = def.colorOjos;
    card.colorPiel = def.colorPiel;
    // Copied name by name, so the order of Carta's fields is free to differ from the table's
    // columns. Greta's row, for one, gives glasses, earrings and a hair accessory, with beard,
    // moustache and hat false.
    card.tieneGafas = def.gafas;
    card.tienePendientes = def.pendientes;
    card.tieneBarba = def.barba;
    card.tieneBigote = def.bigote;
    card.tieneSombrero = def.sombrero;
    card.tieneAccesorioPelo = def.accesorioPelo;
    return card;
}

} // namespace ff
