#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "rules/Carta.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {

/// The expert computer's search: over sets of candidates, how many questions
/// an asker who always picks the best one still needs, on average over the
/// candidates as the secret, until a single candidate is left.
namespace expert_search {

/// A set of slots of a working set: bit k stands for slot k (24 slots fit).
using CardMask = std::uint32_t;

/// The slots of `cards` holding a candidate of the computer (a card, not
/// ruled out by it). At most the first 32 slots count.
CardMask Candidates(std::span<Carta* const> cards);

/// The slots of `cards` holding a card that answers yes to `type`, candidate
/// or not. At most the first 32 slots count.
CardMask YesSet(std::span<Carta* const> cards, const question_types::QuestionType& type);

/// An exact search with its memo: build one per move (or keep it while the
/// questions on offer stay the same) and ask it about any set of candidates.
/// Each set is solved once; the sets an answer can reach from 24 cards are
/// few thousand, so a cold search is cheap.
class Search {
public:
    /// `yesSets[q]` are the slots answering yes to question q; q is the
    /// index the answers of BestQuestions refer to.
    explicit Search(std::vector<CardMask> yesSets);

    /// The fewest questions in total, summed over every candidate of
    /// `candidates` as the secret, that an asker needs to bring the
    /// candidates down to that one alone (the expected number of further
    /// questions is this over the number of candidates). 0 for one candidate
    /// or none, and for candidates that no question tells apart (naming
    /// among them needs no question).
    int TotalQuestions(CardMask candidates);

    /// The questions that split `candidates` and reach TotalQuestions, in
    /// increasing index; empty when no question splits them.
    std::vector<int> BestQuestions(CardMask candidates);

    /// Sets solved so far (the memo's size).
    std::size_t SetsSolved() const { return memo_.size(); }

private:
    std::vector<CardMask> yes_;
    std::unordered_map<CardMask, int> memo_;
};

} // namespace expert_search
} // namespace ff
