// The clue's choice over hand-made cards: the features on which the
// standing cards differ and what the clue window shows of the rival.
#include "rules/Clues.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "rules/CardSet.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

using testing::CardSet;
namespace qt = question_types;

// --- the choice over hand-made cards -----------------------------------------------------

TEST(ClueChoice, OnlyFeaturesOnWhichTheStandingCardsDifferCount) {
    // Each case edits only the second card while the first keeps the plain look, so the expected
    // list holds just the edited features, in the order the result must have.
    const struct {
        const char* what;
        void (*change)(Carta& second);
        std::vector<std::size_t> differ;
    } cases[] = {
        {"twins", [](Carta&) {}, {}},
        {"glasses", [](Carta& c) { c.tieneGafas = true; }, {qt::kGlasses}},
        {"hat", [](Carta& c) { c.tieneSombrero = true; }, {qt::kHat}},
        {"hair accessory", [](Carta& c) { c.tieneAccesorioPelo = true; }, {qt::kHairAccessory}},
        {"a hair colour against none", [](Carta& c) { c.peloColor = ""; }, {}},
        {"eyes and skin",
         [](Carta& c) {
             c.colorOjos = "azul";
             c.colorPiel = "negro";
         },
         {qt::kEyes, qt::kSkin}},
        {"length, beard and moustache",
         [](Carta& c) {
             c.peloLongitud = "largo";
             c.tieneBarba = c.tieneBigote = true;
         },
         {qt::kHairLength, qt::kBeard, qt::kMoustache}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case keeps one case's edits from reaching the next.
        CardSet set;
        set.Add("Ana");
        c.change(set.Add("Bea"));
        EXPECT_EQ(clues::FeaturesThatDiffer(set.Board()), c.differ);
    }
}

TEST(ClueChoice, CardsTheirOwnerRuledOutAndEmptySlotsAreLeftOut) {
    CardSet set;
    set.Add("Ana");
    // This reference survives the later Add calls because CardSet stores its cards in a deque,
    // where appending at the end moves no element.
    Carta& bea = set.Add("Bea");
    bea.peloColor = "naranja";
    bea.tienePendientes = true;
    // Bea's orange hair would add hair colour to the result if she still counted, which is how the
    // next check notices a card wrongly kept.
    bea.descartadaPorPlayer = true;
    set.AddEmpty();
    Carta& cai = set.Add("Cai");
    cai.descartadaPorCPU = true; // the computer's rulings are none of the clue's business
    cai.tienePendientes = true;
    // Ana and Cai are left, both with short black hair, and only Cai wears earrings.
    EXPECT_EQ(clues::FeaturesThatDiffer(set.Board()), std::vector<std::size_t>{qt::kEarrings});

    // Ana alone remains, and a single card has nothing to differ from; the empty board below must
    // give the same empty result.
    cai.descartadaPorPlayer = true;
    EXPECT_TRUE(clues::FeaturesThatDiffer(set.Board()).empty()) << "one card standing";
    EXPECT_TRUE(clues::FeaturesThatDiffer({}).empty());
}

TEST(ClueChoice, AFeatureThreeCardsSplitComesUpOnceInTableOrder) {
    CardSet set;
    // Black, brown and yellow hair differ in all three pairs, yet the colour must be listed once.
    // The moustache belongs to the first card but still comes after the colour, so slot order does
    // not decide the order.
    set.Add("Ana").tieneBigote = true;
    set.Add("Bea").peloColor = "marron";
    set.Add("Cai").peloColor = "amarillo";
    EXPECT_EQ(clues::FeaturesThatDiffer(set.Board()), (std::vector<std::size_t>{qt::kHairColour, qt::kMoustache}));
}

TEST(ClueChoice, AValueACharacterLacksNeitherSplitsTheCardsNorMakesAClue) {
    CardSet set;
    Carta& bald = set.Add("Ana");
    bald.peloColor = "";
    bald.peloLongitud = "calvo";
    Carta& brown = set.Add("Bea");
    brown.peloColor = "marron";
    // Bald against brown-haired: only the length tells them apart.
    EXPECT_EQ(clues::FeaturesThatDiffer(set.Board()), std::vector<std::size_t>{qt::kHairLength});

    // Cai's black against Bea's brown is what makes hair colour count now; Ana's empty colour
    // still adds nothing. Length goes on splitting bald Ana from the two short-haired cards.
    set.Add("Cai"); // black hair: now two colours stand
    const std::vector<std::size_t> both{qt::kHairColour, qt::kHairLength};
    EXPECT_EQ(clues::FeaturesThatDiffer(set.Board()), both);
    // The second argument is the rival: the same board gives both features for Bea, who has a
    // colour, but drops hair colour for Ana, who has none.
    EXPECT_EQ(clues::Candidates(set.Board(), brown), both);
    EXPECT_EQ(clues::Candidates(set.Board(), bald), std::vector<std::size_t>{qt::kHairLength})
        << "a bald rival's hair colour would show no title and no picture";
}

TEST(ClueChoice, TheWindowShowsTheRivalsOwnValue) {
    CardSet set;
    Carta& rival = set.Add("Ana");
    rival.peloLongitud = "calvo";
    rival.peloColor = "";
    rival.colorOjos = "azul";
    rival.colorPiel = "negro";
    rival.tieneSombrero = true;
    const struct {
        std::size_t feature;
        const char* child;
        // Features with a named value leave this unset, while yes/no features fill it with true or
        // false, so a rival without glasses gives false and not an unset result.
        std::optional<bool> has;
    } cases[] = {
        {qt::kHairColour, "pelo", std::nullopt}, // no child for a missing colour
        {qt::kHairLength, "pelostylecalvo", std::nullopt},
        {qt::kEyes, "ojosazul", std::nullopt},
        {qt::kSkin, "skinnegro", std::nullopt},
        {qt::kGlasses, "gafas", false},
        {qt::kHat, "sombrero", true},
        {qt::kHairAccessory, "accesoriopelo", false},
    };
    for (const auto& c : cases) {
        // The feature number passed here also indexes kFeatures, which supplies the key printed
        // when a case fails.
        const clues::Shown shown = clues::Show(rival, c.feature);
        EXPECT_EQ(shown.child, c.child) << qt::kFeatures[c.feature].clave;
        EXPECT_EQ(shown.has, c.has) << qt::kFeatures[c.feature].clave;
    }
    // The value comes back as the card's plain word, without the "ojos" prefix that the child's
    // name carries.
    EXPECT_EQ(clues::Show(rival, qt::kEyes).value, "azul");
}

} // namespace
} // namespace ff
