#include "online/Authority.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules/Characters.hpp"

namespace ff::online {
namespace {

// Chance from a fixed seed, so that codes and tosses repeat from run to run.
class SeededEntropy final : public Entropy {
public:
    std::uint32_t Next() override { return engine_(); }

private:
    std::mt19937 engine_{7};
};

// The authority with a clock the test moves, and what it said to whom.
struct Bench {
    MemoryRoomStore rooms;
    ManualClock clock;
    SeededEntropy entropy;
    Authority authority{rooms, clock, entropy};
    std::vector<Outgoing> out;

    // Sends `text` from `id` and returns what came back to anyone.
    std::vector<Outgoing>& Send(std::uint64_t id, const std::string& text) {
        out.clear();
        authority.Receive(id, text, out);
        return out;
    }
    // The messages to `id` among the last replies, read back.
    std::vector<Message> To(std::uint64_t id) const {
        std::vector<Message> messages;
        for (const Outgoing& o : out) {
            if (o.to != id) continue;
            Message m;
            EXPECT_EQ(Parse(o.line, m), ParseError::kOk) << o.line;
            messages.push_back(m);
        }
        return messages;
    }
    // The one message to `id`, which must be of `type`.
    Message One(std::uint64_t id, const std::string& type) const {
        const std::vector<Message> messages = To(id);
        EXPECT_EQ(messages.size(), 1u);
        if (messages.empty()) return {};
        EXPECT_EQ(messages[0].type, type) << (messages[0].String("code") ? *messages[0].String("code") : "");
        return messages[0];
    }
    // The error code sent to `id` by the last message ("" when none).
    std::string ErrorTo(std::uint64_t id) const {
        for (const Message& m : To(id))
            if (m.type == "error") return *m.String("code");
        return "";
    }
    std::uint64_t Greeted() {
        const std::uint64_t id = authority.Open();
        Send(id, Line("hello").Int("v", kProtocolVersion).Text());
        EXPECT_EQ(One(id, "welcome").type, "welcome");
        return id;
    }
    void Tick() {
        out.clear();
        authority.Tick(out);
    }
};

// Two devices in one room, secrets picked (seat 0 holds card 1, seat 1 card 2), the coin tossed.
struct Match {
    Bench b;
    std::uint64_t a = 0, c = 0;
    std::string code, tokenA, tokenC;
    int first = -1;

    Match() {
        a = b.Greeted();
        b.Send(a, R"({"t":"create"})");
        const Message room = b.To(a).at(0);
        code = *room.String("code");
        tokenA = *room.String("token");
        c = b.Greeted();
        b.Send(c, R"({"t":"join","code":")" + code + "\"}");
        tokenC = *b.To(c).at(0).String("token");
        b.Send(a, R"({"t":"pick","card":1})");
        b.Send(c, R"({"t":"pick","card":2})");
        first = static_cast<int>(*b.To(a).back().Int("first"));
    }
    std::uint64_t Conn(int seat) const { return seat == 0 ? a : c; }
};

TEST(OnlineAuthority, RoomCodesAvoidLookAlikes) {
    for (const char c : std::string_view("0O1IL")) EXPECT_EQ(kCodeAlphabet.find(c), std::string_view::npos) << c;
    Bench b;
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t id = b.Greeted();
        b.Send(id, R"({"t":"create"})");
        const Message room = b.To(id).at(0);
        const std::string code = *room.String("code");
        EXPECT_EQ(NormalizeCode(code), code);
        const std::string token = *room.String("token");
        EXPECT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_EQ(b.authority.RoomCount(), 50u);
    EXPECT_EQ(NormalizeCode("k7qx9m"), "K7QX9M");
    for (const char* bad : {"", "K7QX9", "K7QX9MM", "K7QX0M", "K7QXIM", "K7 X9M"}) EXPECT_EQ(NormalizeCode(bad), "") << bad;
}

TEST(OnlineAuthority, HelloChecksTheVersion) {
    struct Case {
        const char* line;
        const char* error;
        bool close;
    };
    const Case cases[] = {
        {R"({"t":"create"})", "hello", false},
        {R"({"t":"hello"})", "field", false},
        {R"({"t":"hello","v":"1"})", "field", false},
        {R"({"t":"hello","v":1,"x":2})", "field", false},
        {R"({"t":"hello","v":0})", "update", true},
        {R"({"t":"hello","v":1})", "update", true},
        {R"({"t":"hello","v":3})", "version", true},
    };
    for (const Case& c : cases) {
        Bench b;
        const std::uint64_t id = b.authority.Open();
        b.Send(id, c.line);
        ASSERT_EQ(b.out.size(), 1u) << c.line;
        EXPECT_EQ(b.ErrorTo(id), c.error) << c.line;
        EXPECT_EQ(b.out[0].close, c.close) << c.line;
    }
    Bench b;
    const std::uint64_t id = b.authority.Open();
    b.Send(id, R"({"t":"hello","v":0})");
    EXPECT_NE(b.out[0].line.find("Please update"), std::string::npos);
}

TEST(OnlineAuthority, AWholeMatchThroughTheAuthority) {
    Match m;
    Bench& b = m.b;
    ASSERT_TRUE(m.first == 0 || m.first == 1);
    const int second = 1 - m.first;
    // Both saw the same toss.
    const std::uint64_t asker = m.Conn(m.first);
    const std::uint64_t other = m.Conn(second);
    // The asker asks about the other's secret, and both see the answer the secret gives.
    const char* question = m.first == 0 ? "accGlasses" : "accEarrings";  // card 2 wears glasses; card 1 earrings
    ASSERT_EQ(m.first == 0 ? kCharacters[1].gafas : kCharacters[0].pendientes, true);
    b.Send(asker, std::string(R"({"t":"ask","q":")") + question + "\"}");
    for (const std::uint64_t id : {asker, other}) {
        const Message answer = b.One(id, "answer");
        EXPECT_EQ(*answer.Int("seat"), m.first);
        EXPECT_EQ(std::get<bool>(*answer.Find("yes")), true);
    }
    b.Send(asker, R"({"t":"fold","cards":[5,9,5]})");
    for (const std::uint64_t id : {asker, other}) {
        const Message folded = b.One(id, "folded");
        EXPECT_EQ(*folded.Int("seat"), m.first);
        EXPECT_EQ(*folded.Ints("cards"), (std::vector<int>{5, 9}));
        EXPECT_EQ(*folded.Int("turn"), second);
    }
    // The second seat names a wrong card and loses at once; both learn both secrets only now.
    b.Send(other, R"({"t":"name","card":7})");
    for (const int seat : {0, 1}) {
        const Message end = b.One(m.Conn(seat), "end");
        EXPECT_EQ(*end.Int("winner"), m.first);
        EXPECT_EQ(*end.String("reason"), "wrong");
        EXPECT_EQ(*end.Int("secret"), seat + 1);
        EXPECT_EQ(*end.Int("theirs"), 2 - seat);
    }
    b.Send(asker, R"({"t":"ask","q":"hairLong"})");
    EXPECT_EQ(b.ErrorTo(asker), "phase");
}

TEST(OnlineAuthority, NamingTheSecretWins) {
    Match m;
    const std::uint64_t asker = m.Conn(m.first);
    m.b.Send(asker, R"({"t":"name","card":)" + std::to_string(2 - m.first) + "}");
    const Message end = m.b.One(asker, "end");
    EXPECT_EQ(*end.Int("winner"), m.first);
    EXPECT_EQ(*end.String("reason"), "named");
}

TEST(OnlineAuthority, TheOtherSecretStaysHiddenUntilTheEnd) {
    Match m;
    Bench& b = m.b;
    // Every line either seat received while playing, the state on a return included.
    std::vector<Outgoing> seen;
    const std::uint64_t asker = m.Conn(m.first);
    b.Send(asker, R"({"t":"ask","q":"hairLong"})");
    seen.insert(seen.end(), b.out.begin(), b.out.end());
    b.out.clear();
    b.authority.Close(m.a, b.out);
    const std::uint64_t back = b.Greeted();
    b.Send(back, R"({"t":"resume","code":")" + m.code + R"(","token":")" + m.tokenA + "\"}");
    seen.insert(seen.end(), b.out.begin(), b.out.end());
    for (const Outgoing& o : seen) {
        Message msg;
        ASSERT_EQ(Parse(o.line, msg), ParseError::kOk);
        EXPECT_EQ(msg.Find("theirs") && msg.type != "state", false) << o.line;
        EXPECT_EQ(msg.Find("theirSecret"), nullptr) << o.line;
        if (msg.type == "state") {
            EXPECT_EQ(*msg.Int("secret"), 1) << o.line;
        }
    }
}

// Each move refused with its reply, and the match unharmed: the right move still works after it.
TEST(OnlineAuthority, RefusesIllegalMovesAndGoesOn) {
    Match m;
    Bench& b = m.b;
    const std::uint64_t asker = m.Conn(m.first);
    const std::uint64_t waiter = m.Conn(1 - m.first);
    struct Case {
        bool byAsker;
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {false, R"({"t":"ask","q":"hairLong"})", "turn"},             // the other seat's move
        {false, R"({"t":"name","card":1})", "turn"},
        {true, R"({"t":"fold","cards":[3]})", "phase"},              // folds before the answer
        {true, R"({"t":"ask","q":"hairPurple"})", "question"},
        {true, R"({"t":"ask","q":"HAIRLONG"})", "question"},
        {true, R"({"t":"ask","q":7})", "field"},
        {true, R"({"t":"ask"})", "field"},
        {true, R"({"t":"ask","q":"hairLong","seat":0})", "field"},  // a seat is never the client's to name
        {true, R"({"t":"name","card":0})", "card"},
        {true, R"({"t":"name","card":25})", "card"},
        {true, R"({"t":"name","card":-3})", "card"},
        {true, R"({"t":"name","card":999999999})", "card"},
        {true, R"({"t":"name","card":"Amara"})", "field"},
        {true, R"({"t":"pick","card":3})", "phase"},
        {true, R"({"t":"create"})", "seated"},
        {true, R"({"t":"join","code":"AAAAAA"})", "seated"},
        {true, R"({"t":"dance"})", "unknown"},
        {true, R"({"t":"hello","v":1})", "unknown"},
        {true, "not even json", "malformed"},
        {true, "{\"t\":\"ask\",\"q\":\"hairLong\"", "malformed"},
    };
    for (const Case& c : cases) {
        const std::uint64_t from = c.byAsker ? asker : waiter;
        b.Send(from, c.line);
        ASSERT_EQ(b.out.size(), 1u) << c.line;
        EXPECT_EQ(b.out[0].to, from) << c.line;
        EXPECT_EQ(b.ErrorTo(from), c.error) << c.line;
        EXPECT_FALSE(b.out[0].close) << c.line;
        b.clock.Advance(200);  // within the rate limit
    }
    b.Send(asker, R"({"t":"ask","q":"hairLong"})");
    EXPECT_EQ(b.To(waiter).at(0).type, "answer");
    b.Send(asker, R"({"t":"fold","cards":[25]})");
    EXPECT_EQ(b.ErrorTo(asker), "card");
    b.Send(asker, R"({"t":"ask","q":"hairShort"})");
    EXPECT_EQ(b.ErrorTo(asker), "phase");  // one question a turn
    b.Send(asker, R"({"t":"fold","cards":[]})");
    EXPECT_EQ(*b.One(waiter, "folded").Int("turn"), 1 - m.first);
}

// The board is the creator's; each side keeps its colour, and the joiner's
// side takes the palette's next when both chose alike: both devices hear the same.
TEST(OnlineAuthority, TheCreatorsBoardAndBothColoursReachBothSeats) {
    Bench b;
    const std::uint64_t a = b.Greeted();
    b.Send(a, R"({"t":"create","board":2,"color":4})");
    const std::string code = *b.To(a).at(0).String("code");
    const Message waiting = b.To(a).at(1);
    EXPECT_EQ(*waiting.Int("board"), 2);
    EXPECT_EQ(*waiting.Int("myColor"), 4);
    const std::uint64_t c = b.Greeted();
    b.Send(c, R"({"t":"join","code":")" + code + R"(","color":4})");
    const Message forCreator = b.One(a, "state");
    EXPECT_EQ(*forCreator.Int("board"), 2);
    EXPECT_EQ(*forCreator.Int("myColor"), 4);
    EXPECT_EQ(*forCreator.Int("theirColor"), 5);
    const Message forJoiner = b.To(c).at(1);
    ASSERT_EQ(forJoiner.type, "state");
    EXPECT_EQ(*forJoiner.Int("board"), 2);
    EXPECT_EQ(*forJoiner.Int("myColor"), 5);
    EXPECT_EQ(*forJoiner.Int("theirColor"), 4);

    // Left out, the board is the first and the colour 0 (the joiner's then the next).
    const std::uint64_t plain = b.Greeted();
    b.Send(plain, R"({"t":"create"})");
    EXPECT_EQ(*b.To(plain).at(1).Int("board"), 0);
    EXPECT_EQ(*b.To(plain).at(1).Int("myColor"), 0);
}

// A board or a colour the game does not have, of the wrong kind or too long to
// read: one error, no room made or joined, and the same device may try again.
TEST(OnlineAuthority, RefusesABoardOrColourTheGameDoesNotHave) {
    Bench b;
    const std::uint64_t a = b.Greeted();
    b.Send(a, R"({"t":"create","board":1,"color":2})");
    const std::string code = *b.To(a).at(0).String("code");
    const std::uint64_t c = b.Greeted();
    const std::string join = R"({"t":"join","code":")" + code + "\"";
    struct Case {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {R"({"t":"create","board":3,"color":0})", "field"},
        {R"({"t":"create","board":-1})", "field"},
        {R"({"t":"create","board":"1"})", "field"},
        {R"({"t":"create","board":[1]})", "field"},
        {R"({"t":"create","color":14})", "field"},
        {R"({"t":"create","color":true})", "field"},
        {R"({"t":"create","board":999999999})", "field"},
        {R"({"t":"create","board":1234567890})", "malformed"},  // past nine digits: not read at all
        {R"({"t":"create","board":1,"colour":1})", "field"},
        {join + R"(,"color":14})", "field"},
        {join + R"(,"color":-2})", "field"},
        {join + R"(,"color":"red"})", "field"},
        {join + R"(,"color":3,"board":2})", "field"},  // the board is the creator's alone
        {join + R"(,"color":")" + std::string(kMaxStringBytes + 1, '7') + "\"}", "malformed"},
    };
    for (const Case& k : cases) {
        b.Send(c, k.line);
        ASSERT_EQ(b.out.size(), 1u) << k.line;
        EXPECT_EQ(b.ErrorTo(c), k.error) << k.line;
        EXPECT_FALSE(b.out[0].close) << k.line;
        EXPECT_EQ(b.authority.RoomOf(c), "") << k.line;
        b.clock.Advance(200);  // within the rate limit
    }
    EXPECT_EQ(b.authority.RoomCount(), 1u);
    b.Send(c, join + R"(,"color":13})");
    EXPECT_EQ(*b.To(c).at(1).Int("myColor"), 13);
    EXPECT_EQ(*b.To(c).at(1).Int("board"), 1);
}

TEST(OnlineAuthority, EqualSecretsArePickedAgain) {
    Bench b;
    const std::uint64_t a = b.Greeted();
    b.Send(a, R"({"t":"create"})");
    const std::string code = *b.To(a).at(0).String("code");
    const std::uint64_t c = b.Greeted();
    b.Send(c, R"({"t":"join","code":")" + code + "\"}");
    b.Send(a, R"({"t":"pick","card":4})");
    EXPECT_EQ(b.One(c, "picked").type, "picked");
    b.Send(a, R"({"t":"pick","card":5})");
    EXPECT_EQ(b.ErrorTo(a), "picked");
    b.Send(c, R"({"t":"pick","card":4})");
    EXPECT_EQ(b.To(a).back().type, "repick");
    EXPECT_EQ(b.To(c).back().type, "repick");
    b.Send(c, R"({"t":"pick","card":4})");
    b.Send(a, R"({"t":"pick","card":6})");
    EXPECT_EQ(b.To(c).back().type, "toss");
}

TEST(OnlineAuthority, JoinAndResumeNeedTheRightCodeAndToken) {
    Match m;
    Bench& b = m.b;
    const std::uint64_t thief = b.Greeted();
    b.Send(thief, R"({"t":"join","code":")" + m.code + "\"}");
    EXPECT_EQ(b.ErrorTo(thief), "full");
    b.Send(thief, R"({"t":"resume","code":")" + m.code + R"(","token":"00000000000000000000000000000000"})");
    EXPECT_EQ(b.ErrorTo(thief), "token");
    b.Send(thief, R"({"t":"resume","code":")" + m.code + R"(","token":""})");
    EXPECT_EQ(b.ErrorTo(thief), "token");
    b.Send(thief, R"({"t":"resume","code":")" + m.code + "\"}");
    EXPECT_EQ(b.ErrorTo(thief), "field");
    b.Send(thief, R"({"t":"join","code":"ZZZZZZ"})");
    EXPECT_EQ(b.ErrorTo(thief), "no-room");
    b.Send(thief, R"({"t":"ask","q":"hairLong"})");
    EXPECT_EQ(b.ErrorTo(thief), "no-seat");
}

TEST(OnlineAuthority, AReturningDeviceGetsItsBoardBack) {
    Match m;
    Bench& b = m.b;
    const int seat = m.first;
    b.Send(m.Conn(seat), R"({"t":"ask","q":"hairLong"})");
    b.Send(m.Conn(seat), R"({"t":"fold","cards":[3,4]})");
    b.out.clear();
    b.authority.Close(m.Conn(seat), b.out);
    EXPECT_EQ(b.One(m.Conn(1 - seat), "away").type, "away");
    b.clock.Advance(60 * 1000);
    b.Tick();
    EXPECT_TRUE(b.out.empty());  // a minute away is not yet a forfeit

    // The lowercase code serves as well as the capitals.
    std::string lower = m.code;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::uint64_t back = b.Greeted();
    b.Send(back, R"({"t":"resume","code":")" + lower + R"(","token":")" + (seat == 0 ? m.tokenA : m.tokenC) + "\"}");
    const Message state = b.One(back, "state");
    EXPECT_EQ(*state.String("phase"), "play");
    EXPECT_EQ(*state.Int("seat"), seat);
    EXPECT_EQ(*state.Int("secret"), seat + 1);
    EXPECT_EQ(*state.Int("turn"), 1 - seat);
    EXPECT_EQ(*state.Ints("mine"), (std::vector<int>{3, 4}));
    // The question of that turn, for the log: card 2 (seat 1's) has short hair, card 1 long.
    EXPECT_EQ(*state.Ints("log"), std::vector<int>{PackAsked({seat, QuestionIndex("hairLong"), seat == 1})});
    EXPECT_EQ(b.One(m.Conn(1 - seat), "back").type, "back");
    // The match goes on from there.
    b.Send(m.Conn(1 - seat), R"({"t":"ask","q":"hairShort"})");
    EXPECT_EQ(b.To(back).at(0).type, "answer");
}

TEST(OnlineAuthority, ASecondConnectionWithTheTokenReplacesTheFirst) {
    Match m;
    Bench& b = m.b;
    const std::uint64_t again = b.Greeted();
    b.Send(again, R"({"t":"resume","code":")" + m.code + R"(","token":")" + m.tokenA + "\"}");
    EXPECT_EQ(b.ErrorTo(m.a), "replaced");
    EXPECT_EQ(b.One(again, "state").type, "state");
    b.Send(m.a, R"({"t":"ping"})");
    b.Send(m.a, R"({"t":"name","card":2})");
    EXPECT_EQ(b.ErrorTo(m.a), "no-seat");
}

TEST(OnlineAuthority, TwoMinutesAwayForfeits) {
    Match m;
    Bench& b = m.b;
    b.out.clear();
    b.authority.Close(m.c, b.out);
    b.clock.Advance(2 * 60 * 1000 - 1);
    b.Tick();
    EXPECT_TRUE(b.out.empty());
    b.clock.Advance(1);
    b.Tick();
    const Message end = b.One(m.a, "end");
    EXPECT_EQ(*end.Int("winner"), 0);
    EXPECT_EQ(*end.String("reason"), "left");
    // The finished room is kept a minute for a returning device, then dropped.
    b.clock.Advance(59 * 1000);
    b.Tick();
    EXPECT_EQ(b.authority.RoomCount(), 1u);
    b.clock.Advance(1000);
    b.Tick();
    EXPECT_EQ(b.authority.RoomCount(), 0u);
}

TEST(OnlineAuthority, ARoomBothLeftIsDroppedWithoutAWinner) {
    Match m;
    Bench& b = m.b;
    b.out.clear();
    b.authority.Close(m.a, b.out);
    b.authority.Close(m.c, b.out);
    b.clock.Advance(2 * 60 * 1000);
    b.Tick();
    EXPECT_TRUE(b.out.empty());
    EXPECT_EQ(b.authority.RoomCount(), 0u);
    EXPECT_EQ(b.authority.ConnectionCount(), 0u);
}

TEST(OnlineAuthority, LeavingLosesAtOnce) {
    Match m;
    m.b.Send(m.c, R"({"t":"leave"})");
    EXPECT_EQ(m.b.One(m.c, "left").type, "left");
    EXPECT_EQ(*m.b.One(m.a, "end").String("reason"), "left");
}

TEST(OnlineAuthority, AnUnusedRoomExpires) {
    Bench b;
    const std::uint64_t a = b.Greeted();
    b.Send(a, R"({"t":"create"})");
    const std::string code = *b.To(a).at(0).String("code");
    b.clock.Advance(10 * 60 * 1000);
    b.Tick();
    EXPECT_EQ(b.ErrorTo(a), "expired");
    EXPECT_EQ(b.authority.RoomCount(), 0u);
    const std::uint64_t late = b.Greeted();
    b.Send(late, R"({"t":"join","code":")" + code + "\"}");
    EXPECT_EQ(b.ErrorTo(late), "no-room");
    b.Send(a, R"({"t":"create"})");  // free to make another
    EXPECT_EQ(b.To(a).at(0).type, "room");
}

TEST(OnlineAuthority, AFloodIsRefusedMessageByMessage) {
    Match m;
    Bench& b = m.b;
    int slow = 0, pongs = 0;
    for (int i = 0; i < 200; ++i) {
        b.Send(m.c, R"({"t":"ping"})");
        for (const Message& msg : b.To(m.c)) {
            slow += msg.type == "error" && *msg.String("code") == "slow";
            pongs += msg.type == "pong";
        }
    }
    // The burst, less the hello, the join and the pick; one refusal for each of the others.
    EXPECT_EQ(pongs, 20 - 3);
    EXPECT_EQ(slow, 200 - pongs);
    b.clock.Advance(1000);
    b.Send(m.c, R"({"t":"ping"})");
    EXPECT_EQ(b.One(m.c, "pong").type, "pong");
    // The other seat was never slowed.
    b.Send(m.a, R"({"t":"ping"})");
    EXPECT_EQ(b.One(m.a, "pong").type, "pong");
}

TEST(OnlineAuthority, UnreadableFramesGetTheirReply) {
    Bench b;
    const std::uint64_t id = b.Greeted();
    b.out.clear();
    b.authority.ReceiveUnreadable(id, true, b.out);
    EXPECT_EQ(b.ErrorTo(id), "binary");
    b.out.clear();
    b.authority.ReceiveUnreadable(id, false, b.out);
    EXPECT_EQ(b.ErrorTo(id), "too-long");
    b.Send(id, std::string(kMaxMessageBytes + 1, '{'));
    EXPECT_EQ(b.ErrorTo(id), "too-long");
}

// Rooms kept as records and every Find a fresh copy, as a store that several
// processes share keeps them. `collide` saves fail as if another process had
// written first; connections of process `stopped` are out of reach.
class RecordStore final : public RoomStore {
public:
    int collide = 0;
    std::uint32_t stopped = 0;

    Room* Find(std::string_view code) override {
        const auto it = records_.find(std::string(code));
        if (it == records_.end()) return nullptr;
        return Copy(it->first, it->second);
    }
    Room& Add(const std::string& code, std::int64_t nowMs) override {
        copies_[code] = std::make_unique<Room>(code, nowMs);
        return *copies_[code];
    }
    bool Save(const Room& room) override {
        if (collide > 0) {
            --collide;
            return false;
        }
        records_[room.code()] = room.Encode();
        return true;
    }
    void Erase(std::string_view code) override { records_.erase(std::string(code)); }
    void ForEach(const std::function<void(Room&)>& visit) override {
        for (const auto& [code, record] : records_) visit(*Copy(code, record));
    }
    std::size_t Size() const override { return records_.size(); }
    bool Reachable(std::uint64_t id) override { return (id >> 32) != stopped; }

private:
    Room* Copy(const std::string& code, const std::string& record) {
        copies_[code] = std::make_unique<Room>(*Room::Decode(record));
        return copies_[code].get();
    }
    std::map<std::string, std::string> records_;
    std::map<std::string, std::unique_ptr<Room>> copies_;
};

// Two server processes, 1 and 2, sharing one store: seat 0 plays through the
// first, seat 1 through the second; each process's lines for the other's
// connection are in its own `out`, as its transport would publish them.
struct TwoProcesses {
    RecordStore store;
    ManualClock clock;
    SeededEntropy entropy;
    Authority one{store, clock, entropy, {}, 1}, two{store, clock, entropy, {}, 2};
    std::uint64_t seat[2] = {0, 0};
    int first = -1;
    std::vector<Outgoing> out;

    Authority& Of(int s) { return s == 0 ? one : two; }
    std::vector<Outgoing>& Send(int s, const std::string& text) {
        out.clear();
        Of(s).Receive(seat[s], text, out);
        return out;
    }
    // The types of the lines to seat `s` among the last replies, in order.
    std::vector<std::string> To(int s) const {
        std::vector<std::string> types;
        for (const Outgoing& o : out) {
            Message m;
            if (o.to == seat[s] && Parse(o.line, m) == ParseError::kOk)
                types.push_back(m.type == "error" ? "error:" + *m.String("code") : m.type);
        }
        return types;
    }

    TwoProcesses() {
        for (int s = 0; s < 2; ++s) {
            seat[s] = Of(s).Open();
            Send(s, R"({"t":"hello","v":2})");
        }
        EXPECT_EQ(seat[0] >> 32, 1u);
        EXPECT_EQ(seat[1] >> 32, 2u);
        Send(0, R"({"t":"create"})");
        Message room;
        Parse(out.at(0).line, room);
        Send(1, R"({"t":"join","code":")" + *room.String("code") + "\"}");
        EXPECT_EQ(To(0), (std::vector<std::string>{"state"}));  // the join, told across
        Send(0, R"({"t":"pick","card":1})");
        Send(1, R"({"t":"pick","card":2})");
        Message toss;
        Parse(out.back().line, toss);
        first = static_cast<int>(*toss.Int("first"));
    }
};

TEST(OnlineAuthorityShared, AChangeThatCollidesIsMadeAgainOnAFreshCopy) {
    TwoProcesses p;
    const int s = p.first;
    p.store.collide = 1;
    p.Send(s, R"({"t":"ask","q":"hairLong"})");
    // Made once, as if nothing had collided.
    EXPECT_EQ(p.To(s), (std::vector<std::string>{"answer"}));
    EXPECT_EQ(p.To(1 - s), (std::vector<std::string>{"answer"}));

    // Colliding every time: refused, and nothing of it stays.
    p.store.collide = 1000;
    p.Send(s, R"({"t":"fold","cards":[5]})");
    EXPECT_EQ(p.To(s), (std::vector<std::string>{"error:busy"}));
    EXPECT_TRUE(p.To(1 - s).empty());
    p.store.collide = 0;
    p.Send(s, R"({"t":"fold","cards":[6]})");
    ASSERT_EQ(p.To(1 - s), (std::vector<std::string>{"folded"}));
    Message folded;
    Parse(p.out.back().line, folded);
    EXPECT_EQ(*folded.Ints("cards"), (std::vector<int>{6}));

    // A room made on a code another process took in the same moment is made on another.
    p.store.collide = 1;
    const std::uint64_t maker = p.one.Open();
    p.out.clear();
    p.one.Receive(maker, R"({"t":"hello","v":2})", p.out);
    p.one.Receive(maker, R"({"t":"create"})", p.out);
    Message room;
    ASSERT_EQ(Parse(p.out.at(1).line, room), ParseError::kOk);
    EXPECT_EQ(room.type, "room");
}

// No process is left to hear the seat's socket close: the process of the
// other seat finds it out, and the seat's clock runs as for any seat away.
TEST(OnlineAuthorityShared, ASeatOfAStoppedProcessTurnsAwayAndForfeits) {
    TwoProcesses p;
    p.store.stopped = 2;
    p.out.clear();
    p.one.Tick(p.out);
    EXPECT_EQ(p.To(0), (std::vector<std::string>{"away"}));
    p.out.clear();
    p.one.Tick(p.out);
    EXPECT_TRUE(p.out.empty());  // said once
    p.clock.Advance(2 * 60 * 1000);
    p.one.Tick(p.out);
    ASSERT_EQ(p.To(0), (std::vector<std::string>{"end"}));
    Message end;
    Parse(p.out.back().line, end);
    EXPECT_EQ(*end.Int("winner"), 0);
    EXPECT_EQ(*end.String("reason"), "left");
}

// A process only too slow to show it runs (its alive key lapsed): the other
// turns its seat away, and it takes the seat back for its connection, which
// then hears the moves again.
TEST(OnlineAuthorityShared, AProcessTakesBackASeatTurnedAwayWhileItStillHeldIt) {
    TwoProcesses p;
    p.store.stopped = 1;
    p.out.clear();
    p.two.Tick(p.out);
    EXPECT_EQ(p.To(1), (std::vector<std::string>{"away"}));
    p.store.stopped = 0;
    p.out.clear();
    p.one.Tick(p.out);
    EXPECT_EQ(p.To(1), (std::vector<std::string>{"back"}));
    p.clock.Advance(2 * 60 * 1000);
    p.out.clear();
    p.two.Tick(p.out);
    EXPECT_TRUE(p.out.empty());  // no forfeit: the seat is held
    const int s = p.first;
    p.Send(s, R"({"t":"ask","q":"hairLong"})");
    EXPECT_EQ(p.To(0), (std::vector<std::string>{"answer"}));
    EXPECT_EQ(p.To(1), (std::vector<std::string>{"answer"}));
}

} // namespace
} // namespace ff::online
