// Several server processes sharing their rooms in Redis: the two devices of
// one match on different processes, and a process killed mid-match.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RedisStore.hpp"
#include "ServerHarness.hpp"

namespace ff::testing {
namespace {

#define SKIP_WITHOUT_REDIS(redis) \
    if (!(redis).Available()) GTEST_SKIP() << "redis-server is not installed (scripts/deps installs it): skipped"

std::unique_ptr<WsClient> Greeted(std::uint16_t port) {
    auto client = std::make_unique<WsClient>(port);
    client->Send(R"({"t":"hello","v":2})");
    client->WaitFor("welcome");
    return client;
}

// Two server processes on one Redis, seat 0 through `a` and seat 1 through
// `b`, past the picks (seat 0 holds card 1, seat 1 card 2) and the toss.
struct SplitMatch {
    RedisProcess& redis;
    std::unique_ptr<ServerProcess> server[2];
    std::unique_ptr<WsClient> seat[2];
    std::string code, token[2];
    int turn = -1;

    explicit SplitMatch(RedisProcess& r) : redis(r) {
        for (auto& s : server) s = std::make_unique<ServerProcess>(std::vector<std::string>{"--redis", redis.Address()});
        for (int s = 0; s < 2; ++s) seat[s] = Greeted(server[s]->port());
        seat[0]->Send(R"({"t":"create"})");
        const online::Message room = seat[0]->WaitFor("room");
        code = *room.String("code");
        token[0] = *room.String("token");
        EXPECT_EQ(*seat[0]->WaitFor("state").String("phase"), "wait");
        seat[1]->Send(R"({"t":"join","code":")" + code + "\"}");
        token[1] = *seat[1]->WaitFor("room").String("token");
        // The creator hears of the join from the other process.
        EXPECT_EQ(*seat[0]->WaitFor("state").String("phase"), "pick");
        EXPECT_EQ(*seat[1]->WaitFor("state").String("phase"), "pick");
        // Both at once, on two processes: neither pick may be lost.
        seat[0]->Send(R"({"t":"pick","card":1})");
        seat[1]->Send(R"({"t":"pick","card":2})");
        const std::int64_t first = *seat[0]->WaitFor("toss").Int("first");
        EXPECT_EQ(*seat[1]->WaitFor("toss").Int("first"), first);
        turn = static_cast<int>(first);
    }
    void Ask(const std::string& question) {
        seat[turn]->Send(R"({"t":"ask","q":")" + question + "\"}");
        for (auto& c : seat) EXPECT_EQ(*c->WaitFor("answer").Int("seat"), turn);
    }
    void Fold(const std::string& cards) {
        seat[turn]->Send(R"({"t":"fold","cards":[)" + cards + "]}");
        for (auto& c : seat) EXPECT_EQ(*c->WaitFor("folded").Int("turn"), 1 - turn);
        turn = 1 - turn;
    }
    // Seat `s` comes back through server process `through` with its token.
    online::Message Resume(int s, int through) {
        seat[s] = Greeted(server[through]->port());
        seat[s]->Send(R"({"t":"resume","code":")" + code + R"(","token":")" + token[s] + "\"}");
        return seat[s]->WaitFor("state", 10s);
    }
    // The seat to move names the other's secret; both see the win.
    void Win() {
        const int winner = turn;
        seat[turn]->Send(R"({"t":"name","card":)" + std::to_string(2 - winner) + "}");
        for (int s = 0; s < 2; ++s) {
            const online::Message end = seat[s]->WaitFor("end");
            EXPECT_EQ(*end.Int("winner"), winner);
            EXPECT_EQ(*end.String("reason"), "named");
            EXPECT_EQ(*end.Int("secret"), s + 1);
            EXPECT_EQ(*end.Int("theirs"), 2 - s);
        }
    }
};

TEST(OnlineServerOnRedis, ADeviceOnAKilledProcessResumesOnTheOtherAndTheMatchEndsRight) {
    RedisProcess redis;
    SKIP_WITHOUT_REDIS(redis);
    SplitMatch match(redis);
    match.Ask("hairLong");
    match.Fold("3,4");
    // Mid-turn: a question asked and answered, its folds still to come.
    const int asker = match.turn;
    match.Ask("accGlasses");
    match.server[0]->Kill();
    EXPECT_TRUE(match.server[1]->Running());

    const online::Message state = match.Resume(0, 1);
    EXPECT_EQ(*state.String("phase"), "play");
    EXPECT_EQ(*state.Int("secret"), 1);
    EXPECT_EQ(*state.Int("turn"), asker);
    EXPECT_EQ(*state.String("step"), "fold");
    EXPECT_EQ(*state.String("q"), "accGlasses");
    // The first turn's folds were the other seat's.
    EXPECT_EQ(*state.Ints(asker == 0 ? "theirs" : "mine"), (std::vector<int>{3, 4}));
    match.Fold("5");
    match.Ask("eyesBlue");
    match.Fold("");
    match.Win();
    EXPECT_TRUE(match.server[1]->Running());
}

// The process that held a seat is gone for good: the one that holds the
// other seat sees that (no one else is left to) and says the seat is away.
TEST(OnlineServerOnRedis, TheSurvivingProcessTurnsTheDeadProcesssSeatAway) {
    RedisProcess redis;
    SKIP_WITHOUT_REDIS(redis);
    SplitMatch match(redis);
    const int folder = match.turn;
    match.Ask("hairShort");
    match.Fold("7");
    match.server[0]->Kill();
    // Within the dead process's alive key's lifetime, the next look at the room, and a margin for a loaded machine.
    const auto waitMs =
        std::chrono::milliseconds(server::RedisRoomStore::kAliveMs + server::RedisRoomStore::kLookMs + 10'000);
    EXPECT_EQ(*match.seat[1]->WaitFor("away", waitMs).Int("seat"), 0);

    const online::Message state = match.Resume(0, 1);
    EXPECT_EQ(*state.Ints("mine"), folder == 0 ? std::vector<int>{7} : std::vector<int>{});
    EXPECT_EQ(*match.seat[1]->WaitFor("back").Int("seat"), 0);
    match.Win();
}

// The store itself, as two processes see one room: of two changes made from
// the same copy, the second is refused, and made again from a fresh one.
TEST(OnlineServerOnRedis, TwoStoresNeverLoseAnUpdate) {
    RedisProcess redis;
    SKIP_WITHOUT_REDIS(redis);
    online::ManualClock clock;
    online::SystemEntropy entropy;
    const server::RedisAddress address = server::RedisAddress::Parse(redis.Address());
    server::RedisRoomStore a(address, clock, entropy, {}), b(address, clock, entropy, {});
    EXPECT_NE(a.process(), b.process());

    online::Room& made = a.Add("ABCDEF", 0);
    made.TakeSeat("token-0");
    ASSERT_TRUE(a.Save(made));
    // Redis drops the room by itself if no process is left to: a minute after the rule's own time.
    const std::string pttl = RawExchange(redis.port(), "PTTL ff:room:ABCDEF\r\nQUIT\r\n");
    ASSERT_EQ(pttl.rfind(':', 0), 0u) << pttl;
    const long lifetime = std::stol(pttl.substr(1));
    EXPECT_GT(lifetime, online::Limits{}.roomUnusedMs);
    EXPECT_LE(lifetime, online::Limits{}.roomUnusedMs + 60'000);
    // The same code drawn by the other process at the same moment.
    online::Room& clash = b.Add("ABCDEF", 0);
    clash.TakeSeat("token-x");
    EXPECT_FALSE(b.Save(clash));

    online::Room* seenByA = a.Find("ABCDEF");
    online::Room* seenByB = b.Find("ABCDEF");
    ASSERT_TRUE(seenByA && seenByB);
    EXPECT_EQ(seenByB->seat(0).token, "token-0");
    EXPECT_EQ(seenByA->TakeSeat("token-1"), 1);
    EXPECT_EQ(seenByB->TakeSeat("token-2"), 1);
    EXPECT_TRUE(a.Save(*seenByA));
    EXPECT_FALSE(b.Save(*seenByB));  // made from a copy older than a's write
    seenByB = b.Find("ABCDEF");
    ASSERT_TRUE(seenByB);
    EXPECT_EQ(seenByB->seat(1).token, "token-1");
    EXPECT_EQ(seenByB->TakeSeat("token-2"), -1);

    // A copy read ahead for a batch and not taken is forgotten with it: the next Find reads again.
    a.Prefetch({"ABCDEF"});
    seenByB->seat(1).awaySinceMs = 1234;
    ASSERT_TRUE(b.Save(*seenByB));
    a.ForgetPrefetched();
    ASSERT_NE(a.Find("ABCDEF"), nullptr);
    EXPECT_EQ(a.Find("ABCDEF")->seat(1).awaySinceMs, 1234);

    b.Erase("ABCDEF");
    EXPECT_EQ(a.Find("ABCDEF"), nullptr);
    // Out of reach of any alive key, a connection's process counts as gone.
    EXPECT_TRUE(a.Reachable(std::uint64_t{b.process()} << 32 | 1));
    EXPECT_FALSE(a.Reachable(std::uint64_t{0x7fffffffu} << 32 | 1));
}

// A batch's writes sent ahead, while another process changes one of their
// rooms: every write of that room after the other's change loses (the second
// checks for a revision the first never wrote, however many the other made),
// the room's other writes are not held up, and a command between the queued
// writes takes none of their answers.
TEST(OnlineServerOnRedis, WritesSentAheadLoseTogetherWhenTheirRoomChangedFirstElsewhere) {
    RedisProcess redis;
    SKIP_WITHOUT_REDIS(redis);
    online::ManualClock clock;
    online::SystemEntropy entropy;
    const server::RedisAddress address = server::RedisAddress::Parse(redis.Address());
    server::RedisRoomStore a(address, clock, entropy, {}), b(address, clock, entropy, {});
    for (const char* code : {"ABCDEF", "GHJKMN"}) {
        online::Room& made = a.Add(code, 0);
        made.TakeSeat("token-0");
        ASSERT_TRUE(a.Save(made));
    }

    a.Prefetch({"ABCDEF", "GHJKMN"});
    a.BeginWrites();
    online::Room* r = a.Find("ABCDEF");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TakeSeat("token-1"), 1);
    EXPECT_TRUE(a.Save(*r));
    // The batch's next change of the room starts from its queued one.
    r = a.Find("ABCDEF");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->seat(1).token, "token-1");
    r->seat(0).awaySinceMs = 5;
    EXPECT_TRUE(a.Save(*r));
    online::Room* q = a.Find("GHJKMN");
    ASSERT_NE(q, nullptr);
    q->seat(0).awaySinceMs = 7;
    EXPECT_TRUE(a.Save(*q));
    EXPECT_EQ(a.Writes(), 3u);

    // Meanwhile the other process changes the first room once.
    online::Room* other = b.Find("ABCDEF");
    ASSERT_NE(other, nullptr);
    other->seat(0).awaySinceMs = 99;
    ASSERT_TRUE(b.Save(*other));

    // Asked and answered after the queued writes, which it sends on its way.
    EXPECT_EQ(a.Find("ZZZZZZ"), nullptr);
    EXPECT_EQ(a.EndWrites(), (std::vector<bool>{false, false, true}));
    // The lost room is read again: the other's change, none of this batch's.
    r = a.Find("ABCDEF");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->seat(1).taken);
    EXPECT_EQ(r->seat(0).awaySinceMs, 99);
    a.ForgetPrefetched();
    online::Room* seen = b.Find("GHJKMN");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->seat(0).awaySinceMs, 7);
    // A change made again on the fresh copy is written as before.
    r = a.Find("ABCDEF");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TakeSeat("token-1"), 1);
    EXPECT_TRUE(a.Save(*r));
    EXPECT_EQ(b.Find("ABCDEF")->seat(1).token, "token-1");
}

// Many rooms on two processes, both seats of each picking at once: the two
// processes' batches write the same rooms in the same moments, and whichever
// loses a room makes its pick again, so that every room reaches its toss.
TEST(OnlineServerOnRedis, PicksAtOnceOnTwoProcessesAreNeverLost) {
    RedisProcess redis;
    SKIP_WITHOUT_REDIS(redis);
    ServerProcess server[2] = {ServerProcess({"--redis", redis.Address()}),
                               ServerProcess({"--redis", redis.Address()})};
    constexpr int kRooms = 16;
    std::vector<std::unique_ptr<WsClient>> seat[2];
    for (int i = 0; i < kRooms; ++i) {
        for (int s = 0; s < 2; ++s) seat[s].push_back(Greeted(server[s].port()));
        seat[0][i]->Send(R"({"t":"create"})");
        const std::string code = *seat[0][i]->WaitFor("room").String("code");
        ASSERT_EQ(*seat[0][i]->WaitFor("state").String("phase"), "wait");
        seat[1][i]->Send(R"({"t":"join","code":")" + code + "\"}");
        for (int s = 0; s < 2; ++s) ASSERT_EQ(*seat[s][i]->WaitFor("state").String("phase"), "pick") << i;
    }
    for (int i = 0; i < kRooms; ++i)
        for (int s = 0; s < 2; ++s) seat[s][i]->Send(R"({"t":"pick","card":)" + std::to_string(s + 1) + "}");
    for (int i = 0; i < kRooms; ++i) {
        // A pick lost, and not made again, leaves its room waiting for ever: no toss.
        const online::Message toss[2] = {seat[0][i]->WaitFor("toss"), seat[1][i]->WaitFor("toss")};
        ASSERT_TRUE(toss[0].Int("first") && toss[1].Int("first")) << i;
        EXPECT_EQ(*toss[1].Int("first"), *toss[0].Int("first")) << i;
        // A pick made again although it had been kept would have been refused: no error came before the pong.
        for (int s = 0; s < 2; ++s) {
            seat[s][i]->Send(R"({"t":"ping"})");
            std::optional<online::Message> m;
            while ((m = seat[s][i]->Next()) && m->type != "pong") EXPECT_NE(m->type, "error") << i;
            EXPECT_TRUE(m) << i;
        }
    }
}

} // namespace
} // namespace ff::testing
