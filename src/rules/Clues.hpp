#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/Carta.hpp"

namespace ff {

/// The clue's choices as plain functions of the cards. Features are indices
/// into question_types::kFeatures. Nothing here touches a scene.
namespace clues {

/// The features on which the cards of `board` that their owner has not
/// ruled out (descartadaPorPlayer false; null entries skipped) take at least
/// two distinct values, in the order of kFeatures. A value a card does not
/// have (the empty hair colour of a bald head) is left out. Empty when fewer
/// than two cards stand or they agree on everything.
std::vector<std::size_t> FeaturesThatDiffer(std::span<const Carta* const> board);

/// The features a clue about `rival` may draw from: those of
/// FeaturesThatDiffer for which `rival` has a value, so that a clue always
/// has a title and a picture.
std::vector<std::size_t> Candidates(std::span<const Carta* const> board, const Carta& rival);

/// What the clue window shows of `rival`'s `feature`.
struct Shown {
    /// The child that shows the value: "pelomarron", "skinnegro", "gafas".
    std::string child;
    /// For a flag, whether `rival` has it (the "si" or the "no" mark); empty for a text feature.
    std::optional<bool> has;
    /// For a text feature, its value, whose word may title the clue.
    std::string value;
};
Shown Show(const Carta& rival, std::size_t feature);

} // namespace clues
} // namespace ff
