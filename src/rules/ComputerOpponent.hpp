#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Carta.hpp"
#include "rules/Levels.hpp"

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

/// The easy computer's draw: the same kDraws draws from 0 to 17 as
/// DrawQuestion, but the first entry drawn that is not blank is the
/// question, whether it still splits the candidates or not (a wasted turn).
/// Nothing is blanked. Returns its index into `types`, or -1.
int DrawAnyQuestion(const std::vector<std::string>& types, Random& random);

/// The expert computer's question: among the entries of `types` that split
/// the candidates of `cards`, one with the fewest further questions to
/// expect (expert_search), the ties broken by one draw from `random`.
/// Returns its index into `types`, or -1 when no entry splits them (then
/// nothing is drawn).
int BestQuestion(const std::vector<std::string>& types, std::span<Carta* const> cards, Random& random);

/// A question a player has asked about the other side's secret card, and
/// the answer it got.
struct Asked {
    std::string key;
    bool answer = false;
};

/// The cards of `board` (null slots skipped) that every answer in `asked`
/// leaves possible as the other side's secret, `own` (the asker's own
/// secret, matched by name; null for none) left out: the other side never
/// has the asker's card. Flags on the cards play no part.
int PossibleSecrets(std::span<Carta* const> board, const Carta* own, std::span<const Asked> asked);

/// What the computer of `level` does on its turn, as an index into `types`
/// of the question to ask (blanked entries on the way are used up) or -1 to
/// name one of its candidates now.
///   easy:   names at one candidate left or no entry left, else DrawAnyQuestion;
///   normal: names at one candidate left or no entry left, else DrawQuestion
///           (-1 too when no draw found a useful question);
///   expert: names at one candidate left or when `playerCardsLeft` is 1 (the
///           player would name right on the next turn), else BestQuestion.
/// `candidatesLeft` counts the computer's candidates (as ControlPartida's
/// fichasRestantesCPU); `playerCardsLeft` is PossibleSecrets for the player.
int ChooseQuestion(levels::Level level, std::vector<std::string>& types, std::span<Carta* const> cards,
                   int candidatesLeft, int playerCardsLeft, Random& random);

} // namespace computer_opponent
} // namespace ff
