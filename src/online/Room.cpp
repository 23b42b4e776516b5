#include "online/Room.hpp"

#include "rules/Characters.hpp"
#include "online/Protocol.hpp"
#include "rules/Board.hpp"
#include "rules/Carta.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff::online {
namespace {

// The 24 characters as the rules read them, card n at index n - 1.
const std::array<Carta, kCardCount>& Cards() {
    static const std::array<Carta, kCardCount> cards = [] {
        std::array<Carta, kCardCount> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const CharacterDef& d = kCharacters[i];
            out[i] = Carta{d.nombre, d.peloColor, d.peloLongitud, d.colorOjos, d.colorPiel,
                           d.gafas, d.pendientes, d.barba, d.bigote, d.sombrero, d.accesorioPelo};
        }
        return out;
    }();
    return cards;
}

bool IsCard(int card) { return card >= 1 && card <= kCardCount; }

} // namespace

std::vector<int> FoldedCards(std::uint32_t folded) {
    std::vector<int> out;
    for (int card = 1; card <= kCardCount; ++card)
        if (folded & (1u << (card - 1))) out.push_back(card);
    return out;
}

std::string_view PhaseWord(Room::Phase phase) {
    switch (phase) {
    case Room::Phase::kWaiting: return "wait";
    case Room::Phase::kPicking: return "pick";
    case Room::Phase::kPlaying: return "play";
    case Room::Phase::kOver: return "over";
    }
    return "wait";
}

std::string_view EndWord(Room::End end) {
    switch (end) {
    case Room::End::kNone: return "";
    case Room::End::kNamedRight: return "named";
    case Room::End::kNamedWrong: return "wrong";
    case Room::End::kLeft: return "left";
    }
    return "";
}

int Room::TakeSeat(std::string token) {
    for (int s = 0; s < 2; ++s) {
        if (seat(s).taken) continue;
        seat(s).taken = true;
        seat(s).token = std::move(token);
        if (s == 1) phase_ = Phase::kPicking;
        return s;
    }
    return -1;
}

Refusal Room::Pick(int s, int card, Entropy& entropy, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPicking) return Refusal::kPhase;
    if (!IsCard(card)) return Refusal::kCard;
    if (seat(s).secret != 0) return Refusal::kPicked;
    seat(s).secret = card;
    events.push_back({kBothSeats, Line("picked").Int("seat", s).Text()});
    if (seat(1 - s).secret == 0) return Refusal::kOk;
    if (seat(0).secret == seat(1).secret) {
        // Both learn only that they chose alike; neither keeps that card as a secret.
        seat(0).secret = seat(1).secret = 0;
        events.push_back({kBothSeats, Line("repick").Text()});
        return Refusal::kOk;
    }
    // One toss for both: seat 0 holds "cara", and the side that lands starts.
    turn_ = static_cast<int>(entropy.Below(2));
    phase_ = Phase::kPlaying;
    step_ = Step::kAsk;
    events.push_back({kBothSeats, Line("toss").Str("coin", turn_ == 0 ? "cara" : "cruz").Int("first", turn_).Text()});
    return Refusal::kOk;
}

Refusal Room::Ask(int s, std::string_view key, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPlaying) return Refusal::kPhase;
    if (turn_ != s) return Refusal::kTurn;
    if (step_ != Step::kAsk) return Refusal::kPhase;
    const question_types::QuestionType* type = question_types::Find(key);
    if (!type) return Refusal::kQuestion;
    const Carta& secret = Cards()[static_cast<std::size_t>(seat(1 - s).secret - 1)];
    answer_ = question_types::AnswersYes(secret, *type);
    asked_ = std::string(key);
    step_ = Step::kFold;
    events.push_back({kBothSeats, Line("answer").Int("seat", s).Str("q", key).Bool("yes", answer_).Text()});
    return Refusal::kOk;
}

Refusal Room::Fold(int s, const std::vector<int>& cards, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPlaying) return Refusal::kPhase;
    if (turn_ != s) return Refusal::kTurn;
    if (step_ != Step::kFold) return Refusal::kPhase;
    std::uint32_t more = 0;
    for (const int card : cards) {
        if (!IsCard(card)) return Refusal::kCard;
        more |= 1u << (card - 1);
    }
    seat(s).folded |= more;
    turn_ = 1 - s;
    step_ = Step::kAsk;
    asked_.clear();
    // One message says both what is down and whose turn it is now.
    events.push_back({kBothSeats, Line("folded")
                                      .Int("seat", s)
                                      .Ints("cards", FoldedCards(seat(s).folded))
                                      .Int("turn", turn_)
                                      .Text()});
    return Refusal::kOk;
}

Refusal Room::Name(int s, int card, std::int64_t nowMs, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPlaying) return Refusal::kPhase;
    if (turn_ != s) return Refusal::kTurn;
    if (!IsCard(card)) return Refusal::kCard;
    const bool right = card == seat(1 - s).secret;
    Finish(right ? s : 1 - s, right ? End::kNamedRight : End::kNamedWrong, card, nowMs, events);
    return Refusal::kOk;
}

void Room::Forfeit(int s, std::int64_t nowMs, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPicking && phase_ != Phase::kPlaying) return;
    Finish(1 - s, End::kLeft, 0, nowMs, events);
}

void Room::Finish(int winner, End why, int named, std::int64_t nowMs, std::vector<RoomEvent>& events) {
    phase_ = Phase::kOver;
    winner_ = winner;
    end_ = why;
    named_ = named;
    endedMs_ = nowMs;
    turn_ = -1;
    for (int s = 0; s < 2; ++s)
        events.push_back({s, Line("end")
                                 .Int("winner", winner_)
                                 .Str("reason", EndWord(end_))
                                 .Int("named", named_)
                                 .Int("secret", seat(s).secret)
                                 .Int("theirs", seat(1 - s).secret)
                                 .Text()});
}

std::string Room::StateFor(int s) const {
    const Seat& mine = seat(s);
    const Seat& other = seat(1 - s);
    Line line("state");
    line.Str("code", code_)
        .Int("seat", s)
        .Str("phase", PhaseWord(phase_))
        .Int("secret", mine.secret)
        .Bool("theyPicked", other.secret != 0)
        .Bool("theyHere", other.taken && other.connection != 0)
        .Int("turn", turn_)
        .Str("step", phase_ == Phase::kPlaying ? (step_ == Step::kAsk ? "ask" : "fold") : "")
        .Ints("mine", FoldedCards(mine.folded))
        .Ints("theirs", FoldedCards(other.folded));
    if (phase_ == Phase::kPlaying && step_ == Step::kFold) line.Str("q", asked_).Bool("yes", answer_);
    if (phase_ == Phase::kOver)
        line.Int("winner", winner_).Str("reason", EndWord(end_)).Int("theirSecret", other.secret);
    return line.Text();
}

} // namespace ff::online
