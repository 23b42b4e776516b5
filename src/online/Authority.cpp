/*
 * Turns text messages, departures and clock ticks into changes of shared rooms and lines queued on
 * `out`, without touching a socket itself. A message passes the rate limit, the parser and the
 * greeting before Handle sends it to the method for its type. A seat is a link kept at both ends:
 * the connection holds room code and seat number, the room's seat holds the connection id, with 0
 * for nobody. Join, Resume, Move and Close change a room through Update, which repeats the change
 * when another process saved first. Tick does what no message triggers: reclaiming or releasing
 * seats, forfeits and dropping old rooms.
 */
#include "online/Authority.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace ff::online {
namespace {

// `about` names the message type that failed and travels as "for"; left empty, the field is
// omitted, as in replies to text that never parsed into a type.
std::string Error(std::string_view code, std::string_view text, std::string_view about = {}) {
    Line line("error");
    line.Str("code", code);
    if (!about.empty()) line.Str("for", about);
    return line.Str("msg", text).Text();
}

// Every byte compared, so that the time taken tells nothing about how much of a guess was right.
bool SameToken(std::string_view a, std::string_view b) {
    // Two empty tokens do not match either, so a seat with a blank token cannot be resumed by
    // sending a blank one.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The first field of `m` that is not among `allowed`, or null.
const std::string* Stray(const Message& m, std::initializer_list<std::string_view> allowed) {
    // The result points into `m`, so it lives only as long as the message does. Callers mostly use
    // it as a yes or no: one unexpected field refuses the whole message.
    for (const auto& field : m.fields)
        if (std::find(allowed.begin(), allowed.end(), field.first) == allowed.end()) return &field.first;
    return nullptr;
}

// The optional integer field `key` of `m`, 0 to `count` - 1, into `out`
// (left as it is when the field is missing); false when it is there but of
// another kind or out of range.
bool InRange(const Message& m, std::string_view key, int count, int& out) {
    if (!m.Find(key)) return true;
    const std::int64_t* value = m.Int(key);
    // The range is checked on the 64-bit value, before the cast: 4294967296 narrowed first could
    // turn into 0 and pass.
    if (!value || *value < 0 || *value >= count) return false;
    out = static_cast<int>(*value);
    return true;
}

std::string_view RefusalCode(Refusal r) {
    switch (r) {
    case Refusal::kOk: return "";
    case Refusal::kPhase: return "phase";
    case Refusal::kTurn: return "turn";
    case Refusal::kCard: return "card";
    case Refusal::kQuestion: return "question";
    case Refusal::kPicked: return "picked";
    }
    // Reached only by a value outside the listed ones; a new Refusal needs a case here and in
    // RefusalText, or it goes out under the "phase" code with an empty text.
    return "phase";
}

// How often a change is made again on a fresh copy of its room when another
// server process changed the room first: two at once is already rare.
constexpr int kTries = 4;

std::string Busy(std::string_view about) {
    return Error("busy", "The server is busy: try again.", about);
}

std::string_view RefusalText(Refusal r) {
    switch (r) {
    case Refusal::kOk: return "";
    case Refusal::kPhase: return "That move does not fit this moment of the match.";
    case Refusal::kTurn: return "It is not your turn.";
    case Refusal::kCard: return "There is no such card.";
    case Refusal::kQuestion: return "There is no such question.";
    case Refusal::kPicked: return "Your character is already chosen.";
    }
    return "";
}

} // namespace

// Gives the one spelling under which rooms are looked up: "abc234" becomes "ABC234", while
// "abc230" gives an empty string because 0 is not in the alphabet. Update answers an empty code
// with kNoRoom, so callers need no check of their own.
std::string NormalizeCode(std::string_view code) {
    if (code.size() != kCodeLength) return {};
    std::string out(code);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos) return {};
    }
    return out;
}

// The store, clock and entropy source are held by reference and must outlive this object; `limits`
// is copied.
Authority::Authority(RoomStore& rooms, const Clock& clock, Entropy& entropy, Limits limits, std::uint32_t process)
    : rooms_(rooms), clock_(clock), entropy_(entropy), limits_(limits), process_(process) {}

std::uint64_t Authority::Open() {
    // Counting starts at 1 because 0 in a seat means nobody is connected. For process 3 the first
    // id is 3 * 2^32 + 1 = 12884901889, and shifting it right by 32 gives back the 3 that Tick
    // compares.
    const std::uint64_t id = (std::uint64_t{process_} << 32) | nextId_++;
    Connection& c = connections_[id];
    // The bucket starts full, so a new connection can send its whole burst, 20 messages by
    // default, without waiting.
    c.tokens = limits_.burst;
    c.refilledMs = clock_.NowMs();
    return id;
}

// Finds the room, applies `change` and saves, starting over from Find when the save is refused.
// `change` may therefore run up to kTries times and must reset whatever it captured from an
// earlier run. Returning false skips the save, so it must refuse before altering the room. After
// kSaved, `room` points at the room as saved; after kNoRoom it is null.
Authority::Outcome Authority::Update(const std::string& code, const std::function<bool(Room&)>& change, Room*& room) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        room = code.empty() ? nullptr : rooms_.Find(code);
        if (!room) return Outcome::kNoRoom;
        if (!change(*room)) return Outcome::kDeclined;
        if (rooms_.Save(*room)) return Outcome::kSaved;
    }
    return Outcome::kBusy;
}

// The view points into the connection's own string: it must not be kept past a call that changes
// or closes that connection.
std::string_view Authority::RoomOf(std::uint64_t id) const {
    const auto it = connections_.find(id);
    return it == connections_.end() ? std::string_view{} : std::string_view(it->second.room);
}

bool Authority::Admit(Connection& c, std::uint64_t id, std::vector<Outgoing>& out) {
    const std::int64_t now = clock_.NowMs();
    // Tokens are fractional, so short gaps still count. With the defaults, an empty bucket holds
    // 2.5 tokens after 250 ms: two messages pass, the third is dropped and 0.5 stays for later.
    // The cap keeps a long silence from earning more than one burst.
    c.tokens = std::min(limits_.burst, c.tokens + static_cast<double>(now - c.refilledMs) * limits_.perSecond / 1000.0);
    c.refilledMs = now;
    if (c.tokens >= 1) {
        c.tokens -= 1;
        return true;
    }
    // One short reply for each message dropped, so that a device knows its tap was lost and may
    // send it again. A flooder that does not read its replies fills its queue and is cut off.
    out.push_back({id, Error("slow", "Too many messages: slow down.")});
    return false;
}

void Authority::Receive(std::uint64_t id, std::string_view text, std::vector<Outgoing>& out) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // This reference stays good through Handle: nothing it calls erases from connections_, though
    // Resume may change another entry.
    Connection& c = it->second;
    // Admission comes before parsing, so a message over the limit costs no parsing work.
    if (!Admit(c, id, out)) return;
    Message m;
    switch (Parse(text, m)) {
    case ParseError::kOk: break;
    case ParseError::kTooLong: out.push_back({id, Error("too-long", "That message is too long.")}); return;
    case ParseError::kNoType: out.push_back({id, Error("malformed", "A message needs its type.")}); return;
    default: out.push_back({id, Error("malformed", "That message could not be read.")}); return;
    }
    Handle(id, c, m, out);
}

void Authority::ReceiveUnreadable(std::uint64_t id, bool binary, std::vector<Outgoing>& out) {
    const auto it = connections_.find(id);
    // An unreadable message costs a token like any other. When Admit refuses, it has already
    // queued the "slow" line, so the sender still gets a single reply.
    if (it == connections_.end() || !Admit(it->second, id, out)) return;
    out.push_back({id, binary ? Error("binary", "Messages are text.") : Error("too-long", "That message is too long.")});
}

void Authority::Handle(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out) {
    if (!c.greeted) {
        if (m.type != "hello") {
            out.push_back({id, Error("hello", "Say hello first.", m.type)});
            return;
        }
        const std::int64_t* version = m.Int("v");
        // A badly formed hello leaves the connection open and ungreeted, so the device can try
        // again; a version mismatch below closes it.
        if (!version || Stray(m, {"v"})) {
            out.push_back({id, Error("field", "A hello carries the protocol version v alone.", m.type)});
            return;
        }
        if (*version < kProtocolVersion) {
            out.push_back({id, Error("update", "Please update the game to play online."), true});
            return;
        }
        if (*version > kProtocolVersion) {
            out.push_back({id, Error("version", "This server is older than your game; try again later."), true});
            return;
        }
        // Set only on an exact version match. From then on a second hello falls through to
        // "unknown".
        c.greeted = true;
        out.push_back({id, Line("welcome").Int("v", kProtocolVersion).Text()});
        return;
    }
    if (m.type == "ping") {
        out.push_back({id, Line("pong").Text()});
    } else if (m.type == "create") {
        Create(id, c, m, out);
    } else if (m.type == "join") {
        Join(id, c, m, out);
    } else if (m.type == "resume") {
        Resume(id, c, m, out);
    } else if (m.type == "pick" || m.type == "ask" || m.type == "fold" || m.type == "name" || m.type == "leave") {
        // Move treats a type it does not test for as a card move and ends up calling Name, so a
        // type added to this list needs its own branch there too.
        Move(id, c, m, out);
    } else {
        out.push_back({id, Error("unknown", "Unknown message.", m.type)});
    }
}

std::string Authority::NewCode() {
    // 31^6 codes: a clash with a live room is rare, and redrawn.
    for (;;) {
        std::string code(kCodeLength, ' ');
        for (char& ch : code) ch = kCodeAlphabet[entropy_.Below(static_cast<std::uint32_t>(kCodeAlphabet.size()))];
        // This only shows that the code is free now; nothing is reserved. Create's save settles a
        // race with another process.
        if (!rooms_.Find(code)) return code;
    }
}

void Authority::Create(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out) {
    // Both fields are optional: InRange leaves these zeros in place when one is missing.
    int board = 0, color = 0;
    if (Stray(m, {"board", "color"}) || !InRange(m, "board", kBoardDesigns, board) ||
        !InRange(m, "color", kPaletteColors, color)) {
        out.push_back({id, Error("field", "A create carries the board (0 to " + std::to_string(kBoardDesigns - 1) +
                                              ") and the colour (0 to " + std::to_string(kPaletteColors - 1) + ").",
                                 m.type)});
        return;
    }
    if (!c.room.empty()) {
        out.push_back({id, Error("seated", "You already have a seat.", "create")});
        return;
    }
    // Update does not fit here, as there is no room to find again: each try draws a new code and a
    // new token and builds the room afresh.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        Room& room = rooms_.Add(NewCode(), clock_.NowMs());
        room.SetBoard(board);
        std::string token = entropy_.Hex(kTokenBytes);
        const int seat = room.TakeSeat(token, color);
        // The room's end of the link goes in before the save, so that other processes sharing the
        // room can address this connection.
        room.seat(seat).connection = id;
        // Refused only when another process drew the same code in the same moment.
        if (!rooms_.Save(room)) continue;
        // The connection takes its seat only after the save; when every try fails it is still
        // seatless and may send create again.
        c.room = room.code();
        c.seat = seat;
        out.push_back({id, Line("room").Str("code", room.code()).Int("seat", seat).Str("token", token).Text()});
        out.push_back({id, room.StateFor(seat)});
        return;
    }
    out.push_back({id, Busy("create")});
}

void Authority::Join(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out) {
    const std::string* given = m.String("code");
    int color = 0;
    if (Stray(m, {"code", "color"}) || !given || !InRange(m, "color", kPaletteColors, color)) {
        out.push_back({id, Error("field",
                                 "A join carries the room code and the colour (0 to " +
                                     std::to_string(kPaletteColors - 1) + ").",
                                 m.type)});
        return;
    }
    if (!c.room.empty()) {
        out.push_back({id, Error("seated", "You already have a seat.", m.type)});
        return;
    }
    std::string token;
    int seat = -1;
    bool over = false;
    Room* room = nullptr;
    const Outcome outcome = Update(NormalizeCode(*given), [&](Room& live) {
        over = live.phase() == Room::Phase::kOver;
        if (over) return false;
        // Drawn on the first run and kept for repeats, since only the token of the saved run is
        // ever sent to the player.
        if (token.empty()) token = entropy_.Hex(kTokenBytes);
        seat = live.TakeSeat(token, color);
        // A negative seat means TakeSeat found none free; the decline becomes "full" below.
        if (seat < 0) return false;
        live.seat(seat).connection = id;
        return true;
    }, room);
    // `over` is tested before kDeclined, so a finished room answers like a missing one instead of
    // claiming to be full.
    if (outcome == Outcome::kNoRoom || over) {
        out.push_back({id, Error("no-room", "There is no room with that code.", m.type)});
        return;
    }
    if (outcome == Outcome::kDeclined) {
        out.push_back({id, Error("full", "That room already has two players.", m.type)});
        return;
    }
    if (outcome == Outcome::kBusy) {
        out.push_back({id, Busy(m.type)});
        return;
    }
    c.room = room->code();
    c.seat = seat;
    out.push_back({id, Line("room").Str("code", room->code()).Int("seat", seat).Str("token", token).Text()});
    // The waiting player learns of the newcomer through this state, made separately for each seat.
    // The id may belong to a connection of another process.
    for (int s = 0; s < 2; ++s)
        if (room->seat(s).connection != 0) out.push_back({room->seat(s).connection, room->StateFor(s)});
}

void Authority::Resume(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out) {
    const std::string* given = m.String("code");
    const std::string* token = m.String("token");
    if (const std::string* stray = Stray(m, {"code", "token"}); stray || !given || !token) {
        out.push_back({id, Error("field", "A resume carries the room code and the seat's token.", m.type)});
        return;
    }
    if (!c.room.empty()) {
        out.push_back({id, Error("seated", "You already have a seat.", m.type)});
        return;
    }
    int seat = -1;
    std::uint64_t replaced = 0;
    Room* room = nullptr;
    const Outcome outcome = Update(NormalizeCode(*given), [&](Room& live) {
        // Reset on each run: a repeat sees a fresh room, and a match from the run before must not
        // carry over.
        seat = -1;
        for (int s = 0; s < 2; ++s)
            if (live.seat(s).taken && SameToken(live.seat(s).token, *token)) seat = s;
        if (seat < 0) return false;
        Room::Seat& held = live.seat(seat);
        // Remembers who held the seat before overwriting it; 0 means the seat was away. Both the
        // closing of the old connection and the "back" line depend on this.
        replaced = held.connection;
        held.connection = id;
        held.awaySinceMs = 0;
        return true;
    }, room);
    if (outcome == Outcome::kNoRoom) {
        out.push_back({id, Error("no-room", "There is no room with that code.", m.type)});
        return;
    }
    if (outcome == Outcome::kDeclined) {
        out.push_back({id, Error("token", "That seat is not yours.", m.type)});
        return;
    }
    if (outcome == Outcome::kBusy) {
        out.push_back({id, Busy(m.type)});
        return;
    }
    if (replaced != 0) {
        // The same device again (a new socket before the old one timed out): the newer connection wins.
        out.push_back({replaced, Error("replaced", "This seat was taken up by another connection."), true});
        // The old connection may live in another process and then is not in this map. When it is
        // here, clearing its room makes its later Close leave the seat alone; otherwise the id
        // check in Close does that.
        if (auto old = connections_.find(replaced); old != connections_.end()) {
            old->second.room.clear();
            old->second.seat = -1;
        }
    }
    // The opponent hears "back" only when the seat had been empty; a direct swap of connections
    // passes without a word to it.
    const bool wasAway = replaced == 0;
    c.room = room->code();
    c.seat = seat;
    out.push_back({id, room->StateFor(seat)});
    const std::uint64_t other = room->seat(1 - seat).connection;
    if (wasAway && other != 0) out.push_back({other, Line("back").Int("seat", seat).Text()});
}

void Authority::Move(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out) {
    if (c.room.empty()) {
        out.push_back({id, Error("no-seat", "Create or join a room first.", m.type)});
        return;
    }
    // The fields first: only a well-formed move gets as far as the room.
    const std::string* key = nullptr;
    // `key` and `cards` also steer the change below: the one that is set selects Ask or Fold, and
    // with both null the type decides.
    const std::vector<int>* cards = nullptr;
    int number = 0;
    if (m.type == "ask") {
        key = m.String("q");
        if (Stray(m, {"q"}) || !key) {
            out.push_back({id, Error("field", "An ask carries the question q alone.", m.type)});
            return;
        }
    } else if (m.type == "fold") {
        cards = m.Ints("cards");
        if (Stray(m, {"cards"}) || !cards) {
            out.push_back({id, Error("field", "A fold carries the list of cards alone.", m.type)});
            return;
        }
    } else if (m.type == "leave") {
        if (Stray(m, {})) {
            out.push_back({id, Error("field", "A leave carries nothing.", m.type)});
            return;
        }
    } else {
        // pick and name: one card number.
        const std::int64_t* card = m.Int("card");
        if (Stray(m, {"card"}) || !card) {
            out.push_back({id, Error("field", "This move carries the card alone.", m.type)});
            return;
        }
        // Bounded before narrowing, since 4294967301 could otherwise wrap round to card 5.
        // Anything outside 0 to 1000 reaches the Room as 0, just as if 0 had been sent.
        number = *card >= 0 && *card <= 1000 ? static_cast<int>(*card) : 0;
    }
    const std::int64_t now = clock_.NowMs();
    std::vector<RoomEvent> events;
    Refusal r = Refusal::kOk;
    Room* room = nullptr;
    const Outcome outcome = Update(c.room, [&](Room& live) {
        // Without this, a repeat after a refused save would deliver the lines of the abandoned run
        // as well.
        events.clear();
        if (key) {
            r = live.Ask(c.seat, *key, events);
        } else if (cards) {
            r = live.Fold(c.seat, *cards, events);
        } else if (m.type == "leave") {
            live.Forfeit(c.seat, now, events);
            // With the connection cleared inside the saved change, Deliver skips the leaver, who
            // gets "left" instead, while the opponent still receives the forfeit's events.
            live.seat(c.seat).connection = 0;
            live.seat(c.seat).awaySinceMs = now;
            r = Refusal::kOk;
        } else {
            r = m.type == "pick" ? live.Pick(c.seat, number, entropy_, events) : live.Name(c.seat, number, now, events);
        }
        // A refusal declines the save, and `r` keeps the reason for the error reply.
        return r == Refusal::kOk;
    }, room);
    switch (outcome) {
    case Outcome::kNoRoom: out.push_back({id, Error("no-seat", "Create or join a room first.", m.type)}); return;
    case Outcome::kDeclined: out.push_back({id, Error(RefusalCode(r), RefusalText(r), m.type)}); return;
    case Outcome::kBusy: out.push_back({id, Busy(m.type)}); return;
    case Outcome::kSaved: break;
    }
    // Only after the save: a leave that ended in "busy" keeps the seat, and the device can send it
    // again.
    if (m.type == "leave") {
        c.room.clear();
        c.seat = -1;
        out.push_back({id, Line("left").Text()});
    }
    Deliver(*room, events, out);
}

void Authority::Deliver(const Room& room, const std::vector<RoomEvent>& events, std::vector<Outgoing>& out) {
    // Events form the outer loop so that each seat receives its lines in the order the Room
    // produced them.
    for (const RoomEvent& e : events)
        for (int s = 0; s < 2; ++s)
            if ((e.to == kBothSeats || e.to == s) && room.seat(s).connection != 0)
                out.push_back({room.seat(s).connection, e.line});
}

void Authority::Close(std::uint64_t id, std::vector<Outgoing>& out) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // A copy, because erasing the entry destroys the original while its room and seat are still
    // needed.
    const Connection c = it->second;
    connections_.erase(it);
    if (c.room.empty()) return;
    const std::int64_t now = clock_.NowMs();
    Room* room = nullptr;
    const Outcome outcome = Update(c.room, [&](Room& live) {
        // The seat may already belong to a newer connection that resumed it, perhaps through
        // another process; the late departure of the old one must not mark it away.
        if (live.seat(c.seat).connection != id) return false;
        live.seat(c.seat).connection = 0;
        live.seat(c.seat).awaySinceMs = now;
        return true;
    }, room);
    if (outcome != Outcome::kSaved) return;
    const std::uint64_t other = room->seat(1 - c.seat).connection;
    // Seats are 0 and 1, so 1 - seat is the opponent. Once the match is over, a departure no
    // longer matters to it.
    if (other != 0 && room->phase() != Room::Phase::kOver) out.push_back({other, Line("away").Int("seat", c.seat).Text()});
}

// Frees the connections from the room but neither closes them nor erases the room: the caller adds
// the code to `gone`. An empty `why` does this silently. Connections of other processes can get
// the line, but only those in this process's map are unbound here.
void Authority::Drop(Room& room, std::string_view why, std::vector<Outgoing>& out) {
    for (int s = 0; s < 2; ++s) {
        const std::uint64_t conn = room.seat(s).connection;
        if (conn == 0) continue;
        if (!why.empty()) out.push_back({conn, Error("expired", why)});
        if (auto it = connections_.find(conn); it != connections_.end()) {
            it->second.room.clear();
            it->second.seat = -1;
        }
    }
}

void Authority::Tick(std::vector<Outgoing>& out) {
    const std::int64_t now = clock_.NowMs();
    // Codes are gathered here and erased after ForEach, so the store does not lose rooms while it
    // is being walked.
    std::vector<std::string> gone;
    // Sharing the rooms with other processes: the seats this one's connections
    // hold, by room, to take back a seat that another process turned away
    // while this one was too slow to show it still runs.
    std::unordered_map<std::string, std::array<std::uint64_t, 2>> held;
    if (process_ != 0)
        for (const auto& [id, c] : connections_)
            if (!c.room.empty()) held[c.room][static_cast<std::size_t>(c.seat)] = id;
    rooms_.ForEach([&](Room& room) {
        // A seat held through a process that has stopped is away from now on: its
        // device comes back through another process, or the seat's clock runs out.
        bool lost[2] = {false, false}, back[2] = {false, false};
        for (int s = 0; s < 2; ++s) {
            const std::uint64_t conn = room.seat(s).connection;
            if (conn == 0) {
                const auto mine = held.find(room.code());
                // Taken back only when a connection here still names this very seat and the room
                // still counts it as taken; otherwise it stays away and its clock runs on.
                if (mine == held.end() || mine->second[static_cast<std::size_t>(s)] == 0 || !room.seat(s).taken) continue;
                room.seat(s).connection = mine->second[static_cast<std::size_t>(s)];
                room.seat(s).awaySinceMs = 0;
                back[s] = true;
                continue;
            }
            // Ids made by this process need no lookup; only those of other processes are put to
            // Reachable.
            if ((conn >> 32) == process_ || rooms_.Reachable(conn)) continue;
            room.seat(s).connection = 0;
            room.seat(s).awaySinceMs = now;
            lost[s] = true;
        }
        // A room whose seats changed is saved and announced, and its timeouts wait for the next
        // tick.
        if (lost[0] || lost[1] || back[0] || back[1]) {
            if (!rooms_.Save(room)) return;  // changed elsewhere meanwhile: the next tick looks again
            for (int s = 0; s < 2; ++s) {
                // Read after both seats were handled: if both were lost, each sees 0 as its
                // opponent and no line is sent.
                const std::uint64_t other = room.seat(1 - s).connection;
                if (other == 0 || room.phase() == Room::Phase::kOver) continue;
                if (lost[s]) out.push_back({other, Line("away").Int("seat", s).Text()});
                if (back[s]) out.push_back({other, Line("back").Int("seat", s).Text()});
            }
            return;
        }
        // A seat nobody ever took is not away, so the empty second seat of a waiting room does not
        // count.
        auto away = [&](int s) { return room.seat(s).taken && room.seat(s).connection == 0; };
        // The limit itself counts: away since 1000 with the default 120000, a seat is too long
        // away from 121000 on.
        auto awayTooLong = [&](int s) { return away(s) && now - room.seat(s).awaySinceMs >= limits_.forfeitMs; };
        switch (room.phase()) {
        case Room::Phase::kWaiting:
            if (now - room.createdMs() >= limits_.roomUnusedMs) {
                Drop(room, "Nobody joined this room in time.", out);
                gone.push_back(room.code());
            }
            break;
        case Room::Phase::kPicking:
        case Room::Phase::kPlaying:
            // With both players gone past the limit there is no winner to name and nobody to tell,
            // so the room goes without Drop.
            if (awayTooLong(0) && awayTooLong(1)) {
                gone.push_back(room.code());
            } else {
                for (int s = 0; s < 2; ++s) {
                    // A seat loses only to an opponent who is present. With seat 0 away 130 s and
                    // seat 1 away 30 s nothing happens yet: if seat 1 returns, seat 0 forfeits; if
                    // it too reaches 120 s, the room is dropped.
                    if (!awayTooLong(s) || away(1 - s)) continue;
                    std::vector<RoomEvent> events;
                    room.Forfeit(s, now, events);
                    // When another process changed the room first, perhaps because the player came
                    // back, nothing is announced and the next tick judges the room again.
                    if (rooms_.Save(room)) Deliver(room, events, out);
                    break;
                }
            }
            break;
        case Room::Phase::kOver:
            // The result is kept for a returning device, but not once both seats are away. Drop
            // gets no reason, so players still connected are freed for another room without an
            // error line.
            if (now - room.endedMs() >= limits_.overKeepMs || (away(0) && away(1))) {
                Drop(room, "", out);
                gone.push_back(room.code());
            }
            break;
        }
    });
    for (const std::string& code : gone) rooms_.Erase(code);
}

} // namespace ff::online
