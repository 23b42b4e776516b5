/*
 * Answers one yes/no question about one card by matching the key against a fixed chain of
 * comparisons. Hair, eye and skin keys compare a feature text exactly, while accessory and facial
 * hair keys return a stored flag. Nothing is cached or changed.
 */
#include "core/QuestionTypes.hpp"

#include "core/fichaAtributos.hpp"

namespace ff::question_types {

bool AnswersYes(const fichaAtributos& c, std::string_view key) {
    if (key == "hairLong") return c.peloLongitud == "largo";
    if (key == "hairShort") return c.peloLongitud == "corto";
    if (key == "hairBald") return c.peloLongitud == "calvo";
    if (key == "hairBrown") return c.peloColor == "marron";
    if (key == "hairBlack") return c.peloColor == "negro";
    if (key == "hairYellow") return c.peloColor == "amarillo";
    if (key == "hairOrange") return c.peloColor == "naranja";
    if (key == "eyesBrown") return c.colorOjos == "marron";
    if (key == "eyesGreen") return c.colorOjos == "verde";
    if (key == "eyesBlue") return c.colorOjos == "azul";
    if (key == "accGlasses") return c.tieneGafas;
    if (key == "accEarrings") return c.tienePendientes;
    if (key == "accHair") return c.tieneAccesorioPelo;
    if (key == "accHat") return c.tieneSombrero;
    if (key == "otherBeard") return c.tieneBarba;
    if (key == "otherMoustache") return c.tieneBigote;
    if (key == "otherSkinWhite") return c.colorPiel == "blanco";
    if (key == "otherSkinBlack") return c.colorPiel == "negro";
    // Reached when no key matched. A known key returns on its own line, so a card whose peloColor
    // is empty says no to all four hair colours there, not here.
    return false;
}

} // namespace ff::question_types
