/*
 * Finds the questions that lead to a single candidate with the fewest questions on average.
 * Candidates and YesSet turn cards into bit masks over the same slots, so a split is two bitwise
 * operations. TotalQuestions solves a set recursively through the memo, and BestQuestions picks
 * the questions that reach its total.
 */
#include "rules/ExpertSearch.hpp"

#include <bit>
#include <limits>
#include <utility>

namespace ff::expert_search {

namespace {
// The width of CardMask: shifting by 32 or more would be undefined.
constexpr std::size_t kMaxSlots = 32;
} // namespace

CardMask Candidates(std::span<Carta* const> cards) {
    CardMask mask = 0;
    for (std::size_t k = 0; k < cards.size() && k < kMaxSlots; ++k)
        if (cards[k] && !cards[k]->descartadaPorCPU) mask |= CardMask{1} << k;
    return mask;
}

CardMask YesSet(std::span<Carta* const> cards, const question_types::QuestionType& type) {
    CardMask mask = 0;
    for (std::size_t k = 0; k < cards.size() && k < kMaxSlots; ++k)
        if (cards[k] && question_types::AnswersYes(*cards[k], type)) mask |= CardMask{1} << k;
    return mask;
}

Search::Search(std::vector<CardMask> yesSets) : yes_(std::move(yesSets)) {}

// Four candidates split two and two, then one and one, cost 4 + 2 + 2 = 8, an average of 2
// questions.
int Search::TotalQuestions(CardMask candidates) {
    const int count = std::popcount(candidates);
    if (count <= 1) return 0;
    if (const auto it = memo_.find(candidates); it != memo_.end()) return it->second;
    int best = std::numeric_limits<int>::max();
    for (const CardMask yes : yes_) {
        const CardMask yesSide = candidates & yes;
        const CardMask noSide = candidates & ~yes;
        // This skip also ends the recursion, since both sides are then strictly smaller than
        // `candidates`.
        if (yesSide == 0 || noSide == 0) continue;
        // Every candidate hears this question, then what its side still needs.
        best = std::min(best, count + TotalQuestions(yesSide) + TotalQuestions(noSide));
    }
    // Left in place, the sentinel would overflow the caller's sum.
    if (best == std::numeric_limits<int>::max()) best = 0;
    memo_.emplace(candidates, best);
    return best;
}

std::vector<int> Search::BestQuestions(CardMask candidates) {
    std::vector<int> best;
    const int count = std::popcount(candidates);
    if (count <= 1) return best;
    const int target = TotalQuestions(candidates);
    for (std::size_t q = 0; q < yes_.size(); ++q) {
        const CardMask yesSide = candidates & yes_[q];
        const CardMask noSide = candidates & ~yes_[q];
        if (yesSide == 0 || noSide == 0) continue;
        // The call for `target` has already solved these sides, so both totals come from the memo.
        if (count + TotalQuestions(yesSide) + TotalQuestions(noSide) == target) best.push_back(static_cast<int>(q));
    }
    return best;
}

} // namespace ff::expert_search
