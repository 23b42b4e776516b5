/*
 * Looks up question types by key and evaluates them on a card through the member pointers of
 * kFeatures.
 */
#include "rules/QuestionTypes.hpp"

namespace ff::question_types {

const QuestionType* Find(std::string_view key) {
    // The loop must bind by reference: the address returned points into kTypes itself and stays
    // valid for the whole run.
    for (const QuestionType& t : kTypes)
        if (t.key == key) return &t;
    return nullptr;
}

bool AnswersYes(const Carta& card, const QuestionType& type) {
    const Feature& f = kFeatures[type.rasgo];
    return f.texto ? card.*f.texto == type.valor : card.*f.marca;
}

bool AnswersYes(const Carta& card, std::string_view key) {
    const QuestionType* type = Find(key);
    return type && AnswersYes(card, *type);
}

std::string ClueChild(const QuestionType& type) {
    const Feature& f = kFeatures[type.rasgo];
    return std::string(f.hijo) + std::string(f.texto ? type.valor : std::string_view{});
}

} // namespace ff::question_types
