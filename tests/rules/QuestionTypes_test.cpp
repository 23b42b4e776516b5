/*
 * Checks how questions are answered on hand-built cards, then checks the question table itself:
 * its fixed order, its links to the features, and the clue picture names made from it. The answer
 * tests go through AnswersYes with a card and a key, while the table tests walk kTypes and look
 * keys up with Find. The tests share only the Card helper and the constant tables, so they can run
 * in any order.
 */
#include "rules/QuestionTypes.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/Carta.hpp"

namespace ff {
namespace {

// All four words have the same type, so swapped arguments still compile. The yes/no flags keep
// their defaults, and the tests below count on those being false.
Carta Card(const char* hairColor, const char* length, const char* eyes, const char* skin) {
    Carta c;
    c.peloColor = hairColor;
    c.peloLongitud = length;
    c.colorOjos = eyes;
    c.colorPiel = skin;
    return c;
}

TEST(QuestionTypes, EachKeyTestsItsOwnField) {
    // "negro" stands for hair and for skin, and "marron" for hair and eyes:
    // every test names its field, so the two never mix.
    Carta c = Card("negro", "largo", "marron", "blanco");
    c.tieneGafas = true;
    c.tieneBigote = true;
    const struct {
        const char* key;
        bool yes;
    } cases[] = {
        {"hairLong", true},        {"hairShort", false},      {"hairBald", false},      {"hairBrown", false},
        {"hairBlack", true},       {"hairYellow", false},     {"hairOrange", false},    {"eyesBrown", true},
        {"eyesGreen", false},      {"eyesBlue", false},       {"accGlasses", true},     {"accEarrings", false},
        {"accHair", false},        {"accHat", false},         {"otherBeard", false},    {"otherMoustache", true},
        {"otherSkinWhite", true},  {"otherSkinBlack", false},
    };
    // Stops here on a mismatch, because the loop uses one index for both arrays.
    ASSERT_EQ(std::size(cases), question_types::kKeys.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(question_types::kKeys[i], cases[i].key) << "the order of the question types is fixed";
        EXPECT_EQ(question_types::AnswersYes(c, cases[i].key), cases[i].yes) << cases[i].key;
    }
}

TEST(QuestionTypes, BaldWithoutHairColourAnswersNoToEveryColour) {
    const Carta c = Card("", "calvo", "azul", "negro");
    EXPECT_TRUE(question_types::AnswersYes(c, "hairBald"));
    // The empty colour must match no colour question, and "calvo" fills the length field, so long
    // and short are refused as well.
    for (const char* key : {"hairBrown", "hairBlack", "hairYellow", "hairOrange", "hairLong", "hairShort"})
        EXPECT_FALSE(question_types::AnswersYes(c, key)) << key;
}

TEST(QuestionTypes, UnknownKeysAndWordsOutsideTheVocabularyAnswerNo) {
    Carta c = Card("negro", "largo", "azul", "blanco");
    c.tieneGafas = true;
    // The card has long hair and glasses, so a lookup that ignored case, spaces or the prefix
    // would wrongly answer yes.
    for (const char* key : {"HairLong", "hairlong", "hairLong ", "", "accglasses", "glasses"})
        EXPECT_FALSE(question_types::AnswersYes(c, key)) << '"' << key << '"';
    // Feature words are compared exactly: an accent or a capital is another word.
    const Carta odd = Card("Negro", "LARGO", "marrón", "");
    for (const auto key : question_types::kKeys)
        EXPECT_FALSE(question_types::AnswersYes(odd, key)) << key;
}

TEST(QuestionTypes, EveryTypeTestsAFeatureTheCluesCanShow) {
    using namespace question_types;
    std::set<std::string> children, texts;
    std::set<std::size_t> asked;
    // Bound by reference because the Find check below compares addresses, which a copy would fail.
    for (const QuestionType& t : kTypes) {
        SCOPED_TRACE(std::string(t.key));
        // Must hold before the next line uses it as an index.
        ASSERT_LT(t.rasgo, kFeatures.size());
        const Feature& f = kFeatures[t.rasgo];
        asked.insert(t.rasgo);
        // A text feature is asked about one value; a flag about itself.
        EXPECT_EQ(f.texto != nullptr, !t.valor.empty());
        // A clue's title is the feature's own or, failing that, the word of the value shown.
        EXPECT_EQ(f.titulo == nullptr, t.palabra != nullptr);
        EXPECT_TRUE(children.insert(ClueChild(t)).second) << "two types show the same clue picture";
        EXPECT_TRUE(texts.insert(t.pregunta).second) << "two types read alike";
        // Also fails if two types share a key, since Find can return only one of them.
        EXPECT_EQ(Find(t.key), &t);
    }
    // Types may share a feature and the set keeps each index once. As every index is in range,
    // equal sizes mean that no feature was left out.
    EXPECT_EQ(asked.size(), kFeatures.size()) << "a feature no question asks about";
    // Exactly one of the two is set: the null checks must differ.
    for (const Feature& f : kFeatures) EXPECT_NE(f.texto == nullptr, f.marca == nullptr) << f.clave;
}

TEST(QuestionTypes, TheClueChildJoinsTheFeaturesChildAndTheValue) {
    // A text feature appends its value, as "pelostyle" and "largo" give "pelostylelargo"; a flag
    // has no value, so "gafas" stands alone.
    const struct {
        const char* key;
        const char* child;
    } cases[] = {{"hairLong", "pelostylelargo"}, {"hairBald", "pelostylecalvo"}, {"hairOrange", "pelonaranja"},
                 {"eyesBrown", "ojosmarron"},    {"otherSkinBlack", "skinnegro"}, {"accGlasses", "gafas"},
                 {"accHat", "sombrero"},         {"accHair", "accesoriopelo"},    {"otherMoustache", "bigote"}};
    for (const auto& c : cases) {
        const question_types::QuestionType* t = question_types::Find(c.key);
        ASSERT_NE(t, nullptr) << c.key;
        EXPECT_EQ(question_types::ClueChild(*t), c.child);
    }
    EXPECT_EQ(question_types::Find("hairlong"), nullptr);
    EXPECT_EQ(question_types::Find(""), nullptr);
}

} // namespace
} // namespace ff
