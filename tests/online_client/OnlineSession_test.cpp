// The online session against a server played by the test: a loopback
// transport that records what the session sends and lets the test answer,
// so that greeting, seats kept in the store, the lost link's backoff and
// the resume with the seat's token run with no network and no real time.
#include "online_client/OnlineSession.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "platform/net/Connection.hpp"

namespace ff {
namespace {

/// What the session's links did: the address of each Open, every line sent,
/// and the events of the link open now.
struct Wire {
    std::vector<std::string> opened;
    std::vector<std::string> sent;
    net::TransportEvents* events = nullptr;
};

class LoopbackTransport final : public net::Transport {
public:
    explicit LoopbackTransport(Wire& wire) : wire_(wire) {}
    void Open(const std::string& url, net::TransportEvents& events) override {
        wire_.opened.push_back(url);
        wire_.events = &events;
    }
    void Send(std::string text) override { wire_.sent.push_back(std::move(text)); }
    void Close() override { wire_.events = nullptr; }

private:
    Wire& wire_;
};

constexpr const char* kUrl = "ws://127.0.0.1:9/play";

class OnlineSessionTest : public ::testing::Test, protected testing::GameSession {
protected:
    OnlineSessionTest() {
        net::SetTransportFactory(engine, [this] { return std::make_unique<LoopbackTransport>(wire); });
        session().SetServer(kUrl);
    }

    OnlineSession& session() { return OnlineSession::Of(engine); }

    /// The server's side of the link open now, handed over at the next frame.
    void Up() {
        ASSERT_NE(wire.events, nullptr);
        wire.events->OnOpen();
        Tick();
    }
    void Say(const std::string& line) {
        ASSERT_NE(wire.events, nullptr);
        wire.events->OnMessage(line);
        Tick();
    }
    void Cut() {
        ASSERT_NE(wire.events, nullptr);
        wire.events->OnClosed("cut");
        Tick();
    }
    std::string LastSent() const { return wire.sent.empty() ? std::string() : wire.sent.back(); }

    /// A room made and joined: this device holds seat 0 of K7QX9M.
    void Seated() {
        session().Create();
        Up();
        Say(R"({"t":"welcome","v":2})");
        Say(R"({"t":"room","code":"K7QX9M","seat":0,"token":"00112233445566778899aabbccddeeff"})");
        Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"pick","secret":0,"theyPicked":false,"theyHere":true,)"
            R"("turn":-1,"step":"ask","mine":[],"theirs":[]})");
    }

    Wire wire;
};

TEST_F(OnlineSessionTest, GreetsThenMakesTheRoomAndKeepsItsSeatInTheStore) {
    prefs.SetInt("BOARD", 2);
    prefs.SetInt("P1C", 7);
    session().Create();
    ASSERT_EQ(wire.opened, std::vector<std::string>{kUrl});
    EXPECT_EQ(session().ConnectionWord(), "connecting");
    Up();
    EXPECT_EQ(LastSent(), R"({"t":"hello","v":2})") << "the version first, before any move";
    EXPECT_FALSE(session().Pick(3)) << "nothing is sent before the server's welcome";
    Say(R"({"t":"welcome","v":2})");
    EXPECT_EQ(session().ConnectionWord(), "ready");
    EXPECT_EQ(LastSent(), R"({"t":"create","board":2,"color":7})") << "this device's board and colour";
    Say(R"({"t":"room","code":"K7QX9M","seat":0,"token":"00112233445566778899aabbccddeeff"})");
    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"wait","secret":0,"theyPicked":false,"theyHere":false,)"
        R"("turn":-1,"step":"ask","mine":[],"theirs":[]})");
    EXPECT_EQ(session().room().phase, "wait");
    EXPECT_EQ(session().room().code, "K7QX9M");
    EXPECT_EQ(prefs.GetString("ONLINE_CODE"), "K7QX9M");
    EXPECT_EQ(prefs.GetString("ONLINE_TOKEN"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(prefs.GetInt("ONLINE_SEAT"), 0);
}

TEST_F(OnlineSessionTest, JoinSendsTheCodeInCapitals) {
    prefs.SetInt("P1C", 99);  // no such colour: the first is sent
    session().Join(" k7qx9m ");
    Up();
    Say(R"({"t":"welcome","v":2})");
    EXPECT_EQ(LastSent(), R"({"t":"join","code":"K7QX9M","color":0})");
    Say(R"({"t":"error","code":"no-room","for":"join","msg":"No such room."})");
    EXPECT_EQ(session().room().error, "no-room");
    Cut();
    Wait(20.0);
    EXPECT_EQ(wire.opened.size(), 1u) << "a refused code is not tried again";
}

TEST_F(OnlineSessionTest, ALostLinkIsOpenedAgainWithBackoffAndResumesTheSeat) {
    Seated();
    wire.sent.clear();
    // Each failed try waits twice as long as the one before, up to 8 s.
    const double waits[] = {0.5, 1.0, 2.0, 4.0, 8.0, 8.0};
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        const std::size_t opens = wire.opened.size();
        Cut();
        EXPECT_EQ(session().ConnectionWord(), "lost");
        Wait(wait - 0.1);
        EXPECT_EQ(wire.opened.size(), opens) << "too early";
        Wait(0.2);
        EXPECT_EQ(wire.opened.size(), opens + 1) << "not tried again";
    }
    EXPECT_EQ(session().reconnectTries(), 6);
    // The server is back: the seat is taken again with its token, and the tries start over.
    Up();
    Say(R"({"t":"welcome","v":2})");
    EXPECT_EQ(LastSent(), R"({"t":"resume","code":"K7QX9M","token":"00112233445566778899aabbccddeeff"})");
    EXPECT_EQ(session().reconnectTries(), 0);
    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":7,"theyPicked":true,"theyHere":false,)"
        R"("turn":1,"step":"fold","mine":[2],"theirs":[1,5],"q":"hairLong","yes":true})");
    EXPECT_EQ(session().room().turn, 1);
    EXPECT_EQ(session().room().secret, 7);
    EXPECT_EQ(session().room().theirs, (std::vector<int>{1, 5}));
    EXPECT_FALSE(session().room().theyHere);
    Say(R"({"t":"back","seat":1})");
    EXPECT_TRUE(session().room().theyHere);
}

// The room's board and colours, and the log of questions kept as the server
// keeps it: from a state, then from each answer; what this game has no board,
// colour or question for is not taken up.
TEST_F(OnlineSessionTest, KeepsTheRoomsBoardColoursAndLog) {
    Seated();
    EXPECT_EQ(session().room().board, -1) << "not said yet";
    // hairShort (1) asked by seat 0, answered yes: 1 * 4 + 0 + 1 = 5; otherBeard (14) by seat 1, no: 58.
    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":7,"theyPicked":true,"theyHere":true,)"
        R"("turn":0,"step":"ask","mine":[],"theirs":[],"board":2,"myColor":4,"theirColor":5,"log":[5,58,72]})");
    const OnlineRoom& room = session().room();
    EXPECT_EQ(room.board, 2);
    EXPECT_EQ(room.myColor, 4);
    EXPECT_EQ(room.theirColor, 5);
    ASSERT_EQ(room.log.size(), 2u) << "72 stands for no question";
    EXPECT_EQ(room.log[1].seat, 1);
    EXPECT_EQ(room.log[1].question, 14);
    EXPECT_FALSE(room.log[1].yes);
    Say(R"({"t":"answer","seat":0,"q":"accHat","yes":true})");
    Say(R"({"t":"answer","seat":1,"q":"noSuchQuestion","yes":true})");
    std::string log;
    ASSERT_TRUE(session().Field("log", log));
    EXPECT_EQ(log, "5,58,53");
    EXPECT_EQ(prefs.GetInt("BOARD"), 0) << "the room's board is not this device's choice";

    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":7,"theyPicked":true,"theyHere":true,)"
        R"("turn":0,"step":"ask","mine":[],"theirs":[],"board":3,"myColor":14,"theirColor":-1,"log":[]})");
    EXPECT_EQ(room.board, 2) << "no such board";
    EXPECT_EQ(room.myColor, 4) << "no such colour";
    EXPECT_EQ(room.theirColor, 5);
    EXPECT_TRUE(room.log.empty());
}

TEST_F(OnlineSessionTest, AReloadResumesTheStoredSeat) {
    prefs.SetString("ONLINE_CODE", "K7QX9M");
    prefs.SetString("ONLINE_TOKEN", "ffeeddccbbaa99887766554433221100");
    prefs.SetInt("ONLINE_SEAT", 1);
    ASSERT_TRUE(session().HasStoredSeat());
    ASSERT_TRUE(session().Resume());
    Up();
    Say(R"({"t":"welcome","v":2})");
    EXPECT_EQ(LastSent(), R"({"t":"resume","code":"K7QX9M","token":"ffeeddccbbaa99887766554433221100"})");
    // The room has gone meanwhile: the seat is forgotten, and nothing is tried again.
    Say(R"({"t":"error","code":"no-room","for":"resume","msg":"No such room."})");
    EXPECT_FALSE(session().HasStoredSeat());
    Cut();
    Wait(20.0);
    EXPECT_EQ(wire.opened.size(), 1u);
}

TEST_F(OnlineSessionTest, TheMovesAndTheirRepliesFollowTheServer) {
    Seated();
    ASSERT_TRUE(session().Pick(12));
    EXPECT_EQ(LastSent(), R"({"t":"pick","card":12})");
    EXPECT_EQ(session().room().secret, 0) << "a pick counts once the server has it";
    Say(R"({"t":"picked","seat":0})");
    EXPECT_EQ(session().room().secret, 12);
    Say(R"({"t":"picked","seat":1})");
    EXPECT_TRUE(session().room().theyPicked);
    Say(R"({"t":"toss","coin":"cara","first":1})");
    EXPECT_EQ(session().room().phase, "play");
    EXPECT_EQ(session().room().turn, 1);
    Say(R"({"t":"answer","seat":1,"q":"hairLong","yes":false})");
    EXPECT_EQ(session().room().step, "fold");
    Say(R"({"t":"folded","seat":1,"cards":[3,4],"turn":0})");
    EXPECT_EQ(session().room().theirs, (std::vector<int>{3, 4}));
    EXPECT_EQ(session().room().turn, 0);
    ASSERT_TRUE(session().Ask("hairLong"));
    EXPECT_EQ(LastSent(), R"({"t":"ask","q":"hairLong"})");
    ASSERT_TRUE(session().Fold({1, 2}));
    EXPECT_EQ(LastSent(), R"({"t":"fold","cards":[1,2]})");
    ASSERT_TRUE(session().Name(9));
    EXPECT_EQ(LastSent(), R"({"t":"name","card":9})");
    Say(R"({"t":"end","winner":1,"reason":"wrong","named":9,"secret":12,"theirs":20})");
    EXPECT_EQ(session().room().phase, "over");
    EXPECT_EQ(session().room().winner, 1);
    EXPECT_EQ(session().room().theirSecret, 20);
    EXPECT_FALSE(session().HasStoredSeat()) << "a finished match is nothing to come back to";
    const std::size_t opens = wire.opened.size();
    Cut();
    Wait(20.0);
    EXPECT_EQ(wire.opened.size(), opens) << "no reconnecting after the end";
}

TEST_F(OnlineSessionTest, AnUnreadableMessageChangesNothing) {
    Seated();
    Say(R"({"t":"toss","first":1)");
    Say("garbage");
    EXPECT_EQ(session().room().phase, "pick");
    EXPECT_EQ(session().room().turn, -1);
}

constexpr const char* kWelcome = R"({"t":"welcome","v":2})";
constexpr const char* kPing = R"({"t":"ping"})";
constexpr const char* kResumeSeat = R"({"t":"resume","code":"K7QX9M","token":"00112233445566778899aabbccddeeff"})";

TEST_F(OnlineSessionTest, AQuietLinkIsPingedAndASilentOneGivenUpThenResumed) {
    std::vector<std::string> heard;
    session().OnServerMessage([&](const online::Message& m) { heard.push_back(m.type); });
    Seated();
    wire.sent.clear();
    heard.clear();
    Wait(OnlineSession::kPingAfterSeconds - 0.5);
    EXPECT_TRUE(wire.sent.empty()) << "pinged before the silence was long enough";
    Wait(1.0);
    ASSERT_EQ(wire.sent, std::vector<std::string>{kPing});
    Say(R"({"t":"pong"})");
    EXPECT_TRUE(heard.empty()) << "a pong is the keep-alive's, not the match's";
    // The reply starts the silence over.
    Wait(OnlineSession::kPingAfterSeconds - 0.5);
    EXPECT_EQ(wire.sent.size(), 1u);
    Wait(1.0);
    ASSERT_EQ(wire.sent.size(), 2u);
    // No reply to this one: one ping at a time, then the link is closed and counted as lost.
    Wait(OnlineSession::kReplySeconds - 1.0);
    EXPECT_EQ(session().ConnectionWord(), "ready");
    EXPECT_EQ(wire.sent.size(), 2u);
    Wait(0.7); // past the reply's time (the ping went out half a second ago), before the next try
    EXPECT_EQ(wire.events, nullptr) << "the silent transport is still open";
    EXPECT_EQ(session().ConnectionWord(), "lost");
    EXPECT_EQ(session().connection(), net::ConnectionState::kLost);
    EXPECT_EQ(session().reconnectTries(), 1);
    EXPECT_TRUE(session().HasStoredSeat());
    // Then the usual backoff, and the seat taken again with its token.
    const std::size_t opens = wire.opened.size();
    Wait(OnlineSession::BackoffSeconds(0) + 0.1);
    ASSERT_EQ(wire.opened.size(), opens + 1);
    Up();
    Say(kWelcome);
    EXPECT_EQ(LastSent(), kResumeSeat);
    EXPECT_EQ(session().ConnectionWord(), "ready");
}

TEST_F(OnlineSessionTest, AnyWordFromTheServerKeepsTheLink) {
    Seated();
    wire.sent.clear();
    // A lively match: the friend's moves come more often than the ping's wait, so no ping is sent.
    for (int k = 0; k < 8; ++k) {
        Wait(OnlineSession::kPingAfterSeconds - 1.0);
        Say(R"({"t":"away","seat":1})");
    }
    EXPECT_TRUE(wire.sent.empty());
    // A ping's reply may be any message, even one unread, or the ping's refusal as too many.
    const char* replies[] = {R"({"t":"back","seat":1})", "garbage",
                             R"({"t":"error","code":"slow","for":"ping","msg":"Slow down."})"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        wire.sent.clear();
        Wait(OnlineSession::kPingAfterSeconds + 0.1); // from the last word
        ASSERT_EQ(wire.sent, std::vector<std::string>{kPing});
        Wait(OnlineSession::kReplySeconds - 1.0);
        Say(reply);
        EXPECT_EQ(session().ConnectionWord(), "ready");
    }
    // Past the last ping's time for a reply, which came.
    Wait(2.0);
    EXPECT_EQ(session().ConnectionWord(), "ready");
    EXPECT_EQ(session().room().error, "") << "a refused ping is no error of the room";
}

TEST_F(OnlineSessionTest, AFrameLongAfterTheLastOnlyPings) {
    // A window asleep until input: its next frame comes a minute later, with
    // the silence of that minute behind it; the link is asked, not dropped.
    Seated();
    wire.sent.clear();
    engine.Tick(60.0);
    EXPECT_EQ(session().ConnectionWord(), "ready");
    ASSERT_EQ(wire.sent, std::vector<std::string>{kPing});
    // The reply wakes it a minute on: it counts, whichever comes first in that frame.
    wire.events->OnMessage(R"({"t":"pong"})");
    engine.Tick(60.0);
    EXPECT_EQ(session().ConnectionWord(), "ready");
    // Woken with no reply to the next ping: that silence is real.
    engine.Tick(60.0);
    ASSERT_EQ(wire.sent.size(), 2u);
    engine.Tick(60.0);
    EXPECT_EQ(session().ConnectionWord(), "lost");
}

TEST_F(OnlineSessionTest, ALinkThatNeverOpensOrIsNeverGreetedIsGivenUp) {
    const struct {
        const char* what;
        bool opens;
        double limit;
    } cases[] = {
        {"never opens", false, OnlineSession::kConnectSeconds},
        {"opens, but no welcome to the greeting", true, OnlineSession::kReplySeconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session().Create();
        if (c.opens) Up();
        Wait(c.limit - 0.5);
        EXPECT_NE(wire.events, nullptr);
        EXPECT_NE(session().ConnectionWord(), "lost");
        Wait(0.7); // past the limit, before the next try
        EXPECT_EQ(wire.events, nullptr);
        EXPECT_EQ(session().ConnectionWord(), "lost");
        const std::size_t opens = wire.opened.size();
        Wait(OnlineSession::BackoffSeconds(0) + 0.1);
        EXPECT_EQ(wire.opened.size(), opens + 1) << "tried again as any lost link";
        session().Forget();
    }
}

TEST(OnlineSessionCode, ReadsOnlyWholeCodesOfTheCodeLetters) {
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {
        {"K7QX9M", "K7QX9M"}, {"k7qx9m", "K7QX9M"}, {" K7Q X9M ", "K7QX9M"},
        {"K7QX9", ""},        {"K7QX9MM", ""},      {"K7QX9O", ""}, // O looks like 0: not a code letter
        {"K7QX91", ""},       {"", ""},             {"K7QX9-", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(OnlineSession::NormalCode(c.typed), c.code) << '"' << c.typed << '"';
}

TEST(OnlineSessionBackoff, DoublesFromHalfASecondUpToEight) {
    const double expected[] = {0.5, 1.0, 2.0, 4.0, 8.0, 8.0, 8.0};
    for (int tries = 0; tries < 7; ++tries) EXPECT_DOUBLE_EQ(OnlineSession::BackoffSeconds(tries), expected[tries]) << tries;
}

} // namespace
} // namespace ff
