/*
 * Checks that the cast in kCharacters is fit for a guessing game played by yes-or-no questions.
 * The first two tests read the table directly, for its vocabulary and its names. The last two turn
 * entries into cards through ToCard and put every key of question_types::kKeys to them with
 * AnswersYes, so they judge characters by their answers and not by their raw fields.
 */
#include "rules/Characters.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "presentation/fichaAtributos.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

// A feature not copied here would keep the card's default for everyone, and the question tests
// could no longer see it.
fichaAtributos ToCard(const CharacterDef& d) {
    fichaAtributos c;
    c.nombre = d.nombre;
    c.peloColor = d.peloColor;
    c.peloLongitud = d.peloLongitud;
    c.colorOjos = d.colorOjos;
    c.colorPiel = d.colorPiel;
    c.tieneGafas = d.gafas;
    c.tienePendientes = d.pendientes;
    c.tieneBarba = d.barba;
    c.tieneBigote = d.bigote;
    c.tieneSombrero = d.sombrero;
    c.tieneAccesorioPelo = d.accesorioPelo;
    return c;
}

TEST(Characters, FeaturesUseTheCardVocabulary) {
    const std::set<std::string> hair{"marron", "negro", "amarillo", "naranja"};
    const std::set<std::string> length{"largo", "corto", "calvo"};
    const std::set<std::string> eyes{"marron", "verde", "azul"};
    const std::set<std::string> skin{"blanco", "negro"};
    for (const auto& c : kCharacters) {
        // Holds the hair length, whichever it is; only the value "calvo" means bald.
        const std::string bald = c.peloLongitud;
        // Only the bald have no hair colour.
        if (bald == "calvo") EXPECT_STREQ(c.peloColor, "") << c.nombre;
        else EXPECT_TRUE(hair.count(c.peloColor)) << c.nombre;
        EXPECT_TRUE(length.count(c.peloLongitud)) << c.nombre;
        EXPECT_TRUE(eyes.count(c.colorOjos)) << c.nombre;
        EXPECT_TRUE(skin.count(c.colorPiel)) << c.nombre;
    }
}

TEST(Characters, NamesAreDistinctPlainAndCaseInsensitivelyUnique) {
    std::set<std::string> lowered;
    for (const auto& c : kCharacters) {
        std::string name = c.nombre;
        ASSERT_FALSE(name.empty());
        // The cast is needed because isalpha is undefined for a negative char.
        for (char ch : name) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ch))) << name << " reads the same everywhere";
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // insert reports false when the lowered name is already there, so "Ana" and "ANA" would
        // clash.
        EXPECT_TRUE(lowered.insert(name).second) << "two characters named " << c.nombre;
    }
}

TEST(Characters, EveryTwoCharactersDifferOnSomeQuestion) {
    // Starting j after i visits each pair once and never compares a character with itself.
    for (std::size_t i = 0; i < kCharacters.size(); ++i)
        for (std::size_t j = i + 1; j < kCharacters.size(); ++j) {
            const fichaAtributos a = ToCard(kCharacters[i]);
            const fichaAtributos b = ToCard(kCharacters[j]);
            bool differ = false;
            // One differing answer is enough; two characters whose fields differ in a way no
            // question asks about would still fail.
            for (const auto key : question_types::kKeys)
                differ = differ || question_types::AnswersYes(a, key) != question_types::AnswersYes(b, key);
            EXPECT_TRUE(differ) << kCharacters[i].nombre << " and " << kCharacters[j].nombre << " answer every question alike";
        }
}

TEST(Characters, EveryQuestionSplitsTheCast) {
    // A question that every character answers alike could never help.
    for (const auto key : question_types::kKeys) {
        int yes = 0;
        for (const auto& c : kCharacters) yes += question_types::AnswersYes(ToCard(c), key) ? 1 : 0;
        EXPECT_GT(yes, 0) << key;
        // The bound is a literal, not kCharacters.size(), so a cast of another size needs it
        // changed too.
        EXPECT_LT(yes, 24) << key;
    }
}

} // namespace
} // namespace ff
