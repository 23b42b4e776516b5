#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Carta.hpp"

namespace ff {

class Random;

/// The computer opponent's decisions as plain functions of its cards: which
/// question is still worth asking, what an answer rules out, who is left.
/// `cards` is the computer's working set (ControlPartida::allCharsCPU): a
/// card is a candidate while it is there (not null) and its
/// descartadaPorCPU is false. Nothing here touches a scene.
namespace computer_opponent {

/// How many question draws a turn makes before it gives up on asking.
inline constexpr int kDraws = 1500;

/// Whether `card` is still one of the computer's candidates.
bool IsCandidate(const Carta* card);

/// The candidates of `cards`, in slot order.
std::vector<const Carta*> Candidates(std::span<Carta* const> cards);

/// True when question type `key` cannot split the candidates: all answer it
/// alike (none or one candidate included), or it is no question type ("" included).
bool Useless(std::span<Carta* const> cards, std::string_view key);

/// Rules out every card of `cards`, candidate or not, whose answer to `key`
/// contradicts `answer`; flags are set, never cleared. Returns the cards
/// left: the slots of `cards` (null ones included) without the flag.
int RuleOut(std::span<Carta* const> cards, std::string_view key, bool answer);

/// Entries of `types` that hold more than white space.
int QuestionsLeft(const std::vector<std::string>& types);

/// Draws the question to ask: up to kDraws times an index from 0 to 17 from
/// `random`; a drawn entry that is useless for `cards` is blanked, and the
/// first entry that is not blank after that is the question. Returns its
/// index into `types`, or -1 when every draw came up blank.
int DrawQuestion(std::vector<std::string>& types, std::span<Carta* const> cards, Random& random);

} // namespace computer_opponent
} // namespace ff
