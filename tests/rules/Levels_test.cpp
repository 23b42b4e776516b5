// The three levels of the computer over the game's own 24 cards: how many
// questions each needs for every secret, when the expert names early, and
// seeded matches against a player who always halves its candidates.
#include "rules/Levels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/system/Random.hpp"
#include "rules/Characters.hpp"
#include "rules/ComputerOpponent.hpp"
#include "rules/ExpertSearch.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

namespace co = computer_opponent;
namespace es = expert_search;
using levels::Level;

constexpr int kCards = static_cast<int>(kCharacters.size());
constexpr es::CardMask kAll = (es::CardMask{1} << kCards) - 1;

/// The cast as one side's working set: slot k holds character k + 1.
struct Cast {
    Cast() {
        for (std::size_t k = 0; k < cards.size(); ++k) {
            cards[k] = CardOf(kCharacters[k]);
            slots[k] = &cards[k];
        }
    }
    void Reset() {
        for (Carta& c : cards) c.descartadaPorCPU = false;
    }
    std::array<Carta, kCharacters.size()> cards;
    std::array<Carta*, kCharacters.size()> slots{};
};

std::vector<es::CardMask> CastYesSets(const Cast& cast) {
    std::vector<es::CardMask> yes;
    for (const auto& type : question_types::kTypes) yes.push_back(es::YesSet(cast.slots, type));
    return yes;
}

std::vector<std::string> AllTypes() { return {question_types::kKeys.begin(), question_types::kKeys.end()}; }

bool Splits(es::CardMask set, es::CardMask yes) { return (set & yes) != 0 && (set & ~yes) != 0; }

// --- exact figures of the random levels, from their draws' odds --------------------------------
// Normal draws uniformly among the questions that split its candidates; easy
// uniformly among those it has not asked, splitting or not. Both are solved
// exactly over (candidates, unasked useless questions), summing the
// questions over every candidate as the secret.

struct Figures {
    double total = 0.0; // questions summed over the secrets of the set
    int worst = 0;      // most questions any secret can take
};

class RandomLevelModel {
public:
    RandomLevelModel(std::vector<es::CardMask> yes, bool asksUseless) : yes_(std::move(yes)), asksUseless_(asksUseless) {}

    /// `wasted`: questions not yet asked that no longer split `set`.
    Figures Solve(es::CardMask set, int wasted) {
        const int count = std::popcount(set);
        if (count <= 1) return {};
        if (!asksUseless_) wasted = 0;
        const auto key = (static_cast<std::uint64_t>(set) << 8) | static_cast<std::uint64_t>(wasted);
        if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
        std::vector<int> useful;
        for (std::size_t q = 0; q < yes_.size(); ++q)
            if (Splits(set, yes_[q])) useful.push_back(static_cast<int>(q));
        Figures f;
        const double choices = static_cast<double>(useful.size() + static_cast<std::size_t>(wasted));
        if (useful.empty()) return memo_[key] = f; // nothing to ask: names among them
        if (wasted > 0) {
            const Figures w = Solve(set, wasted - 1);
            f.total += static_cast<double>(wasted) / choices * (count + w.total);
            f.worst = std::max(f.worst, 1 + w.worst);
        }
        for (const int q : useful) {
            const es::CardMask sides[2] = {set & yes_[q], set & ~yes_[q]};
            double total = count;
            for (const es::CardMask side : sides) {
                // The other useful questions that stop splitting on this side join the wasted.
                int stillUseful = 0;
                for (const int r : useful)
                    if (r != q && Splits(side, yes_[static_cast<std::size_t>(r)])) ++stillUseful;
                const Figures s = Solve(side, wasted + static_cast<int>(useful.size()) - 1 - stillUseful);
                total += s.total;
                f.worst = std::max(f.worst, 1 + s.worst);
            }
            f.total += total / choices;
        }
        return memo_[key] = f;
    }

private:
    std::vector<es::CardMask> yes_;
    bool asksUseless_;
    std::map<std::uint64_t, Figures> memo_;
};

/// The most questions the expert can take over `set`, whichever of its best
/// questions the ties let it pick.
int ExpertWorst(es::Search& search, const std::vector<es::CardMask>& yes, es::CardMask set) {
    int worst = 0;
    for (const int q : search.BestQuestions(set))
        worst = std::max({worst, 1 + ExpertWorst(search, yes, set & yes[static_cast<std::size_t>(q)]),
                          1 + ExpertWorst(search, yes, set & ~yes[static_cast<std::size_t>(q)])});
    return worst;
}

/// Plays the computer of `level` alone against secret `secret` through the
/// game's decision code, until it names; returns the questions it asked and
/// whether the name was right.
struct Solo {
    int questions = 0;
    bool right = false;
};
Solo PlaySolo(Cast& cast, Level level, int secret, int own, Random& random) {
    cast.Reset();
    std::vector<std::string> types = AllTypes();
    int left = kCards;
    if (own >= 0) {
        cast.cards[static_cast<std::size_t>(own)].descartadaPorCPU = true;
        left = kCards - 1;
    }
    Solo solo;
    for (;;) {
        const int q = co::ChooseQuestion(level, types, cast.slots, left, kCards, random);
        if (q < 0) break;
        const std::string key = types[static_cast<std::size_t>(q)];
        types[static_cast<std::size_t>(q)].clear();
        ++solo.questions;
        left = co::RuleOut(cast.slots, key, question_types::AnswersYes(cast.cards[static_cast<std::size_t>(secret)], key));
    }
    const std::vector<const Carta*> candidates = co::Candidates(cast.slots);
    solo.right = candidates.size() == 1 && candidates.front() == &cast.cards[static_cast<std::size_t>(secret)];
    return solo;
}

TEST(Levels, AStoredLevelOutsideZeroToTwoIsNormal) {
    const struct {
        int stored;
        Level level;
    } cases[] = {{0, Level::kEasy}, {1, Level::kNormal}, {2, Level::kExpert}, {-1, Level::kNormal}, {3, Level::kNormal}};
    for (const auto& c : cases) EXPECT_EQ(levels::FromStored(c.stored), c.level) << c.stored;
    for (int n = 0; n < levels::kLevelCount; ++n) EXPECT_EQ(levels::Stored(levels::FromStored(n)), n);
}

TEST(Levels, QuestionsForEverySecretOnTheCast) {
    Cast cast;
    const std::vector<es::CardMask> yes = CastYesSets(cast);

    // Normal and easy: exact expectations over their draws, every secret equally likely.
    RandomLevelModel normal(yes, false), easy(yes, true);
    const Figures n = normal.Solve(kAll, 0);
    const Figures e = easy.Solve(kAll, 0);
    const double normalAverage = n.total / kCards, easyAverage = e.total / kCards;
    std::cout << "normal: " << normalAverage << " questions on average, worst " << n.worst << '\n'
              << "easy:   " << easyAverage << " questions on average, worst " << e.worst << '\n';
    EXPECT_NEAR(normalAverage, 5.23, 0.01);
    EXPECT_EQ(n.worst, 12);
    EXPECT_NEAR(easyAverage, 6.8, 0.05);

    // The game's draws agree with the model: every secret, many seeds each.
    for (const Level level : {Level::kNormal, Level::kEasy}) {
        double asked = 0.0;
        int worst = 0, matches = 0;
        for (int secret = 0; secret < kCards; ++secret)
            for (std::uint32_t seed = 1; seed <= 400; ++seed) {
                Random random(seed * 100u + static_cast<std::uint32_t>(secret));
                const Solo solo = PlaySolo(cast, level, secret, -1, random);
                ASSERT_TRUE(solo.right) << "names only at one candidate left";
                asked += solo.questions;
                worst = std::max(worst, solo.questions);
                ++matches;
            }
        const double expected = level == Level::kNormal ? normalAverage : easyAverage;
        EXPECT_NEAR(asked / matches, expected, 0.05) << levels::Name(level);
        EXPECT_LE(worst, level == Level::kNormal ? n.worst : e.worst) << levels::Name(level);
    }

    // Expert: for each card of its own, every other card as the secret.
    es::Search search(yes);
    int bestTotal = 1 << 30, worstTotal = 0, worst = 0;
    for (int own = 0; own < kCards; ++own) {
        const es::CardMask set = kAll & ~(es::CardMask{1} << own);
        const int total = search.TotalQuestions(set);
        bestTotal = std::min(bestTotal, total);
        worstTotal = std::max(worstTotal, total);
        worst = std::max(worst, ExpertWorst(search, yes, set));
    }
    std::cout << "expert: " << bestTotal << " to " << worstTotal << " questions over the 23 secrets, worst " << worst
              << "; all 24 cards: " << search.TotalQuestions(kAll) << " over 24; " << search.SetsSolved()
              << " sets solved\n";
    EXPECT_EQ(bestTotal, 106) << "4.61 questions on average, whichever card is its own";
    EXPECT_EQ(worstTotal, 106);
    EXPECT_LE(worst, 5);

    // Its play through the game's code matches the search, and always names
    // right. One seed for every secret: the k-th question then always takes
    // the k-th draw, so the secrets share one tree of questions, and its
    // total must be the search's.
    for (int own = 0; own < kCards; ++own) {
        int asked = 0;
        for (int secret = 0; secret < kCards; ++secret) {
            if (secret == own) continue;
            Random random(static_cast<std::uint32_t>(own + 1));
            const Solo solo = PlaySolo(cast, Level::kExpert, secret, own, random);
            EXPECT_TRUE(solo.right) << own << ' ' << secret;
            EXPECT_LE(solo.questions, 5) << own << ' ' << secret;
            asked += solo.questions;
        }
        EXPECT_EQ(asked, search.TotalQuestions(kAll & ~(es::CardMask{1} << own))) << "own card " << own;
    }
}

TEST(Levels, ThePlayersCardsLeftCountWhatEveryAnswerAllowsButTheirOwn) {
    Cast cast;
    // Amara (black long hair, brown eyes) is the player's; who fits black hair and brown eyes?
    const Carta* own = &cast.cards[0];
    const std::vector<co::Asked> none;
    const std::vector<co::Asked> blackBrown = {{"hairBlack", true}, {"eyesBrown", true}};
    const std::vector<co::Asked> alone = {{"hairBlack", true}, {"eyesBrown", true}, {"accHat", true}};
    EXPECT_EQ(co::PossibleSecrets(cast.slots, nullptr, none), kCards);
    EXPECT_EQ(co::PossibleSecrets(cast.slots, own, none), kCards - 1);
    EXPECT_EQ(co::PossibleSecrets(cast.slots, own, blackBrown), 2) << "Fabio and Wim";
    EXPECT_EQ(co::PossibleSecrets(cast.slots, nullptr, blackBrown), 3) << "Amara too";
    EXPECT_EQ(co::PossibleSecrets(cast.slots, own, alone), 1) << "Fabio alone wears a hat";
    EXPECT_EQ(co::PossibleSecrets(cast.slots, own, std::vector<co::Asked>{{"hairBlack", true}, {"accHat", false}, {"hairLong", false}}), 1)
        << "Pablo";
    // Flags the computer set play no part in what the player knows.
    cast.cards[5].descartadaPorCPU = true;
    EXPECT_EQ(co::PossibleSecrets(cast.slots, own, blackBrown), 2);
}

TEST(Levels, TheExpertNamesEarlyExactlyWhenThePlayerIsDownToOneCard) {
    Cast cast;
    cast.cards[0].descartadaPorCPU = true; // its own card
    for (int playerLeft = 1; playerLeft <= kCards - 1; ++playerLeft)
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            std::vector<std::string> types = AllTypes();
            Random random(seed);
            const int choice = co::ChooseQuestion(Level::kExpert, types, cast.slots, kCards - 1, playerLeft, random);
            if (playerLeft == 1)
                EXPECT_EQ(choice, -1) << "names, with 23 candidates left";
            else
                EXPECT_GE(choice, 0) << playerLeft << " cards left to the player";
        }
    // Normal and easy never look at the player's cards.
    for (const Level level : {Level::kEasy, Level::kNormal}) {
        std::vector<std::string> types = AllTypes();
        Random random(1);
        EXPECT_GE(co::ChooseQuestion(level, types, cast.slots, kCards - 1, 1, random), 0) << levels::Name(level);
    }
    // With one candidate of its own, every level names.
    for (int k = 1; k < kCards - 1; ++k) cast.cards[static_cast<std::size_t>(k)].descartadaPorCPU = true;
    for (const Level level : {Level::kEasy, Level::kNormal, Level::kExpert}) {
        std::vector<std::string> types = AllTypes();
        Random random(1);
        EXPECT_EQ(co::ChooseQuestion(level, types, cast.slots, 1, kCards - 1, random), -1) << levels::Name(level);
    }
}

TEST(Levels, EasyAsksAQuestionThatNoLongerSplitsItsCandidates) {
    Cast cast;
    // Only Bruno and Dario left: glasses answer alike for both, so that
    // question is useless, yet easy asks it when it draws it.
    for (int k = 0; k < kCards; ++k) cast.cards[static_cast<std::size_t>(k)].descartadaPorCPU = k != 1 && k != 3;
    bool askedUseless = false;
    for (std::uint32_t seed = 1; seed <= 40 && !askedUseless; ++seed) {
        std::vector<std::string> types = AllTypes();
        Random random(seed);
        const int q = co::ChooseQuestion(Level::kEasy, types, cast.slots, 2, kCards, random);
        ASSERT_GE(q, 0);
        EXPECT_EQ(co::QuestionsLeft(types), 18) << "easy blanks nothing";
        askedUseless = co::Useless(cast.slots, types[static_cast<std::size_t>(q)]);
    }
    EXPECT_TRUE(askedUseless);
}

// --- seeded matches against a player who always halves ---------------------------------------

struct MatchFigures {
    int matches = 0;
    int playerWins = 0;
    long questions = 0;         // both sides
    long computerQuestions = 0; // the computer's alone
    int earlyNames = 0;         // the computer named with more than one candidate
};

/// One match: the coin picks the opener; the player halves its possible
/// cards (its own left out) and names at one left; the computer plays
/// `level` through the game's decision code and names as the game does, a
/// random candidate, losing when the name is wrong.
void PlayMatch(Cast& cast, Level level, Random& random, MatchFigures& figures) {
    cast.Reset();
    const int player = random.RangeInt(0, kCards - 1);
    int computer = random.RangeInt(0, kCards - 2);
    if (computer >= player) ++computer; // never the player's card
    const Carta& playerCard = cast.cards[static_cast<std::size_t>(player)];
    const Carta& computerCard = cast.cards[static_cast<std::size_t>(computer)];
    int turn = random.RangeInt(1, 2);

    std::vector<std::string> types = AllTypes();
    int candidatesLeft = kCards;
    if (level == Level::kExpert) {
        cast.cards[static_cast<std::size_t>(computer)].descartadaPorCPU = true;
        candidatesLeft = kCards - 1;
    }
    std::vector<co::Asked> asked;
    es::CardMask possible = kAll & ~(es::CardMask{1} << player);
    const std::vector<es::CardMask> yes = CastYesSets(cast);
    ++figures.matches;
    for (;;) {
        if (turn == 1) {
            if (std::popcount(possible) == 1) {
                ++figures.playerWins;
                return;
            }
            std::size_t best = 0;
            int bestGap = kCards + 1;
            for (std::size_t q = 0; q < yes.size(); ++q) {
                if (!Splits(possible, yes[q])) continue;
                const int gap = std::abs(2 * std::popcount(possible & yes[q]) - std::popcount(possible));
                if (gap < bestGap) bestGap = gap, best = q;
            }
            const std::string key(question_types::kKeys[best]);
            const bool answer = question_types::AnswersYes(computerCard, key);
            asked.push_back({key, answer});
            possible &= answer ? yes[best] : ~yes[best];
            ++figures.questions;
        } else {
            const int playerLeft = co::PossibleSecrets(cast.slots, &playerCard, asked);
            const int q = co::ChooseQuestion(level, types, cast.slots, candidatesLeft, playerLeft, random);
            if (q < 0) {
                const std::vector<const Carta*> left = co::Candidates(cast.slots);
                if (left.size() > 1) ++figures.earlyNames;
                const Carta* named = left[static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(left.size()) - 1))];
                if (named != &playerCard) ++figures.playerWins;
                return;
            }
            const std::string key = types[static_cast<std::size_t>(q)];
            types[static_cast<std::size_t>(q)].clear();
            candidatesLeft = co::RuleOut(cast.slots, key, question_types::AnswersYes(playerCard, key));
            ++figures.questions;
            ++figures.computerQuestions;
        }
        turn = 3 - turn;
    }
}

TEST(Levels, SeededMatchesAgainstAPlayerWhoAlwaysHalves) {
    Cast cast;
    // Naming takes a turn on both sides, as in the game: the player names on
    // the turn after its last answer, the computer on the turn after it is
    // down to one. The player's halving takes 4.61 questions on its 23 cards
    // (4 for 39 % of the secrets, 5 for 60 %, 6 for 1 %). Against the
    // expert's equal 4.61 the player would win half the matches; its guess
    // when the player is down to one card (in about half the matches, with 2
    // or 3 candidates left) takes that to about a quarter.
    const struct {
        Level level;
        double winRate; // the player's, in per cent
    } cases[] = {{Level::kEasy, 82.1}, {Level::kNormal, 65.0}, {Level::kExpert, 26.9}};
    for (const auto& c : cases) {
        MatchFigures figures;
        for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
            Random random(seed);
            PlayMatch(cast, c.level, random, figures);
        }
        const double rate = 100.0 * figures.playerWins / figures.matches;
        std::cout << levels::Name(c.level) << ": the player wins " << rate << " % of " << figures.matches
                  << " matches; " << static_cast<double>(figures.questions) / figures.matches
                  << " questions a match, the computer's " << static_cast<double>(figures.computerQuestions) / figures.matches
                  << "; early names " << figures.earlyNames << '\n';
        EXPECT_NEAR(rate, c.winRate, 2.5) << levels::Name(c.level);
        if (c.level != Level::kExpert) {
            EXPECT_EQ(figures.earlyNames, 0) << levels::Name(c.level);
        }
    }
}

} // namespace
} // namespace ff
