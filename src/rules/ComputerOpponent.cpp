/*
 * Decides the computer's turn: ask a question, given as an index into `types`, or name a card,
 * given as -1. ChooseQuestion settles when to name and otherwise hands over to the picker of its
 * level. RuleOut records an answer in descartadaPorCPU, the flag by which Useless and BestQuestion
 * later tell which cards still count. PossibleSecrets instead works from the questions asked and
 * ignores that flag.
 */
#include "rules/ComputerOpponent.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/system/Random.hpp"
#include "rules/ExpertSearch.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff::computer_opponent {

bool IsCandidate(const Carta* card) { return card && !card->descartadaPorCPU; }

std::vector<const Carta*> Candidates(std::span<Carta* const> cards) {
    std::vector<const Carta*> left;
    for (const Carta* card : cards)
        if (IsCandidate(card)) left.push_back(card);
    return left;
}

bool Useless(std::span<Carta* const> cards, std::string_view key) {
    const question_types::QuestionType* type = question_types::Find(key);
    // A blanked entry ends here, as no key in kTypes is empty.
    if (!type) return true;
    bool yes = false, no = false;
    for (const Carta* card : cards) {
        if (!IsCandidate(card)) continue;
        (question_types::AnswersYes(*card, *type) ? yes : no) = true;
        if (yes && no) return false;
    }
    return true;
}

int RuleOut(std::span<Carta* const> cards, std::string_view key, bool answer) {
    int ruledOut = 0;
    for (Carta* card : cards) {
        if (!card) continue;
        // An unknown key answers no for every card, so it rules out nothing when `answer` is false
        // and every card when it is true.
        if (question_types::AnswersYes(*card, key) != answer) card->descartadaPorCPU = true;
        // Cards ruled out by earlier answers count too: of 24 slots, 10 flagged before and 5 now
        // leave 9.
        if (card->descartadaPorCPU) ++ruledOut;
    }
    return static_cast<int>(cards.size()) - ruledOut;
}

int QuestionsLeft(const std::vector<std::string>& types) {
    return static_cast<int>(std::count_if(types.begin(), types.end(), [](const std::string& t) {
        // The unsigned char parameter matters: std::isspace is undefined for the negative values a
        // plain char may hold.
        return std::any_of(t.begin(), t.end(), [](unsigned char c) { return !std::isspace(c); });
    }));
}

int DrawQuestion(std::vector<std::string>& types, std::span<Carta* const> cards, Random& random) {
    for (int draw = 0; draw < kDraws; ++draw) {
        // Always from 0 to 17, whatever the list holds, so that a seed draws
        // the same indices in every match.
        const auto i = static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(question_types::kTypes.size()) - 1));
        // A skipped index still uses up one of the kDraws draws.
        if (i >= types.size()) continue;
        std::string& entry = types[i];
        // A question that no longer splits the candidates never will: drop it.
        if (Useless(cards, entry)) entry.clear();
        // Useless entries are blanked rather than erased, so the indices of the others stay valid.
        if (!entry.empty()) return static_cast<int>(i);
    }
    // If draws are uniform, one useful entry among 18 escapes all 1500 with a chance below 10^-37,
    // so -1 practically means that none is left.
    return -1;
}

int DrawAnyQuestion(const std::vector<std::string>& types, Random& random) {
    for (int draw = 0; draw < kDraws; ++draw) {
        const auto i = static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(question_types::kTypes.size()) - 1));
        if (i < types.size() && !types[i].empty()) return static_cast<int>(i);
    }
    return -1;
}

int BestQuestion(const std::vector<std::string>& types, std::span<Carta* const> cards, Random& random) {
    // The search indexes the entries that still name a question type.
    std::vector<expert_search::CardMask> yesSets;
    // Maps the search's question numbers back to `types`: with entries 0 and 2 blank, question 0
    // is entry 1 and question 1 is entry 3.
    std::vector<int> entry;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (const question_types::QuestionType* type = question_types::Find(types[i])) {
            yesSets.push_back(expert_search::YesSet(cards, *type));
            entry.push_back(static_cast<int>(i));
        }
    expert_search::Search search(std::move(yesSets));
    const std::vector<int> best = search.BestQuestions(expert_search::Candidates(cards));
    if (best.empty()) return -1;
    // The upper bound is inclusive, hence the minus one; the return above keeps it from falling to
    // -1.
    const int pick = random.RangeInt(0, static_cast<int>(best.size()) - 1);
    return entry[static_cast<std::size_t>(best[static_cast<std::size_t>(pick)])];
}

int PossibleSecrets(std::span<Carta* const> board, const Carta* own, std::span<const Asked> asked) {
    int possible = 0;
    for (const Carta* card : board) {
        // Matching by name lets `own` be a different object from the card on the board.
        if (!card || (own && card->nombre == own->nombre)) continue;
        const bool fits = std::all_of(asked.begin(), asked.end(), [card](const Asked& a) {
            // With nothing asked yet every card fits, so 24 distinct cards less the asker's own
            // give 23.
            return question_types::AnswersYes(*card, a.key) == a.answer;
        });
        if (fits) ++possible;
    }
    return possible;
}

int ChooseQuestion(levels::Level level, std::vector<std::string>& types, std::span<Carta* const> cards,
                   int candidatesLeft, int playerCardsLeft, Random& random) {
    switch (level) {
    case levels::Level::kEasy:
        // DrawAnyQuestion never looks at the cards, so the stop at one candidate has to be made
        // here.
        if (candidatesLeft == 1 || QuestionsLeft(types) == 0) return -1;
        return DrawAnyQuestion(types, random);
    case levels::Level::kExpert:
        // A player down to one card names it on the next turn: a guess now is
        // the only chance left.
        if (candidatesLeft == 1 || playerCardsLeft == 1) return -1;
        return BestQuestion(types, cards, random);
    case levels::Level::kNormal:
        // The normal level continues below the switch, as would any value outside the enumerators.
        break;
    }
    // With one candidate every question is useless, and DrawQuestion would blank each entry it
    // drew before giving up; leaving first keeps `types` intact and spends no draws.
    if (candidatesLeft == 1 || QuestionsLeft(types) == 0) return -1;
    // -1 too when no question tells the candidates apart (or chance found
    // none): naming one beats leaving the match with nobody to move.
    return DrawQuestion(types, cards, random);
}

} // namespace ff::computer_opponent
