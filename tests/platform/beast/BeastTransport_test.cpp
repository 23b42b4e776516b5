// The desktop's WebSocket transport: addresses it reads, and links to a real
// facefold-server on 127.0.0.1, through the game's Connection.
#include "platform/beast/BeastTransport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "ServerHarness.hpp"
#include "TlsFront.hpp"
#include "online/Protocol.hpp"
#include "platform/net/Connection.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::desktop {
namespace {

using namespace std::chrono_literals;
using net::Connection;
using net::ConnectionState;

TEST(WebSocketUrlTest, ReadsWhatTheTransportCanOpen) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* target;
    };
    // The table fixes the defaults: a missing port is 80 for ws and 443 for wss, and a missing
    // path is "/". A query straight after the host gets that slash put before it, so "?room=K7"
    // becomes "/?room=K7". An IPv6 host is written in brackets in the URL but stored without them.
    const Case good[] = {
        {"ws://127.0.0.1:8080/play", "127.0.0.1", 8080, "/play"},
        {"ws://localhost/play", "localhost", 80, "/play"},
        {"ws://example.org", "example.org", 80, "/"},
        {"ws://example.org:9000?room=K7", "example.org", 9000, "/?room=K7"},
        {"ws://[::1]:8080/play", "::1", 8080, "/play"},
        {"ws://[::1]/", "::1", 80, "/"},
        {"wss://example.org/play", "example.org", 443, "/play"},
        {"wss://127.0.0.1:8443/play", "127.0.0.1", 8443, "/play"},
    };
    for (const Case& c : good) {
        WebSocketAddress address;
        std::string why;
        // `ASSERT` rather than `EXPECT`: after a failed parse the fields of `address` say nothing
        // worth comparing.
        ASSERT_TRUE(ParseWebSocketUrl(c.url, address, why)) << c.url << ": " << why;
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(address.target, c.target) << c.url;
        // `rfind` with position 0 can match at the start alone, which makes it a prefix test.
        EXPECT_EQ(address.secure, std::string(c.url).rfind("wss://", 0) == 0) << c.url;
    }
    // Each address breaks one rule: a scheme other than ws or wss, no host, an empty port, a port
    // outside 1 to 65535, letters after the port, an unclosed bracket, text after the bracket, or
    // a user name before the host.
    const char* bad[] = {"wsx://example.org/play", "http://example.org/", "ws://", "wss://", "ws://:8080/play",
                         "ws://host:/play", "ws://host:0/play", "ws://host:65536/", "ws://host:80x/",
                         "ws://[::1/play", "ws://[::1]x/", "ws://user@host/"};
    for (const char* url : bad) {
        WebSocketAddress address;
        std::string why;
        EXPECT_FALSE(ParseWebSocketUrl(url, address, why)) << url;
        EXPECT_FALSE(why.empty()) << url;
    }
}

// An engine with the desktop's transport whose frames run as the network
// wakes it: each wait ends on the game's state, or fails after its bound.
class BeastLinkTest : public ::testing::Test {
protected:
    BeastLinkTest() {
        net::SetTransportFactory(engine, BeastTransportFactory());
        // The callback may run on another thread than the test's, so it touches nothing but the
        // flag, and that under the lock. Frames themselves run in `TickUntil`, on the test's own
        // thread.
        net::SetWakeUp(engine, [this] {
            const std::lock_guard lock(wakeLock_);
            woken_ = true;
            wake_.notify_one();
        });
        connection.OnMessage([this](const std::string& text) { messages.push_back(text); });
        connection.OnState([this](ConnectionState state) { states.push_back(state); });
    }
    // The members declared last die first, so `wake_` and `wakeLock_` are gone before `connection`
    // is destroyed. Taking the callback away here keeps a wake from the closing link from reaching
    // them.
    ~BeastLinkTest() override { net::SetWakeUp(engine, nullptr); }

    // Runs frames until `done` holds, each after the network woke the engine
    // (or a tenth of a second, for the rare wake that raced a frame).
    bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The frame runs before the check, so even a condition that already holds costs one
            // frame. The deadline is looked at after `done`, so a condition met in the last frame
            // still counts as success.
            engine.Tick(1.0 / 60);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::unique_lock lock(wakeLock_);
            // A wake that came during the frame has already set `woken_`, and the wait then
            // returns at once; a bare wait would lose that notification. Several wakes during one
            // frame lead to a single further frame. The call can overrun its timeout by about one
            // such wait and a frame.
            wake_.wait_for(lock, 100ms, [this] { return woken_; });
            woken_ = false;
        }
    }
    bool WaitForState(ConnectionState state) {
        // This sees the state at the end of a frame. A state that came and went within one frame
        // shows up in `states`, not here.
        return TickUntil([&] { return connection.state() == state; });
    }
    // The next message of type `type`, skipping others; empty when none comes.
    std::string WaitForMessage(const std::string& type) {
        std::string found;
        // The result of `TickUntil` is not needed, because after a timeout `found` is still empty.
        TickUntil([&] {
            for (const std::string& text : messages) {
                online::Message m;
                if (online::Parse(text, m) == online::ParseError::kOk && m.type == type) found = text;
            }
            // The whole batch is dropped, matched or not, so replies must be waited for in the
            // order they arrive: waiting for "pong" discards a "room" that came before it.
            messages.clear();
            return !found.empty();
        });
        return found;
    }
    std::string Url(std::uint16_t port) const { return "ws://127.0.0.1:" + std::to_string(port) + "/play"; }

    // `engine` stands before `connection`, which is built on it and must be destroyed first.
    Engine engine;
    Connection connection{engine};
    std::vector<std::string> messages;
    std::vector<ConnectionState> states;

private:
    // Guards `woken_`, which the wake-up callback sets and `TickUntil` clears.
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool woken_ = false;
};

TEST_F(BeastLinkTest, GreetsTheServerAndPlaysItsFirstMoves) {
    testing::ServerProcess server;
    connection.Open(Url(server.port()));
    // `Open` returns before the link is up, and the state shows this at once, without a frame.
    EXPECT_EQ(connection.state(), ConnectionState::kConnecting);
    ASSERT_TRUE(WaitForState(ConnectionState::kOpen)) << connection.lastError();
    // The handler was told of the open link but not of the connecting state before it.
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen});

    ASSERT_TRUE(connection.Send(R"({"t":"hello","v":2})"));
    // The whole text is compared, so the order of the keys counts too.
    EXPECT_EQ(WaitForMessage("welcome"), R"({"t":"welcome","v":2})");
    ASSERT_TRUE(connection.Send(R"({"t":"ping"})"));
    EXPECT_FALSE(WaitForMessage("pong").empty());
    ASSERT_TRUE(connection.Send(R"({"t":"create"})"));
    const std::string room = WaitForMessage("room");
    online::Message m;
    ASSERT_EQ(online::Parse(room, m), online::ParseError::kOk) << room;
    // `String` gives a pointer, which has to be checked before the next line reads through it.
    ASSERT_NE(m.String("code"), nullptr);
    EXPECT_EQ(m.String("code")->size(), 6u);

    connection.Close();
    EXPECT_EQ(connection.state(), ConnectionState::kIdle);
    // Closing from this side changes the state but is not reported to the handler, so the history
    // is as it was before `Close`.
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen});
}

TEST_F(BeastLinkTest, AClosedPortIsLost) {
    // A port that was free a moment ago and that nothing listens on now.
    std::uint16_t port = 0;
    {
        boost::asio::io_context io;
        // Port 0 lets the system pick a free port. The end of the block closes the acceptor, so a
        // connection to that port is then refused.
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    connection.Open(Url(port));
    ASSERT_TRUE(WaitForState(ConnectionState::kLost));
    EXPECT_EQ(states, std::vector{ConnectionState::kLost});
    // The system's own reason has to come through in the error text, not just the fact of the
    // loss.
    EXPECT_NE(connection.lastError().find("refused"), std::string::npos) << connection.lastError();
    EXPECT_FALSE(connection.Send(R"({"t":"hello","v":2})"));
}

TEST_F(BeastLinkTest, AnAddressItCannotOpenIsLostInTheNextFrame) {
    // The scheme is what fails here, so nothing needs to listen on the port. The refusal arrives
    // as a lost state, the same way a failed connection does.
    connection.Open("http://127.0.0.1:1/play");
    ASSERT_TRUE(WaitForState(ConnectionState::kLost));
    EXPECT_NE(connection.lastError().find("not a ws://"), std::string::npos) << connection.lastError();
}

// A secure link to the game server behind a TLS front, as a deployed server
// runs: it greets the server when the certificate is trusted and names the
// address's host, and is lost, with the reason, when it is not trusted or
// names another host.
TEST_F(BeastLinkTest, ASecureLinkTrustsOnlyACertificateForItsHost) {
    testing::ServerProcess server;
    const testing::TestCertificate ours = testing::MakeTestCertificate("IP:127.0.0.1");
    // Same host as `ours` but another key, and left out of the trusted file: this one can fail on
    // trust alone. `elsewhere` is the reverse, trusted but for another host, so each refusal has a
    // single cause.
    const testing::TestCertificate stranger = testing::MakeTestCertificate("IP:127.0.0.1");
    const testing::TestCertificate elsewhere = testing::MakeTestCertificate("DNS:example.org");
    ASSERT_FALSE(ours.certificate.empty());
    ASSERT_FALSE(stranger.certificate.empty());
    ASSERT_FALSE(elsewhere.certificate.empty());
    // The link trusts what SSL_CERT_FILE holds: ours, and the one for another host.
    std::filesystem::create_directories(FACEFOLD_TEST_WORK);
    const std::string trusted = std::string(FACEFOLD_TEST_WORK) + "/trusted.pem";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a link reads it.
    std::ofstream(trusted) << ours.certificate << elsewhere.certificate;
    ::setenv("SSL_CERT_FILE", trusted.c_str(), 1);
    ::unsetenv("SSL_CERT_DIR");
    const auto url = [](std::uint16_t port) { return "wss://127.0.0.1:" + std::to_string(port) + "/play"; };

    {
        testing::TlsFront front(ours, server.port());
        connection.Open(url(front.port()));
        ASSERT_TRUE(WaitForState(ConnectionState::kOpen)) << connection.lastError();
        ASSERT_TRUE(connection.Send(R"({"t":"hello","v":2})"));
        EXPECT_EQ(WaitForMessage("welcome"), R"({"t":"welcome","v":2})");
        connection.Close();
    }
    for (const testing::TestCertificate* refused : {&stranger, &elsewhere}) {
        testing::TlsFront front(*refused, server.port());
        // Removes the open state noted in the first part, so that the check below sees this link's
        // events alone.
        states.clear();
        connection.Open(url(front.port()));
        ASSERT_TRUE(WaitForState(ConnectionState::kLost));
        EXPECT_EQ(states, std::vector{ConnectionState::kLost}) << "it never opened";
        EXPECT_NE(connection.lastError().find("the secure handshake"), std::string::npos) << connection.lastError();
        EXPECT_NE(connection.lastError().find("certificate"), std::string::npos) << connection.lastError();
        connection.Close();
    }
    ::unsetenv("SSL_CERT_FILE");
}

TEST_F(BeastLinkTest, AServerKilledMidLinkIsLost) {
    testing::ServerProcess server;
    connection.Open(Url(server.port()));
    ASSERT_TRUE(WaitForState(ConnectionState::kOpen)) << connection.lastError();
    connection.Send(R"({"t":"hello","v":2})");
    // The reply proves that the link works both ways before the server is killed.
    ASSERT_FALSE(WaitForMessage("welcome").empty());
    server.Kill();
    ASSERT_TRUE(WaitForState(ConnectionState::kLost));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // a list of one needs none.
    EXPECT_EQ(states, (std::vector{ConnectionState::kOpen, ConnectionState::kLost}));
    EXPECT_FALSE(connection.lastError().empty());
    EXPECT_FALSE(connection.Send(R"({"t":"ping"})"));
}

TEST_F(BeastLinkTest, AServerThatClosesTheLinkSaysSo) {
    testing::ServerProcess server;
    connection.Open(Url(server.port()));
    ASSERT_TRUE(WaitForState(ConnectionState::kOpen)) << connection.lastError();
    // Too old a game: the server answers "update" and closes.
    connection.Send(R"({"t":"hello","v":0})");
    ASSERT_TRUE(WaitForState(ConnectionState::kLost));
    // The exact text sets a close by the server apart from a link that broke.
    EXPECT_EQ(connection.lastError(), "closed by the server");
}

TEST_F(BeastLinkTest, ClosingAtAnyPointStopsTheLinkAtOnce) {
    testing::ServerProcess server;
    // Closed while connecting, reopened, destroyed while open: no event comes
    // after, and no thread is left behind (the sanitizers' build checks that too).
    for (int i = 0; i < 20; ++i) {
        connection.Open(Url(server.port()));
        // Odd rounds also send before closing, without a frame in between. The result is ignored,
        // since the link may still be connecting.
        if (i % 2 == 1) connection.Send(R"({"t":"hello","v":2})");
        connection.Close();
    }
    // One frame would deliver any event the closed links had left behind, so the empty lists below
    // mean something.
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(connection.pendingEvents(), 0u);

    {
        Connection brief(engine);
        brief.Open(Url(server.port()));
        // `WaitForState` watches the fixture's connection, so this one needs a condition of its
        // own. It is then destroyed while open, with no call to `Close`.
        ASSERT_TRUE(TickUntil([&] { return brief.state() == ConnectionState::kOpen; }));
        brief.Send(R"({"t":"hello","v":2})");
    }
    // After all those closes the same connection, engine and server must still carry a full
    // exchange.
    connection.Open(Url(server.port()));
    ASSERT_TRUE(WaitForState(ConnectionState::kOpen)) << connection.lastError();
    connection.Send(R"({"t":"hello","v":2})");
    EXPECT_FALSE(WaitForMessage("welcome").empty());
}

} // namespace
} // namespace ff::desktop
