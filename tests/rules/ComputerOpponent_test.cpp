// The computer opponent's decisions over hand-made cards: which question is
// still worth asking, what an answer rules out, who is left, and the draw.
#include "rules/ComputerOpponent.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Random.hpp"
#include "rules/CardSet.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

namespace co = computer_opponent;
using testing::CardSet;

std::vector<std::string> AllTypes() { return {question_types::kKeys.begin(), question_types::kKeys.end()}; }

// --- decisions over hand-made cards ---------------------------------------------------

TEST(ComputerDecisions, AQuestionIsUsefulOnlyWhileTwoCandidatesAnswerItDifferently) {
    CardSet set;
    set.Add("Ana").tieneGafas = true;
    set.Add("Bea").tieneGafas = true;
    set.Add("Cai").descartadaPorCPU = true; // no glasses, but ruled out
    set.AddEmpty();
    Carta& dan = set.Add("Dan");
    dan.tieneGafas = true;
    dan.peloColor = "marron";
    const struct {
        const char* key;
        bool useless;
    } cases[] = {
        {"accGlasses", true},  // every candidate wears them; the ruled-out card does not count
        {"hairBlack", false},  // Ana and Bea yes, Dan no
        {"hairBrown", false},  // the same split seen from the other side
        {"hairShort", true},   // all alike
        {"accHat", true},      // all alike, all no
        {"", true},            // no question type
        {"HairBlack", true},   // keys are case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(co::Useless(set.slots, c.key), c.useless) << '"' << c.key << '"';

    // Down to one candidate, then none: nothing splits them.
    set.slots[0]->descartadaPorCPU = set.slots[1]->descartadaPorCPU = true;
    for (auto key : question_types::kKeys) EXPECT_TRUE(co::Useless(set.slots, key)) << key;
    dan.descartadaPorCPU = true;
    for (auto key : question_types::kKeys) EXPECT_TRUE(co::Useless(set.slots, key)) << key;
}

TEST(ComputerDecisions, AnAnswerRulesOutWhatItContradictsAndCountsWhatIsLeft) {
    CardSet set;
    set.Add("Ana");                                // black hair
    set.Add("Bea").peloColor = "marron";
    set.Add("Cai").descartadaPorCPU = true;        // black hair, ruled out before
    set.AddEmpty();                                // an empty slot is never ruled out
    set.Add("Dan").peloColor = "amarillo";

    EXPECT_EQ(co::RuleOut(set.slots, "hairBlack", true), 2) << "Ana and the empty slot";
    const bool expected[] = {false, true, true, false, true};
    for (std::size_t i = 0; i < set.slots.size(); ++i)
        if (set.slots[i]) {
            EXPECT_EQ(set.slots[i]->descartadaPorCPU, expected[i]) << set.slots[i]->nombre;
        }

    // A no rules out the yeses; nothing comes back, whatever the answer says about the ruled out.
    CardSet skins;
    skins.Add("Eva").colorPiel = "negro";
    skins.Add("Fer");
    skins.Add("Gil").colorPiel = "";
    skins.Add("Hal").descartadaPorCPU = true;
    skins.slots[3]->colorPiel = "negro";
    EXPECT_EQ(co::RuleOut(skins.slots, "otherSkinWhite", false), 2);
    EXPECT_FALSE(skins.slots[0]->descartadaPorCPU);
    EXPECT_TRUE(skins.slots[1]->descartadaPorCPU);
    EXPECT_FALSE(skins.slots[2]->descartadaPorCPU) << "a skin outside the vocabulary answers no";
    EXPECT_TRUE(skins.slots[3]->descartadaPorCPU);

    // Every card answers no to a key that is no question type.
    EXPECT_EQ(co::RuleOut(skins.slots, "otherSkinGreen", true), 0);
}

TEST(ComputerDecisions, CandidatesAreTheStandingCardsInSlotOrder) {
    CardSet set;
    set.Add("Ana").descartadaPorCPU = true;
    set.Add("Bea");
    set.AddEmpty();
    set.Add("Cai");
    const std::vector<const Carta*> left = co::Candidates(set.slots);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->nombre, "Bea");
    EXPECT_EQ(left[1]->nombre, "Cai");
}

TEST(ComputerDecisions, TheDrawDropsUselessTypesUntilItMeetsAUsefulOne) {
    // Two candidates that differ only in their glasses: one useful type.
    CardSet set;
    set.Add("Ana");
    set.Add("Bea").tieneGafas = true;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<std::string> types = AllTypes();
        Random random(seed);
        ASSERT_EQ(co::DrawQuestion(types, set.slots, random), 10);
        EXPECT_EQ(types[10], "accGlasses") << "the caller blanks what it asks";
        for (std::size_t i = 0; i < types.size(); ++i)
            EXPECT_TRUE(types[i].empty() || types[i] == question_types::kKeys[i]) << "untouched or dropped: " << i;
    }
}

TEST(ComputerDecisions, TwinsLeaveNothingToAskAfterEveryDraw) {
    CardSet set;
    set.Add("Ana");
    set.Add("Bea");
    std::vector<std::string> types = AllTypes();
    Random random(3);
    EXPECT_EQ(co::DrawQuestion(types, set.slots, random), -1);
    EXPECT_EQ(co::QuestionsLeft(types), 0) << "every type drawn was found useless";
    // The whole budget of draws was spent: the generator is where kDraws draws leave it.
    Random reference(3);
    for (int i = 0; i < co::kDraws; ++i) reference.RangeInt(0, 17);
    EXPECT_EQ(random.RangeInt(0, 1 << 30), reference.RangeInt(0, 1 << 30));
}

TEST(ComputerDecisions, AShortListIsDrawnOverTheFullRangeOfIndices) {
    // Indices past the end of the list are drawn and skipped, so a seed draws
    // the same sequence of indices whatever the list holds.
    CardSet set;
    set.Add("Ana");
    set.Add("Bea").peloLongitud = "largo";
    std::vector<std::string> types = {"hairLong"};
    Random random(9), reference(9);
    EXPECT_EQ(co::DrawQuestion(types, set.slots, random), 0);
    int draws = 1;
    while (reference.RangeInt(0, 17) != 0) ++draws;
    EXPECT_GT(draws, 1) << "pick a seed whose first index is not 0";
    EXPECT_EQ(random.RangeInt(0, 1 << 30), reference.RangeInt(0, 1 << 30));
}

} // namespace
} // namespace ff
