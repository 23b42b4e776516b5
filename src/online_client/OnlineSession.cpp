/*
 * Keeps this device's seat in an online match across links that may drop, and mirrors the server's
 * view of the room. Create, Join and Resume record an intent and open the link; OnState greets the
 * server, and its welcome makes Apply send the request the intent stands for. Incoming text runs
 * through OnLine to Apply, which updates room_ and the stored seat, and then to the receiver. Once
 * a frame AfterStarts checks for silence and reopens a lost link when retryAt_ falls due. With
 * intent_ at kNone a loss is final.
 */
#include "online_client/OnlineSession.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

namespace {

// The comma goes before each card but the first, told by the text still being empty: {3, 12, 7}
// gives "3,12,7" and an empty list gives "".
std::string CardList(const std::vector<int>& cards) {
    std::string text;
    for (int c : cards) text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
}

int IntOr(const online::Message& m, const char* key, int fallback) {
    const std::int64_t* v = m.Int(key);
    return v ? static_cast<int>(*v) : fallback;
}

// A value of another type counts as missing: the number 1 under `key` gives the fallback, not
// true.
bool BoolOr(const online::Message& m, const char* key, bool fallback) {
    const online::Value* v = m.Find(key);
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

std::string StringOr(const online::Message& m, const char* key) {
    const std::string* s = m.String(key);
    return s ? *s : std::string();
}

// The integer `key` when it lies in [0, count), else `fallback`: a board or a
// colour this game does not have is never taken up.
int IndexOr(const online::Message& m, const char* key, int count, int fallback) {
    // A missing key reads as -1 and fails the range test like any bad index. With a count of 3, 2
    // is taken, while 3 and -1 give the fallback, for which Apply passes the value the room
    // already has.
    const int v = IntOr(m, key, -1);
    return v >= 0 && v < count ? v : fallback;
}

// The questions of a state's "log"; entries that stand for no question are left out.
std::vector<online::Asked> LogOf(const std::vector<int>& packed) {
    std::vector<online::Asked> log;
    for (const int p : packed)
        if (const std::optional<online::Asked> a = online::UnpackAsked(p)) log.push_back(*a);
    return log;
}

// The stored index `key` when it is one of `count`; 0 otherwise.
int StoredIndex(const PreferenceStore& prefs, const std::string& key, int count) {
    const int v = prefs.GetInt(key, 0);
    return v >= 0 && v < count ? v : 0;
}

// Boards and colours cross the link as bare indexes, checked here against the game's own counts.
// Were the two sides' counts to differ, one could send an index the other does not know, so the
// build stops instead.
static_assert(online::kBoardDesigns == pref_keys::kBoardCount, "the server knows every board of the game");
static_assert(online::kPaletteColors == pref_keys::kColorCount, "the server knows every colour of the game");

} // namespace

OnlineSession::OnlineSession(Engine& engine) : engine_(engine), connection_(engine) {
    // Both handlers hold `this`, so the session must stay at one address for as long as
    // connection_ can call them.
    connection_.OnState([this](net::ConnectionState state) { OnState(state); });
    connection_.OnMessage([this](const std::string& text) { OnLine(text); });
}

OnlineSession::~OnlineSession() = default;

OnlineSession& OnlineSession::Of(Engine& engine) { return engine.Extension<OnlineSession>(); }

std::string OnlineSession::NormalCode(const std::string& text) {
    std::string code;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // strchr also finds the terminator of kCodeLetters, so a zero character would pass without
        // the second test. One foreign letter rejects the whole text: " abc d23" gives "ABCD23",
        // but "abc1d2" gives "" because of the 1.
        if (!std::strchr(kCodeLetters, up) || up == '\0') return {};
        code += up;
    }
    return code.size() == static_cast<std::size_t>(kCodeLength) ? code : std::string();
}

double OnlineSession::BackoffSeconds(int tries) {
    double wait = 0.5;
    // 0 tries give 0.5, 3 double it through 1 and 2 to 4, and 4 or more give 8. The test on `wait`
    // ends the loop there, however large the count.
    for (int k = 0; k < tries && wait < 8.0; ++k) wait *= 2.0;
    return std::min(wait, 8.0);
}

void OnlineSession::Create() {
    // This also wipes the stored seat, so an earlier room can no longer be resumed, even if the
    // new link never opens.
    Forget();
    Open(Intent::kCreate);
}

void OnlineSession::Join(const std::string& code) {
    Forget();
    // Set after Forget, which clears it, and kept afterwards so that each retry before a seat is
    // granted asks for the same room.
    joinCode_ = NormalCode(code);
    Open(Intent::kJoin);
}

bool OnlineSession::HasStoredSeat() const {
    PreferenceStore& prefs = PrefsOf(engine_);
    return !prefs.GetString(pref_keys::kOnlineCode).empty() && !prefs.GetString(pref_keys::kOnlineToken).empty();
}

bool OnlineSession::Resume() {
    if (!HasStoredSeat()) return false;
    PreferenceStore& prefs = PrefsOf(engine_);
    // Reset by hand and not through Forget, whose Store would wipe the seat about to be read. The
    // other fields keep their defaults until the server's state message fills them.
    room_ = {};
    room_.code = prefs.GetString(pref_keys::kOnlineCode);
    room_.seat = prefs.GetInt(pref_keys::kOnlineSeat);
    token_ = prefs.GetString(pref_keys::kOnlineToken);
    Open(Intent::kResume);
    return true;
}

void OnlineSession::Leave() {
    // Must come before Forget, which clears welcomed_ and so makes SendLine refuse. On a link not
    // yet welcomed, the room is forgotten without the server being told.
    SendLine(online::Line("leave").Text());
    Forget();
}

void OnlineSession::Forget() {
    connection_.Close();
    dropped_ = false;
    intent_ = Intent::kNone;
    welcomed_ = false;
    tries_ = 0;
    retryAt_ = -1.0;
    token_.clear();
    joinCode_.clear();
    room_ = {};
    // Has to follow the clearing of token_: with no token, Store writes empty values and so
    // removes the saved seat.
    Store();
}

void OnlineSession::Store() {
    PreferenceStore& prefs = PrefsOf(engine_);
    // The three keys are written together, so a code never stays beside the token or seat of
    // another room.
    const bool keep = !token_.empty() && room_.phase != "over";
    prefs.SetString(pref_keys::kOnlineCode, keep ? room_.code : std::string());
    prefs.SetString(pref_keys::kOnlineToken, keep ? token_ : std::string());
    prefs.SetInt(pref_keys::kOnlineSeat, keep ? room_.seat : -1);
}

void OnlineSession::Open(Intent intent) {
    // The intent outlives this call: Apply reads it at the welcome, and AfterStarts opens with it
    // again after a loss.
    intent_ = intent;
    welcomed_ = false;
    retryAt_ = -1.0;
    dropped_ = false;
    // A probe still waiting on the old link must not time out the new one.
    probeAt_ = -1.0;
    // The time the link has to open counts from here.
    heardAt_ = engine_.time().realtimeSinceStartup;
    room_.error.clear();
    if (server_.empty()) {
        // No server to reach: the link is lost at once, and the waiting
        // screens say so; a server set later is tried by the backoff.
        connection_.Open("");
        return;
    }
    connection_.Open(server_);
}

void OnlineSession::OnState(net::ConnectionState state) {
    if (state != net::ConnectionState::kOpen) welcomed_ = false;
    if (state == net::ConnectionState::kOpen) {
        // Goes straight to the connection, because SendLine holds everything back until welcomed_
        // is set, which takes the server's reply to this line.
        connection_.Send(online::Line("hello").Int("v", online::kProtocolVersion).Text());
        // The greeting is the link's first probe: a server that never welcomes is as gone as a silent one.
        heardAt_ = probeAt_ = engine_.time().realtimeSinceStartup;
        return;
    }
    if (state == net::ConnectionState::kLost) Lost();
}

void OnlineSession::Lost() {
    welcomed_ = false;
    if (intent_ == Intent::kNone || room_.phase == "over") return;
    // Lost while a room is wanted: try again later, ever more slowly.
    retryAt_ = engine_.time().realtimeSinceStartup + BackoffSeconds(tries_);
    // Counted after the delay is worked out: the first loss finds 0 and waits 0.5 s, the next
    // waits 1 s. A link that opens but is never welcomed does not reset the count, so it still
    // backs off.
    ++tries_;
}

void OnlineSession::KeepAlive(double now) {
    const net::ConnectionState state = connection_.state();
    if (state != net::ConnectionState::kOpen && state != net::ConnectionState::kConnecting) return;
    if (connection_.pendingEvents() > 0) {
        // Something came and is handed over later in this frame: the link lives
        // (after a long sleep this frame may run before that delivery).
        heardAt_ = now;
        probeAt_ = -1.0;
        return;
    }
    if (state == net::ConnectionState::kConnecting) {
        if (now - heardAt_ >= kConnectSeconds) GiveUp("the link did not open");
        return;
    }
    // While a probe is out no second one is sent, so probeAt_ keeps the time of the first. With
    // the last word at 100 s, the ping goes out at 105 s and the link is given up at 112 s.
    if (probeAt_ >= 0.0) {
        if (now - probeAt_ >= kReplySeconds) GiveUp("no reply from the server");
        return;
    }
    // Only a ping's reply can tell a quiet server from a dead link. Measured
    // from the last word, so a busy match sends none.
    if (welcomed_ && now - heardAt_ >= kPingAfterSeconds && connection_.Send(online::Line("ping").Text()))
        probeAt_ = now;
}

void OnlineSession::GiveUp(const char* why) {
    engine_.log().Write(std::string("Online: ") + why + "; the link is given up");
    connection_.Close();
    // From here connection() answers kLost, whatever state the closed connection reports, until
    // Open clears the flag. Lost is called directly below to schedule the next try.
    dropped_ = true;
    probeAt_ = -1.0;
    Lost();
}

void OnlineSession::AfterStarts(Engine& engine) {
    // Runs before the timer test: a link given up here gets a retryAt_ at least 0.5 s ahead, so it
    // is not reopened in the same frame.
    KeepAlive(engine.time().realtimeSinceStartup);
    if (retryAt_ < 0.0 || engine.time().realtimeSinceStartup < retryAt_) return;
    retryAt_ = -1.0;
    // The room's seat, once there is one, is what a new link takes again.
    if (!token_.empty()) intent_ = Intent::kResume;
    Open(intent_);
}

std::string OnlineSession::ConnectionWord() const {
    if (connection() == net::ConnectionState::kOpen && welcomed_) return "ready";
    return net::StateName(connection());
}

bool OnlineSession::SendLine(const std::string& line) {
    // Nothing but the greeting goes out before the server has greeted back.
    return welcomed_ && connection_.Send(line);
}

bool OnlineSession::Pick(int card) {
    // The server's "picked" is read for its seat only, so the card is remembered here for Apply to
    // take as the secret.
    picking_ = card;
    return SendLine(online::Line("pick").Int("card", card).Text());
}
bool OnlineSession::Ask(const std::string& questionKey) { return SendLine(online::Line("ask").Str("q", questionKey).Text()); }
bool OnlineSession::Fold(const std::vector<int>& cards) { return SendLine(online::Line("fold").Ints("cards", cards).Text()); }
bool OnlineSession::Name(int card) { return SendLine(online::Line("name").Int("card", card).Text()); }

void OnlineSession::OnLine(const std::string& text) {
    // Any word from the server, even one unread, says the link lives.
    heardAt_ = engine_.time().realtimeSinceStartup;
    probeAt_ = -1.0;
    online::Message m;
    if (online::Parse(text, m) != online::ParseError::kOk) {
        engine_.log().Write("Online: unreadable message from the server");
        return;
    }
    // The keep-alive's replies (a pong, or a ping refused as too many) say nothing of the room.
    if (m.type == "pong") return;
    // Dropped before Apply, so that a refused ping neither overwrites room_.error nor reaches the
    // receiver.
    if (const std::string* refused = m.String("for"); m.type == "error" && refused && *refused == "ping") return;
    Apply(m);
    if (onMessage_) onMessage_(m);
}

// Takes one message into room_ by its type; an unknown type changes nothing. Branches that end the
// match or the seat also clear intent_, which stops the retries, and call Store, which then wipes
// the saved seat.
void OnlineSession::Apply(const online::Message& m) {
    const std::string& t = m.type;
    const int seat = IntOr(m, "seat", -1);
    // Without the test for 0 or more, a message that names no seat would count as this side's
    // while room_.seat is -1 too.
    const bool mineSeat = seat >= 0 && seat == room_.seat;
    if (t == "welcome") {
        welcomed_ = true;
        tries_ = 0;
        // This side's choices as stored for local games: read, never written here.
        PreferenceStore& prefs = PrefsOf(engine_);
        const int color = StoredIndex(prefs, pref_keys::PlayerColor(1), pref_keys::kColorCount);
        if (intent_ == Intent::kCreate)
            SendLine(online::Line("create")
                         .Int("board", StoredIndex(prefs, pref_keys::kBoard, pref_keys::kBoardCount))
                         .Int("color", color)
                         .Text());
        else if (intent_ == Intent::kJoin)
            SendLine(online::Line("join").Str("code", joinCode_).Int("color", color).Text());
        else if (intent_ == Intent::kResume)
            SendLine(online::Line("resume").Str("code", room_.code).Str("token", token_).Text());
    } else if (t == "room") {
        room_.code = StringOr(m, "code");
        room_.seat = seat;
        token_ = StringOr(m, "token");
        // From now on a lost link must take this seat again; repeating the create or join would
        // ask for another one. Storing at once lets a restarted game do the same.
        intent_ = Intent::kResume;
        Store();
    } else if (t == "state") {
        room_.code = StringOr(m, "code");
        room_.seat = seat;
        room_.phase = StringOr(m, "phase");
        room_.secret = IntOr(m, "secret", 0);
        room_.theyPicked = BoolOr(m, "theyPicked", false);
        room_.theyHere = BoolOr(m, "theyHere", false);
        room_.turn = IntOr(m, "turn", -1);
        room_.step = StringOr(m, "step");
        // Lists, board and colours missing from the message keep what the room had, while the
        // fields read above fall back to their defaults.
        if (const std::vector<int>* v = m.Ints("mine")) room_.mine = *v;
        if (const std::vector<int>* v = m.Ints("theirs")) room_.theirs = *v;
        room_.board = IndexOr(m, "board", pref_keys::kBoardCount, room_.board);
        room_.myColor = IndexOr(m, "myColor", pref_keys::kColorCount, room_.myColor);
        room_.theirColor = IndexOr(m, "theirColor", pref_keys::kColorCount, room_.theirColor);
        if (const std::vector<int>* v = m.Ints("log")) room_.log = LogOf(*v);
        // A match that ended while the link was down is closed here, from the state alone, without
        // an "end" message.
        if (room_.phase == "over") {
            room_.winner = IntOr(m, "winner", -1);
            room_.reason = StringOr(m, "reason");
            room_.theirSecret = IntOr(m, "theirSecret", 0);
            intent_ = Intent::kNone;
            Store();
        }
    } else if (t == "picked") {
        if (!mineSeat) room_.theyPicked = true;
        else room_.secret = picking_;
    } else if (t == "repick") {
        room_.secret = 0;
        room_.theyPicked = false;
    } else if (t == "toss") {
        room_.first = IntOr(m, "first", -1);
        room_.phase = "play";
        room_.turn = room_.first;
        room_.step = "ask";
    } else if (t == "answer") {
        room_.step = "fold";
        // Kept as the server keeps it, so that the log stays whole however the scene is loaded.
        const std::string* q = m.String("q");
        const online::Value* yes = m.Find("yes");
        const int question = q ? online::QuestionIndex(*q) : -1;
        // Only a complete answer is logged: a known question, a seat of 0 or 1 and a real boolean.
        // The step has moved to "fold" either way.
        if (question >= 0 && (seat == 0 || seat == 1) && yes && std::holds_alternative<bool>(*yes)) {
            // A full log drops its oldest entry first, so the new one leaves the size at kMaxLog.
            if (room_.log.size() == online::kMaxLog) room_.log.erase(room_.log.begin());
            room_.log.push_back({seat, question, std::get<bool>(*yes)});
        }
    } else if (t == "folded") {
        // The list is replaced, not added to, so the message has to name all the cards folded on
        // that board so far.
        if (const std::vector<int>* v = m.Ints("cards")) (mineSeat ? room_.mine : room_.theirs) = *v;
        room_.turn = IntOr(m, "turn", -1);
        room_.step = "ask";
    } else if (t == "end") {
        room_.phase = "over";
        room_.turn = -1;
        room_.winner = IntOr(m, "winner", -1);
        room_.reason = StringOr(m, "reason");
        room_.named = IntOr(m, "named", 0);
        room_.secret = IntOr(m, "secret", room_.secret);
        // Here "theirs" is one number, the other side's secret; in a state the same key holds the
        // list of folded cards.
        room_.theirSecret = IntOr(m, "theirs", 0);
        intent_ = Intent::kNone;
        Store();
    } else if (t == "left") {
        room_.phase = "over";
        room_.turn = -1;
        // The win goes to the other seat: with this device at 0, 1 - 0 gives 1. Without a seat the
        // winner stays unknown, -1.
        room_.winner = room_.seat >= 0 ? 1 - room_.seat : -1;
        room_.reason = "left";
        intent_ = Intent::kNone;
        Store();
    } else if (t == "away") {
        if (!mineSeat) room_.theyHere = false;
    } else if (t == "back") {
        if (!mineSeat) room_.theyHere = true;
    } else if (t == "error") {
        room_.error = StringOr(m, "code");
        const std::string& code = room_.error;
        // What "no-room" means hangs on the intent: on a resume it ends the seat, on a join only
        // the tries. So intent_ must be read before it is changed.
        if (code == "expired" || ((code == "no-room" || code == "token") && intent_ == Intent::kResume)) {
            // The seat is gone for good: nothing to come back to.
            token_.clear();
            intent_ = Intent::kNone;
            room_.phase.clear();
            Store();
        } else if (code == "update" || code == "version" || code == "replaced" ||
                   ((code == "no-room" || code == "full") && intent_ == Intent::kJoin)) {
            // Trying again would meet the same refusal.
            intent_ = Intent::kNone;
        }
    }
}

// An unknown name returns false and leaves `value` untouched.
bool OnlineSession::Field(const std::string& name, std::string& value) const {
    const OnlineRoom& r = room_;
    const auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    if (name == "connection") value = ConnectionWord();
    else if (name == "code") value = r.code;
    else if (name == "seat") value = std::to_string(r.seat);
    else if (name == "phase") value = r.phase;
    else if (name == "turn") value = std::to_string(r.turn);
    else if (name == "step") value = r.step;
    else if (name == "secret") value = std::to_string(r.secret);
    else if (name == "theyPicked") value = b(r.theyPicked);
    else if (name == "theyHere") value = b(r.theyHere);
    else if (name == "first") value = std::to_string(r.first);
    else if (name == "mine") value = CardList(r.mine);
    else if (name == "theirs") value = CardList(r.theirs);
    else if (name == "board") value = std::to_string(r.board);
    else if (name == "myColor") value = std::to_string(r.myColor);
    else if (name == "theirColor") value = std::to_string(r.theirColor);
    else if (name == "log") {
        // Packed into the same numbers that LogOf unpacks from a state.
        std::vector<int> packed;
        for (const online::Asked& a : r.log) packed.push_back(online::PackAsked(a));
        value = CardList(packed);
    }
    else if (name == "winner") value = std::to_string(r.winner);
    else if (name == "reason") value = r.reason;
    else if (name == "named") value = std::to_string(r.named);
    else if (name == "theirSecret") value = std::to_string(r.theirSecret);
    else if (name == "error") value = r.error;
    else if (name == "tries") value = std::to_string(tries_);
    else return false;
    return true;
}

} // namespace ff
