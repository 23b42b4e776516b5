#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "rules/Carta.hpp"

namespace ff {

/// The vocabulary of the rules: the ten features a card has (which the clues
/// reveal) and the 18 yes/no question types about them. Every test of a
/// feature, every question text and every clue picture name follows from
/// these two tables.
namespace question_types {

/// A feature of a character card. A text feature is read from `texto` and
/// shown in the clue window by the child `hijo` + value ("pelo" + "marron");
/// a flag is read from `marca` and shown by the child `hijo` with the "si" or
/// "no" mark.
struct Feature {
    /// The feature's clue key ("pelo", "peloLongitud", ..., "accesorios").
    std::string_view clave;
    std::string_view hijo;
    std::string Carta::*texto = nullptr;
    bool Carta::*marca = nullptr;
    /// English source text of the clue title; null when the title is the
    /// word of the value shown (QuestionType::palabra).
    const char* titulo = nullptr;
};

/// The ten features in the order the clues consider them.
inline constexpr std::array<Feature, 10> kFeatures{{
    {"pelo", "pelo", &Carta::peloColor, nullptr, nullptr},
    {"peloLongitud", "pelostyle", &Carta::peloLongitud, nullptr, nullptr},
    {"ojos", "ojos", &Carta::colorOjos, nullptr, nullptr},
    {"skin", "skin", &Carta::colorPiel, nullptr, "Skin"},
    {"gafas", "gafas", nullptr, &Carta::tieneGafas, "Glasses"},
    {"pendientes", "pendientes", nullptr, &Carta::tienePendientes, "Earrings"},
    {"barba", "barba", nullptr, &Carta::tieneBarba, "Beard"},
    {"bigote", "bigote", nullptr, &Carta::tieneBigote, "Moustache"},
    {"hat", "sombrero", nullptr, &Carta::tieneSombrero, "Hat / Cap"},
    {"accesorios", "accesoriopelo", nullptr, &Carta::tieneAccesorioPelo, "Hair accessories"},
}};

/// Indices into kFeatures, by name.
enum FeatureIndex : std::size_t {
    kHairColour, kHairLength, kEyes, kSkin, kGlasses, kEarrings, kBeard, kMoustache, kHat, kHairAccessory
};

/// One question type: a card answers yes when its feature `rasgo` holds the
/// value `valor` (a text feature) or is set (a flag, `valor` empty).
struct QuestionType {
    std::string_view key;
    std::size_t rasgo;
    std::string_view valor;
    /// English source text of the question ("Has long hair?").
    const char* pregunta;
    /// English source text of the value's word ("Long"), the clue title of a
    /// feature without a title of its own; null for the others.
    const char* palabra = nullptr;
};

/// The 18 question types in their fixed order. The key's prefix names its
/// group on the question panels: "hair" (7), "eyes" (3), "acc" (4), "other" (4).
inline constexpr std::array<QuestionType, 18> kTypes{{
    {"hairLong", kHairLength, "largo", "Has long hair?", "Long"},
    {"hairShort", kHairLength, "corto", "Has short hair?", "Short"},
    {"hairBald", kHairLength, "calvo", "Is it bald?", "Bald"},
    {"hairBrown", kHairColour, "marron", "Has brown hair?", "Brown"},
    {"hairBlack", kHairColour, "negro", "Has black hair?", "Black"},
    {"hairYellow", kHairColour, "amarillo", "Has blonde hair?", "Blonde"},
    {"hairOrange", kHairColour, "naranja", "Has ginger hair?", "Ginger"},
    {"eyesBrown", kEyes, "marron", "Has brown eyes?", "Brown"},
    {"eyesGreen", kEyes, "verde", "Has green eyes?", "Green"},
    {"eyesBlue", kEyes, "azul", "Has blue eyes?", "Blue"},
    {"accGlasses", kGlasses, "", "Is wearing glasses?"},
    {"accEarrings", kEarrings, "", "Is wearing earrings?"},
    {"accHair", kHairAccessory, "", "Is wearing any hair accessory?"},
    {"accHat", kHat, "", "Is wearing cap/hat?"},
    {"otherBeard", kBeard, "", "Has beard?"},
    {"otherMoustache", kMoustache, "", "Has moustache?"},
    {"otherSkinWhite", kSkin, "blanco", "Her skin is white?"},
    {"otherSkinBlack", kSkin, "negro", "Her skin is black?"},
}};

/// The 18 keys, in the order of kTypes.
inline constexpr std::array<std::string_view, kTypes.size()> kKeys = [] {
    std::array<std::string_view, kTypes.size()> keys{};
    for (std::size_t i = 0; i < kTypes.size(); ++i) keys[i] = kTypes[i].key;
    return keys;
}();

/// The question type with key `key` (keys are case-sensitive); null for any other text.
const QuestionType* Find(std::string_view key);

/// Whether `card` answers yes to `type`; a feature text outside the
/// vocabulary answers no.
bool AnswersYes(const Carta& card, const QuestionType& type);

/// Whether `card` answers yes to question type `key`; an unknown key (keys are
/// case-sensitive) answers no, and so does a feature text outside the vocabulary.
bool AnswersYes(const Carta& card, std::string_view key);

/// The name of the clue window's child that shows the answer yes to `type`:
/// the feature's child followed by the value ("pelomarron", "skinnegro") or,
/// for a flag, the feature's child alone ("gafas").
std::string ClueChild(const QuestionType& type);

} // namespace question_types
} // namespace ff
