/*
 * Runs one match between two seats, from taking seats to the end, and converts it to and from a
 * binary record. Each move checks phase, turn and input before it changes the room, then appends
 * the messages to send to the caller's event list. Pick starts play once two different secrets are
 * in; Ask and Fold then alternate, Fold handing over the turn, until Name or Forfeit goes through
 * Finish. StateFor builds one seat's view of all this, and Encode and Decode must agree on the
 * order of fields.
 */
#include "online/Room.hpp"

#include "rules/Characters.hpp"
#include "online/Protocol.hpp"
#include "rules/Board.hpp"
#include "rules/Carta.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff::online {

static_assert(kMaxLog <= kMaxArrayItems, "a state's log must fit one array");
// PackAsked's largest result is the number of types times 4, less 1, so 64 types are the most a
// byte can tell apart.
static_assert(question_types::kTypes.size() * 4 <= 256, "a question of the log is one byte of the record");

namespace {

// The 24 characters as the rules read them, card n at index n - 1.
const std::array<Carta, kCardCount>& Cards() {
    // Built on the first call and shared from then on; a static local is initialised once even
    // with several threads.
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

std::vector<int> PackedLog(const std::vector<Asked>& log) {
    std::vector<int> packed;
    packed.reserve(log.size());
    for (const Asked& a : log) packed.push_back(PackAsked(a));
    return packed;
}

// The record's writer and reader: fixed-size integers little-endian, strings
// behind a one-byte length. The reader fails once and stays failed.
class RecordWriter {
public:
    explicit RecordWriter(std::string& out) : out_(out) {}
    // Writes the low byte first: 0x0102 in two bytes becomes 02 01. Higher bytes are dropped, so
    // the value must fit the width given.
    void U(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xffu);
    }
    // The length has a single byte, and Decode accepts at most kMaxStringBytes, so a longer text
    // would not come back.
    void S(const std::string& text) {
        U(text.size(), 1);
        out_ += text;
    }

private:
    std::string& out_;
};

class RecordReader {
public:
    explicit RecordReader(std::string_view in) : in_(in) {}
    std::uint64_t U(int bytes) {
        // at_ never passes the end, so the subtraction cannot wrap around. A failed read yields 0
        // and moves nothing.
        if (!ok_ || in_.size() - at_ < static_cast<std::size_t>(bytes)) return Fail();
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in_[at_++])} << (8 * i);
        return value;
    }
    // One byte read as a signed number, which must lie in [low, high].
    int Small(int low, int high) {
        // Two's complement by hand: 0xff is -1 (an empty turn or winner).
        const auto byte = static_cast<int>(U(1));
        const int value = byte >= 128 ? byte - 256 : byte;
        // An out-of-range value is still returned. Callers may go on reading but must check Done
        // before using the result.
        if (value < low || value > high) Fail();
        return value;
    }
    std::string S(std::size_t longest) {
        const auto size = static_cast<std::size_t>(U(1));
        if (!ok_ || size > longest || in_.size() - at_ < size) {
            Fail();
            return {};
        }
        std::string text(in_.substr(at_, size));
        at_ += size;
        return text;
    }
    // Requiring the exact end refuses a record with bytes left over as well as one cut short.
    bool Done() const { return ok_ && at_ == in_.size(); }

private:
    std::uint64_t Fail() {
        ok_ = false;
        return 0;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace

// Bit 0 is card 1, so a mask of 5 (binary 101) gives cards 1 and 3.
std::vector<int> FoldedCards(std::uint32_t folded) {
    std::vector<int> out;
    for (int card = 1; card <= kCardCount; ++card)
        if (folded & (1u << (card - 1))) out.push_back(card);
    return out;
}

int QuestionIndex(std::string_view key) {
    const question_types::QuestionType* type = question_types::Find(key);
    // Subtracting the pointers gives an index only because Find returns an element of kTypes
    // itself, not a copy.
    return type ? static_cast<int>(type - question_types::kTypes.data()) : -1;
}

// Question 5 asked by seat 1 and answered yes packs to 5 * 4 + 2 + 1 = 23; UnpackAsked gets back
// 23 / 4 = 5, (23 / 2) % 2 = 1 and an odd number for yes.
int PackAsked(const Asked& a) { return a.question * 4 + a.seat * 2 + (a.yes ? 1 : 0); }

std::optional<Asked> UnpackAsked(int packed) {
    // Checked before dividing, so the question returned is always a valid index of kTypes.
    if (packed < 0 || packed >= static_cast<int>(question_types::kTypes.size()) * 4) return std::nullopt;
    return Asked{(packed / 2) % 2, packed / 4, packed % 2 == 1};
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

bool Room::SetBoard(int design) {
    if (design < 0 || design >= kBoardDesigns) return false;
    board_ = design;
    return true;
}

// When both sides ask for colour 13, the last of the palette, the second gets (13 + 1) % 14 = 0.
int Room::TakeSeat(std::string token, int color) {
    if (color < 0 || color >= kPaletteColors) color = 0;
    for (int s = 0; s < 2; ++s) {
        if (seat(s).taken) continue;
        seat(s).taken = true;
        seat(s).token = std::move(token);
        // Two sides of one colour could not be told apart on the table.
        seat(s).color = s == 1 && color == seat(0).color ? (color + 1) % kPaletteColors : color;
        // Seats fill in order, so taking seat 1 means that both are now filled.
        if (s == 1) phase_ = Phase::kPicking;
        return s;
    }
    return -1;
}

// The first pick only announces itself; the second either starts play or, if the secrets match,
// sends both seats back to picking with the phase unchanged.
Refusal Room::Pick(int s, int card, Entropy& entropy, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPicking) return Refusal::kPhase;
    if (!IsCard(card)) return Refusal::kCard;
    // A secret of 0 means not picked yet, so a seat cannot change its choice unless a repick
    // clears it.
    if (seat(s).secret != 0) return Refusal::kPicked;
    seat(s).secret = card;
    // Names the seat but not the card, because this goes to both sides.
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
    // Set only here, with two different secrets in place; Ask and Name depend on that.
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
    // Card numbers start at 1 and the array at 0. A secret of 0 would index outside it, which is
    // why the phase check must come first.
    const Carta& secret = Cards()[static_cast<std::size_t>(seat(1 - s).secret - 1)];
    answer_ = question_types::AnswersYes(secret, *type);
    // Kept with answer_ so that a device returning before the fold can be shown the question again
    // by StateFor.
    asked_ = std::string(key);
    // Makes room for the new entry by dropping the oldest, so the log stays within one message
    // array.
    if (log_.size() == kMaxLog) log_.erase(log_.begin());
    log_.push_back({s, QuestionIndex(key), answer_});
    step_ = Step::kFold;
    events.push_back({kBothSeats, Line("answer").Int("seat", s).Str("q", key).Bool("yes", answer_).Text()});
    return Refusal::kOk;
}

Refusal Room::Fold(int s, const std::vector<int>& cards, std::vector<RoomEvent>& events) {
    if (phase_ != Phase::kPlaying) return Refusal::kPhase;
    if (turn_ != s) return Refusal::kTurn;
    if (step_ != Step::kFold) return Refusal::kPhase;
    // Cards are gathered here first, so a bad number late in the list refuses the move with the
    // board untouched. Card 3 sets bit 2, and a repeated card sets the same bit again.
    std::uint32_t more = 0;
    for (const int card : cards) {
        if (!IsCard(card)) return Refusal::kCard;
        more |= 1u << (card - 1);
    }
    // Or-ing adds to what is already down; no move raises a card again.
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
    // Either way the match ends: if seat 0 names the wrong card, the winner is 1 - 0 = 1.
    const bool right = card == seat(1 - s).secret;
    Finish(right ? s : 1 - s, right ? End::kNamedRight : End::kNamedWrong, card, nowMs, events);
    return Refusal::kOk;
}

void Room::Forfeit(int s, std::int64_t nowMs, std::vector<RoomEvent>& events) {
    // Does nothing while waiting, when there is no opponent to win, or once over, so a late call
    // cannot replace the result or send a second "end".
    if (phase_ != Phase::kPicking && phase_ != Phase::kPlaying) return;
    Finish(1 - s, End::kLeft, 0, nowMs, events);
}

// Shared ending for Name and Forfeit, which have already checked the phase. Each seat gets its own
// line, since "secret" and "theirs" swap between them. A forfeit passes 0 for the named card, and
// during picking a secret may still be 0 too.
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

// Counting "t", a state has at most 17 fields, reached while folding or when over with both seats
// taken. That is within kMaxFields, which a new field must respect.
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
        .Ints("theirs", FoldedCards(other.folded))
        .Int("board", board_)
        .Int("myColor", mine.color);
    // Left out while the seat is free, as its colour of 0 would look like a real palette entry.
    if (other.taken) line.Int("theirColor", other.color);
    if (phase_ == Phase::kPlaying) line.Ints("log", PackedLog(log_));
    // Sent only between the answer and the fold, while asked_ and answer_ describe the current
    // turn.
    if (phase_ == Phase::kPlaying && step_ == Step::kFold) line.Str("q", asked_).Bool("yes", answer_);
    // The other seat's secret may appear in this phase alone; earlier states say only whether it
    // has picked.
    if (phase_ == Phase::kOver)
        line.Int("winner", winner_).Str("reason", EndWord(end_)).Int("theirSecret", other.secret);
    return line.Text();
}

// Decode reads the fields in exactly this order and these widths, so any change here needs the
// same change there and a new kRecordVersion.
std::string Room::Encode() const {
    std::string out;
    out.reserve(128 + log_.size());
    RecordWriter w(out);
    w.U(kRecordVersion, 1);
    w.S(code_);
    w.U(static_cast<std::uint64_t>(createdMs_), 8);
    w.U(static_cast<std::uint64_t>(endedMs_), 8);
    w.U(static_cast<std::uint64_t>(phase_), 1);
    w.U(static_cast<std::uint64_t>(step_), 1);
    // A turn of -1 is written as 0xff, which RecordReader::Small turns back into -1; the winner
    // below works the same way.
    w.U(static_cast<std::uint8_t>(turn_), 1);
    w.U(static_cast<std::uint8_t>(winner_), 1);
    w.U(static_cast<std::uint64_t>(end_), 1);
    w.U(static_cast<std::uint64_t>(named_), 1);
    w.U(answer_ ? 1 : 0, 1);
    w.S(asked_);
    w.U(static_cast<std::uint64_t>(board_), 1);
    // The count goes first because the entries have no end mark.
    w.U(log_.size(), 1);
    for (const Asked& a : log_) w.U(static_cast<std::uint64_t>(PackAsked(a)), 1);
    for (const Seat& s : seats_) {
        w.U(s.taken ? 1 : 0, 1);
        w.S(s.token);
        w.U(s.connection, 8);
        w.U(static_cast<std::uint64_t>(s.awaySinceMs), 8);
        w.U(static_cast<std::uint64_t>(s.secret), 1);
        w.U(static_cast<std::uint64_t>(s.color), 1);
        w.U(s.folded, 4);
    }
    return out;
}

// Reads on without checking each field, since a failure sticks in the reader and the final Done
// catches it. Only what the reader cannot judge is tested on the way: the version, the log entries
// and the folded bits.
std::optional<Room> Room::Decode(std::string_view record) {
    RecordReader r(record);
    if (r.U(1) != kRecordVersion) return std::nullopt;
    // Code and creation time are read in separate statements because the order in which
    // constructor arguments are evaluated is not fixed.
    std::string code = r.S(kMaxStringBytes);
    const auto created = static_cast<std::int64_t>(r.U(8));
    Room room(std::move(code), created);
    room.endedMs_ = static_cast<std::int64_t>(r.U(8));
    room.phase_ = static_cast<Phase>(r.Small(0, static_cast<int>(Phase::kOver)));
    room.step_ = static_cast<Step>(r.Small(0, static_cast<int>(Step::kFold)));
    room.turn_ = r.Small(-1, 1);
    room.winner_ = r.Small(-1, 1);
    room.end_ = static_cast<End>(r.Small(0, static_cast<int>(End::kLeft)));
    room.named_ = r.Small(0, kCardCount);
    room.answer_ = r.Small(0, 1) != 0;
    room.asked_ = r.S(kMaxStringBytes);
    room.board_ = r.Small(0, kBoardDesigns - 1);
    const int logged = r.Small(0, static_cast<int>(kMaxLog));
    for (int i = 0; i < logged; ++i) {
        const std::optional<Asked> a = UnpackAsked(static_cast<int>(r.U(1)));
        if (!a) return std::nullopt;
        room.log_.push_back(*a);
    }
    for (Seat& s : room.seats_) {
        s.taken = r.Small(0, 1) != 0;
        s.token = r.S(kMaxStringBytes);
        s.connection = r.U(8);
        s.awaySinceMs = static_cast<std::int64_t>(r.U(8));
        s.secret = r.Small(0, kCardCount);
        s.color = r.Small(0, kPaletteColors - 1);
        s.folded = static_cast<std::uint32_t>(r.U(4));
        // Cards use bits 0 to 23, so any bit left after the shift stands for no card.
        if (s.folded >> kCardCount) return std::nullopt;
    }
    if (!r.Done()) return std::nullopt;
    return room;
}

} // namespace ff::online
