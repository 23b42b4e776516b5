#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ServerHarness.hpp"

namespace ff::testing {
namespace {

// Two devices through a real server: hello, a room made and joined, secrets
// picked (seat 0 holds card 1, seat 1 card 2), the coin seen by both.
struct OnlineMatch {
    ServerProcess& server;
    std::unique_ptr<WsClient> seat[2];
    std::string code, token[2];
    int first = -1;

    explicit OnlineMatch(ServerProcess& s) : server(s) {
        for (auto& c : seat) {
            c = std::make_unique<WsClient>(server.port());
            c->Send(R"({"t":"hello","v":2})");
            c->WaitFor("welcome");
        }
        seat[0]->Send(R"({"t":"create"})");
        const online::Message room = seat[0]->WaitFor("room");
        code = *room.String("code");
        token[0] = *room.String("token");
        seat[1]->Send(R"({"t":"join","code":")" + code + "\"}");
        token[1] = *seat[1]->WaitFor("room").String("token");
        seat[0]->WaitFor("state");
        seat[1]->WaitFor("state");
        seat[0]->Send(R"({"t":"pick","card":1})");
        seat[1]->Send(R"({"t":"pick","card":2})");
        const std::int64_t a = *seat[0]->WaitFor("toss").Int("first");
        const std::int64_t b = *seat[1]->WaitFor("toss").Int("first");
        EXPECT_EQ(a, b);  // one toss, the same on both devices
        first = static_cast<int>(a);
    }
    WsClient& Turn() { return *seat[first]; }
    WsClient& Waiting() { return *seat[1 - first]; }
    // One full turn by the seat to move: a question, its answer on both devices, a fold.
    void PlayTurn(const std::string& question, const std::string& cards) {
        const int asker = first;
        Turn().Send(R"({"t":"ask","q":")" + question + "\"}");
        for (auto& c : seat) EXPECT_EQ(*c->WaitFor("answer").Int("seat"), asker);
        Turn().Send(R"({"t":"fold","cards":[)" + cards + "]}");
        for (auto& c : seat) EXPECT_EQ(*c->WaitFor("folded").Int("turn"), 1 - asker);
        first = 1 - asker;
    }
    // The seat to move names the other's secret; both see the win.
    void Win() {
        const int winner = first;
        Turn().Send(R"({"t":"name","card":)" + std::to_string(2 - winner) + "}");
        for (int s = 0; s < 2; ++s) {
            const online::Message end = seat[s]->WaitFor("end");
            EXPECT_EQ(*end.Int("winner"), winner);
            EXPECT_EQ(*end.String("reason"), "named");
            EXPECT_EQ(*end.Int("theirs"), 2 - s);
        }
    }
};

// Sends `text` until the reply `type` comes, again after each "slow"; returns
// any other error's code, or "" once `type` came (within ten seconds).
std::string Insist(WsClient& client, const std::string& text, const std::string& type) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        client.Send(text);
        for (std::optional<online::Message> m = client.Next(); m; m = client.Next()) {
            if (m->type == type) return "";
            if (m->type != "error") continue;
            if (*m->String("code") != "slow") return *m->String("code");
            break;
        }
    }
    return "timeout";
}

TEST(OnlineServer, TwoDevicesPlayAWholeMatch) {
    ServerProcess server;
    OnlineMatch match(server);
    match.PlayTurn("hairLong", "3,4");
    match.PlayTurn("accGlasses", "");
    match.PlayTurn("otherBeard", "5");
    match.Win();
}

TEST(OnlineServer, AnOldGameIsToldToUpdate) {
    ServerProcess server;
    WsClient old(server.port());
    old.Send(R"({"t":"hello","v":0})");
    const online::Message error = old.WaitFor("error");
    EXPECT_EQ(*error.String("code"), "update");
    EXPECT_NE(error.String("msg")->find("Please update"), std::string::npos);
    EXPECT_FALSE(old.Next(5s).has_value());
    EXPECT_TRUE(old.Closed());
}

// Every attack gets its reply, and the same match then plays on to its end.
TEST(OnlineServer, RefusesAttacksAndTheMatchGoesOn) {
    ServerProcess server;
    OnlineMatch match(server);
    WsClient& waiting = match.Waiting();
    WsClient& turn = match.Turn();

    waiting.Send(R"({"t":"ask","q":"hairLong"})");  // the other seat's move
    EXPECT_EQ(waiting.NextError(), "turn");
    waiting.Send(R"({"t":"ask","q":"hairLong","seat":)" + std::to_string(match.first) + "}");
    EXPECT_EQ(waiting.NextError(), "field");
    turn.Send(R"({"t":"fold","cards":[1]})");  // out of its order in the turn
    EXPECT_EQ(turn.NextError(), "phase");
    turn.Send(R"({"t":"ask","q":"hairPink"})");
    EXPECT_EQ(turn.NextError(), "question");
    turn.Send(R"({"t":"name","card":25})");
    EXPECT_EQ(turn.NextError(), "card");

    // A stolen room code, without the seat's token.
    WsClient thief(server.port());
    thief.Send(R"({"t":"hello","v":2})");
    thief.WaitFor("welcome");
    thief.Send(R"({"t":"join","code":")" + match.code + "\"}");
    EXPECT_EQ(thief.NextError(), "full");
    thief.Send(R"({"t":"resume","code":")" + match.code + R"(","token":"0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(thief.NextError(), "token");

    // Ten megabytes in one message, garbage bytes, and a flood.
    waiting.Send(R"({"t":"ping","pad":")" + std::string(10 * 1024 * 1024, 'x') + "\"}");
    EXPECT_EQ(waiting.NextError(), "too-long");
    waiting.SendBinary(std::string("\x00\xff\xfe garbage \x01", 13));
    EXPECT_EQ(waiting.NextError(), "binary");
    waiting.Send("\x7f{{{garbage]]]");
    EXPECT_EQ(waiting.NextError(), "malformed");
    constexpr int kFlood = 300;
    for (int i = 0; i < kFlood; ++i) waiting.Send(R"({"t":"ping"})");
    // Each message of the flood has exactly one reply: a pong while the allowance lasts, then refusals.
    int refused = 0;
    for (int i = 0; i < kFlood; ++i) {
        const std::optional<online::Message> reply = waiting.Next();
        ASSERT_TRUE(reply.has_value());
        refused += reply->type == "error" && *reply->String("code") == "slow";
    }
    EXPECT_GT(refused, kFlood / 2);
    const std::string raw = RawExchange(server.port(), std::string("\x16\x03\x01 not http at all\r\n\r\n"));
    EXPECT_EQ(raw.rfind("HTTP/1.1 400", 0), 0u) << raw;

    // Unharmed: the turn's owner plays, and so does the flooder once its allowance is back.
    match.PlayTurn("hairShort", "7");
    EXPECT_EQ(Insist(match.Turn(), R"({"t":"ask","q":"eyesBlue"})", "answer"), "");
    match.Waiting().WaitFor("answer");
    EXPECT_EQ(Insist(match.Turn(), R"({"t":"fold","cards":[]})", "folded"), "");
    match.Waiting().WaitFor("folded");
    match.first = 1 - match.first;
    match.Win();
    EXPECT_TRUE(server.Running());
}

TEST(OnlineServer, AReconnectWithTheTokenResumesTheMatch) {
    ServerProcess server;
    OnlineMatch match(server);
    const int gone = match.first;
    match.PlayTurn("hairLong", "3,9");
    match.seat[gone]->Drop();
    EXPECT_EQ(*match.seat[1 - gone]->WaitFor("away").Int("seat"), gone);

    auto back = std::make_unique<WsClient>(server.port());
    back->Send(R"({"t":"hello","v":2})");
    back->WaitFor("welcome");
    back->Send(R"({"t":"resume","code":")" + match.code + R"(","token":")" + match.token[gone] + "\"}");
    const online::Message state = back->WaitFor("state");
    EXPECT_EQ(*state.String("phase"), "play");
    EXPECT_EQ(*state.Int("secret"), gone + 1);
    EXPECT_EQ(*state.Ints("mine"), (std::vector<int>{3, 9}));
    EXPECT_EQ(*state.Int("turn"), 1 - gone);
    match.seat[1 - gone]->WaitFor("back");
    match.seat[gone] = std::move(back);
    match.PlayTurn("eyesGreen", "");
    match.Win();
}

TEST(OnlineServer, OnlyThePagesOwnOriginOrAListedOnePlays) {
    ServerProcess server({"--origin", "https://friends.example"});
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_NO_THROW(WsClient(server.port(), own));
    EXPECT_NO_THROW(WsClient(server.port(), "https://friends.example"));
    EXPECT_THROW(WsClient(server.port(), "https://evil.example"), boost::system::system_error);
    EXPECT_THROW(WsClient(server.port(), "http://127.0.0.1:1"), boost::system::system_error);
}

TEST(OnlineServer, ServesTheSiteFilesOnly) {
    const std::filesystem::path root = std::filesystem::path(FACEFOLD_TEST_WORK) / "www";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sub");
    std::ofstream(root / "index.html") << "<p>facefold</p>";
    std::ofstream(root / "sub" / "game.wasm") << "wasm";
    std::ofstream(root / "game.js") << "js";
    std::ofstream(root.parent_path() / "private.txt") << "private";
    std::ofstream(root / "_headers") << "/*\n  X-Frame-Options: DENY\n/\n  Cache-Control: no-cache\n# private\n";
    std::ofstream(root / ".env") << "private";
    std::error_code ec;
    std::filesystem::create_symlink(root.parent_path() / "private.txt", root / "link.txt", ec);
    std::filesystem::create_symlink(root / "_headers", root / "rules.txt", ec);
    ServerProcess server({"--www", root.string()});

    struct Case {
        const char* target;
        int status;
        const char* type;
    };
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/index.html?v=3", 200, "text/html; charset=utf-8"},
        {"/sub/game.wasm", 200, "application/wasm"},
        {"/game.js", 200, "text/javascript; charset=utf-8"},
        {"/missing.png", 404, nullptr},
        {"/../private.txt", 404, nullptr},
        {"/sub/../../private.txt", 404, nullptr},
        {"/%2e%2e/private.txt", 404, nullptr},
        {"/link.txt", 404, nullptr},  // a link out of the folder
        {"/sub", 404, nullptr},       // a folder is no file
        {"/play", 404, nullptr},      // the socket, asked for without the upgrade
        {"/_headers", 404, nullptr},  // the host's rules, not a page
        {"/_headers?x", 404, nullptr},
        {"/sub/../_headers", 404, nullptr},
        {"/rules.txt", 404, nullptr},  // a link inside the folder to them
        {"/.env", 404, nullptr},
    };
    for (const Case& c : cases) {
        const HttpReply reply = HttpGet(server.port(), c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        if (c.type) {
            EXPECT_EQ(reply.contentType, c.type) << c.target;
        }
        EXPECT_EQ(reply.body.find("private"), std::string::npos) << c.target;
    }
    EXPECT_EQ(HttpGet(server.port(), "/").body, "<p>facefold</p>");
}

// The headers the site's _headers file gives, on each file and on refusals
// (less a path's caching rule, which is for its file).
TEST(OnlineServer, SendsTheSitesOwnHeaders) {
    const std::filesystem::path root = std::filesystem::path(FACEFOLD_TEST_WORK) / "www-headers";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "fonts");
    std::ofstream(root / "index.html") << "<p>facefold</p>";
    std::ofstream(root / "page.js") << "js";
    std::ofstream(root / "fonts" / "a.ttf") << "ttf";
    std::ofstream(root / "_headers") << "/*\n"
                                        "  Content-Security-Policy: default-src 'none'; connect-src 'self'\n"
                                        "  X-Content-Type-Options: nosniff\n"
                                        "/\n"
                                        "  Cache-Control: no-cache\n"
                                        "/fonts/*\n"
                                        "  Cache-Control: max-age=600\n";
    ServerProcess server({"--www", root.string()});
    struct Case {
        const char* target;
        int status;
        const char* cache;  // "" for none
    };
    const Case cases[] = {
        {"/", 200, "no-cache"},
        {"/?join=ABCDEF", 200, "no-cache"},  // the query is no part of the path a rule matches
        {"/index.html", 200, ""},
        {"/page.js", 200, ""},
        {"/fonts/a.ttf", 200, "max-age=600"},
        {"/fonts/missing.ttf", 404, ""},
        {"/_headers", 404, ""},
    };
    for (const Case& c : cases) {
        const HttpReply reply = HttpGet(server.port(), c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.Header("Content-Security-Policy"), "default-src 'none'; connect-src 'self'") << c.target;
        EXPECT_EQ(reply.Header("Cache-Control"), c.cache) << c.target;
        // Said once, though the server says it of its own too.
        EXPECT_EQ(std::count_if(reply.headers.begin(), reply.headers.end(),
                                [](const auto& h) { return h.first == "X-Content-Type-Options"; }),
                  1)
            << c.target;
    }
}

} // namespace
} // namespace ff::testing
