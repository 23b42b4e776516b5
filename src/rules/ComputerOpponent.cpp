#include "rules/ComputerOpponent.hpp"

#include <algorithm>
#include <cctype>

#include "platform/system/Random.hpp"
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
        if (question_types::AnswersYes(*card, key) != answer) card->descartadaPorCPU = true;
        if (card->descartadaPorCPU) ++ruledOut;
    }
    return static_cast<int>(cards.size()) - ruledOut;
}

int QuestionsLeft(const std::vector<std::string>& types) {
    return static_cast<int>(std::count_if(types.begin(), types.end(), [](const std::string& t) {
        return std::any_of(t.begin(), t.end(), [](unsigned char c) { return !std::isspace(c); });
    }));
}

int DrawQuestion(std::vector<std::string>& types, std::span<Carta* const> cards, Random& random) {
    for (int draw = 0; draw < kDraws; ++draw) {
        // Always from 0 to 17, whatever the list holds, so that a seed draws
        // the same indices in every match.
        const auto i = static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(question_types::kTypes.size()) - 1));
        if (i >= types.size()) continue;
        std::string& entry = types[i];
        // A question that no longer splits the candidates never will: drop it.
        if (Useless(cards, entry)) entry.clear();
        if (!entry.empty()) return static_cast<int>(i);
    }
    return -1;
}

} // namespace ff::computer_opponent
