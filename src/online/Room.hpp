#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/Sources.hpp"

namespace ff::online {

/// Who a room's event is for: seat 0, seat 1 or both.
inline constexpr int kBothSeats = -1;

/// One message a room sends: `line` for seat `to` (0, 1 or kBothSeats).
struct RoomEvent {
    int to = kBothSeats;
    std::string line;
};

/// The board designs and the side colours the game has: a room's board is
/// 0 to kBoardDesigns - 1, a seat's colour an index of the game's palette,
/// 0 to kPaletteColors - 1.
inline constexpr int kBoardDesigns = 3;
inline constexpr int kPaletteColors = 14;
/// The most questions a room keeps for its log: each seat asking each of the
/// 18 question types once. Past that the oldest are let go.
inline constexpr std::size_t kMaxLog = 36;

/// One question of a match's log: the seat that asked it, the question type
/// (an index of question_types::kTypes) and the answer.
struct Asked {
    int seat = 0;
    int question = 0;
    bool yes = false;
};
/// The index in question_types::kTypes of the question type `key`; -1 for any other text.
int QuestionIndex(std::string_view key);
/// `a` as one integer of a state's "log": question * 4 + seat * 2 + yes
/// (0 to 71).
int PackAsked(const Asked& a);
/// The question `packed` stands for; nothing when no question packs to it.
std::optional<Asked> UnpackAsked(int packed);

/// Why a move was refused; kOk when it was made.
enum class Refusal { kOk, kPhase, kTurn, kCard, kQuestion, kPicked };

/// One online match, as the server keeps it: the two seats with their secret
/// characters and folded cards, the coin's result, whose turn it is and how
/// the match ended. It is the authority on the rules: every move names the
/// seat that makes it (the connection's own, never a field of the message),
/// is checked against the phase, the turn and the cards, and is either made
/// whole, with the events both devices see, or refused with nothing changed.
///
/// Phases: kWaiting (one seat taken) -> kPicking (both seats; each picks a
/// secret, in any order) -> kPlaying (the coin has chosen the first seat;
/// a turn is a question then the folds, or a name) -> kOver.
/// A seat's secret is sent to the other seat only in the "end" event.
class Room {
public:
    enum class Phase { kWaiting, kPicking, kPlaying, kOver };
    /// Within a turn: the question is still to ask, or its answer is out and
    /// the asker folds cards (which ends the turn).
    enum class Step { kAsk, kFold };
    enum class End { kNone, kNamedRight, kNamedWrong, kLeft };

    struct Seat {
        bool taken = false;
        /// 32 hex digits: whoever presents it holds the seat.
        std::string token;
        /// The connection playing the seat; 0 while nobody is connected.
        std::uint64_t connection = 0;
        /// When the seat's connection went away (server ms), while it is away.
        std::int64_t awaySinceMs = 0;
        /// The secret character's card number, 1 to 24; 0 before the pick.
        int secret = 0;
        /// The cards folded down on this seat's board: bit n - 1 for card n.
        std::uint32_t folded = 0;
        /// The colour this seat's side is painted in, on both devices (a palette index).
        int color = 0;
    };

    Room(std::string code, std::int64_t createdMs) : code_(std::move(code)), createdMs_(createdMs) {}

    const std::string& code() const { return code_; }
    Phase phase() const { return phase_; }
    Step step() const { return step_; }
    /// The seat whose turn it is while playing; -1 before.
    int turn() const { return turn_; }
    int winner() const { return winner_; }
    End end() const { return end_; }
    std::int64_t createdMs() const { return createdMs_; }
    /// When the match ended (server ms); meaningful once over.
    std::int64_t endedMs() const { return endedMs_; }
    Seat& seat(int s) { return seats_[static_cast<std::size_t>(s)]; }
    const Seat& seat(int s) const { return seats_[static_cast<std::size_t>(s)]; }
    /// The board design both devices play on: the creator's (0 to kBoardDesigns - 1).
    int board() const { return board_; }
    /// Sets the board; false (and nothing changed) unless `design` is one the game has.
    bool SetBoard(int design);
    /// The questions asked so far, oldest first (at most kMaxLog).
    const std::vector<Asked>& log() const { return log_; }

    /// Takes the next free seat with `token` and returns its number (0, then 1);
    /// -1 when both are taken. The second seat starts the picking. The seat is
    /// painted `color` (a palette index; anything else reads as 0), except
    /// that the second seat never shows the first one's colour: it takes the
    /// palette's next instead, on both devices.
    int TakeSeat(std::string token, int color = 0);

    /// Seat `s` picks card `card` (1 to 24) as its secret. Once both have picked,
    /// the coin (from `entropy`) chooses the first seat; two equal secrets are
    /// cleared instead and both pick again, so the match never has one secret twice.
    Refusal Pick(int s, int card, Entropy& entropy, std::vector<RoomEvent>& events);
    /// Seat `s` asks question type `key` (a key of question_types::kTypes); the
    /// answer comes from the other seat's secret.
    Refusal Ask(int s, std::string_view key, std::vector<RoomEvent>& events);
    /// Seat `s`, after its answer, folds `cards` (card numbers 1 to 24, maybe
    /// none) down on its board; the turn passes. Cards already down stay down.
    /// Both seats get one "folded" event with all the cards down on that board
    /// and the seat whose turn it is now.
    Refusal Fold(int s, const std::vector<int>& cards, std::vector<RoomEvent>& events);
    /// Seat `s` names card `card` as the other's secret, on its turn: right
    /// wins, wrong loses.
    Refusal Name(int s, int card, std::int64_t nowMs, std::vector<RoomEvent>& events);
    /// Seat `s` has been away too long: the other seat wins. Only while picking or playing.
    void Forfeit(int s, std::int64_t nowMs, std::vector<RoomEvent>& events);

    /// The whole state as seat `s` may see it (its own secret, never the
    /// other's before the end): the "state" message a joining or returning
    /// device starts from. It carries the board, both colours once both seats
    /// are taken, and while playing the log of the questions asked.
    std::string StateFor(int s) const;

    /// The whole room as a compact record, for a store that several server
    /// processes share: kRecordVersion, then every field in a fixed order
    /// (integers little-endian, strings with a one-byte length). A finished
    /// match of two seats takes about 125 bytes, and one more for each
    /// question of its log.
    std::string Encode() const;
    /// The room `record` holds; nothing when it is of another version, cut
    /// short, too long or holds a value no room can have.
    static std::optional<Room> Decode(std::string_view record);
    /// The first byte of every record; a change of layout takes the next number.
    static constexpr std::uint8_t kRecordVersion = 2;

private:
    void Finish(int winner, End why, int named, std::int64_t nowMs, std::vector<RoomEvent>& events);

    std::string code_;
    std::int64_t createdMs_ = 0;
    std::int64_t endedMs_ = 0;
    Phase phase_ = Phase::kWaiting;
    Step step_ = Step::kAsk;
    std::array<Seat, 2> seats_{};
    int turn_ = -1;
    /// The last question of the turn and its answer, while folding.
    std::string asked_;
    bool answer_ = false;
    int winner_ = -1;
    End end_ = End::kNone;
    int named_ = 0;
    int board_ = 0;
    std::vector<Asked> log_;
};

/// The card numbers of `folded` (bit n - 1 for card n), ascending.
std::vector<int> FoldedCards(std::uint32_t folded);
/// The protocol's word for a phase ("wait", "pick", "play", "over") and an end ("named", "wrong", "left").
std::string_view PhaseWord(Room::Phase phase);
std::string_view EndWord(Room::End end);

} // namespace ff::online
