#pragma once
#include <array>
#include <string>
#include <string_view>

namespace ff {

class fichaAtributos;

/// The 18 yes/no question types, by key, in their fixed order. The key's
/// prefix names its group on the question panels: "hair" (7), "eyes" (3),
/// "acc" (4) and "other" (4).
namespace question_types {

inline constexpr std::array<std::string_view, 18> kKeys{
    "hairLong",  "hairShort",  "hairBald",    "hairBrown",   "hairBlack",  "hairYellow",
    "hairOrange", "eyesBrown", "eyesGreen",   "eyesBlue",    "accGlasses", "accEarrings",
    "accHair",   "accHat",     "otherBeard",  "otherMoustache", "otherSkinWhite", "otherSkinBlack"};

/// Whether `card` answers yes to question type `key`; an unknown key (keys are
/// case-sensitive) answers no, and so does a feature text outside the vocabulary.
bool AnswersYes(const fichaAtributos& card, std::string_view key);

} // namespace question_types
} // namespace ff
