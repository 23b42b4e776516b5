#include "localization/Diccionario.hpp"

#include <map>

#include "localization/Localizator.hpp"
#include "menu/PrefKeys.hpp"
#include "platform/PlayerPrefs.hpp"

namespace ff {

namespace {
bool OnePlayer() { return PlayerPrefs::GetInt(pref_keys::kPlayers) == 1; }
} // namespace

std::string Diccionario::ObtenerTrueFalseTraducido(const std::string& TrueOrFalse) {
    return Localizator::GetLoc(TrueOrFalse == "true" ? "Yes" : "No");
}

std::string Diccionario::ObtenerTextoLogPorTurno(int player) {
    if (OnePlayer()) return Localizator::GetLoc(player == 1 ? "You: " : "Opponent: ");
    return Localizator::GetLoc("Player ") + std::to_string(player) + ": ";
}

std::string Diccionario::ObtenerTextoPregunta(const std::string& QuestionType) {
    static const std::map<std::string, std::string> kTexts{
        {"hairLong", "Has long hair?"},
        {"hairShort", "Has short hair?"},
        {"hairBald", "Is it bald?"},
        {"hairBrown", "Has brown hair?"},
        {"hairBlack", "Has black hair?"},
        {"hairYellow", "Has blonde hair?"},
        {"hairOrange", "Has ginger hair?"},
        {"eyesBrown", "Has brown eyes?"},
        {"eyesGreen", "Has green eyes?"},
        {"eyesBlue", "Has blue eyes?"},
        {"accGlasses", "Is wearing glasses?"},
        {"accEarrings", "Is wearing earrings?"},
        {"accHair", "Is wearing any hair accessory?"},
        {"accHat", "Is wearing cap/hat?"},
        {"otherBeard", "Has beard?"},
        {"otherMoustache", "Has moustache?"},
        {"otherSkinWhite", "Her skin is white?"},
        {"otherSkinBlack", "Her skin is black?"},
    };
    auto it = kTexts.find(QuestionType);
    return it == kTexts.end() ? std::string() : Localizator::GetLoc(it->second);
}

} // namespace ff
