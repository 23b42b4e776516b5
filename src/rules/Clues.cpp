/*
 * Picks the features a clue may reveal about the rival's card and turns a chosen one into what the
 * window shows. FeaturesThatDiffer scans the board, Candidates narrows that result to what the
 * rival can show, and Show renders one index. The indices into kFeatures are all that passes
 * between them.
 */
#include "rules/Clues.hpp"

#include <array>

#include "rules/QuestionTypes.hpp"

namespace ff::clues {

using question_types::Feature;
using question_types::kFeatures;

namespace {
// Flags become "si" or "no", never an empty text, so an empty result can only come from a text
// feature without a value.
std::string ValueOf(const Carta& card, const Feature& f) {
    return f.texto ? card.*f.texto : (card.*f.marca ? "si" : "no");
}
} // namespace

std::vector<std::size_t> FeaturesThatDiffer(std::span<const Carta* const> board) {
    // The first value seen of each feature; a second one settles it.
    std::array<std::optional<std::string>, kFeatures.size()> first;
    std::array<bool, kFeatures.size()> differ{};
    for (const Carta* card : board) {
        if (!card || card->descartadaPorPlayer) continue;
        for (std::size_t k = 0; k < kFeatures.size(); ++k) {
            std::string v = ValueOf(*card, kFeatures[k]);
            // A bald head has no hair colour: nothing a clue could show.
            if (v.empty()) continue;
            // Comparing with the first value is enough: marron, marron, negro sets `differ` at the
            // third card.
            if (!first[k]) first[k] = std::move(v);
            else if (*first[k] != v) differ[k] = true;
        }
    }
    std::vector<std::size_t> features;
    for (std::size_t k = 0; k < kFeatures.size(); ++k)
        if (differ[k]) features.push_back(k);
    return features;
}

std::vector<std::size_t> Candidates(std::span<const Carta* const> board, const Carta& rival) {
    std::vector<std::size_t> features = FeaturesThatDiffer(board);
    std::erase_if(features, [&](std::size_t k) { return ValueOf(rival, kFeatures[k]).empty(); });
    return features;
}

// `feature` indexes kFeatures directly, so it must be below 10, as the results of Candidates are.
Shown Show(const Carta& rival, std::size_t feature) {
    const Feature& f = kFeatures[feature];
    if (f.texto) return {std::string(f.hijo) + rival.*f.texto, std::nullopt, rival.*f.texto};
    return {std::string(f.hijo), rival.*f.marca, {}};
}

} // namespace ff::clues
