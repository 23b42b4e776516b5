// The game's connection: its states, and the backend's events handed over
// between frames, in order, never after the game has closed the link.
#include "platform/net/Connection.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackTransport.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::net {
namespace {

using testing::LoopbackNetwork;
constexpr double kFrame = 1.0 / 60;

// Notes, at each Update, how many messages had arrived by then.
class Watcher final : public Component {
    FF_COMPONENT(Watcher)
public:
    // Must be set before the first frame after the component is added, since Update dereferences
    // it unchecked.
    const std::vector<std::string>* messages = nullptr;
    std::vector<std::size_t> seenAtUpdate;
    void Update(double) override { seenAtUpdate.push_back(messages->size()); }
};

class ConnectionTest : public ::testing::Test {
protected:
    // Connections get their transport from the engine's factory, so it has to be in place before a
    // test opens one.
    ConnectionTest() { SetTransportFactory(engine, network.Factory()); }

    // A connection whose receivers note everything, opened on the loopback.
    std::unique_ptr<Connection> Opened() {
        auto connection = std::make_unique<Connection>(engine);
        // The receivers go in before Open because the loopback may accept or refuse the link while
        // Open is still running.
        Listen(*connection);
        connection->Open("ws://loopback/play");
        return connection;
    }
    void Listen(Connection& connection) {
        connection.OnMessage([this](const std::string& text) { messages.push_back(text); });
        connection.OnState([this](ConnectionState state) { states.push_back(state); });
    }

    // Declared before the engine so that it is destroyed after it: the factory the engine holds
    // points back to this network.
    LoopbackNetwork network;
    Engine engine;
    std::vector<std::string> messages;
    std::vector<ConnectionState> states;
};

TEST_F(ConnectionTest, OpensThroughTheFactoryAndTellsTheGameOnlyBetweenFrames) {
    auto connection = Opened();
    EXPECT_EQ(connection->state(), ConnectionState::kConnecting);
    EXPECT_EQ(connection->url(), "ws://loopback/play");
    // Link() returns null when nothing was opened, so the count is asserted before the pointer is
    // used.
    ASSERT_EQ(network.LinkCount(), 1u);
    EXPECT_EQ(network.Link()->url(), "ws://loopback/play");
    // The loopback accepted at once, but the game hears of it in the next frame.
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(connection->Send("early")) << "nothing goes out before the link is open";

    engine.Tick(kFrame);
    EXPECT_EQ(connection->state(), ConnectionState::kOpen);
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen});
    EXPECT_TRUE(connection->Send(R"({"t":"hello","v":1})"));
    // The loopback notes a sent text within the Send call itself, so no further frame is needed to
    // see it.
    EXPECT_EQ(network.Link()->Received(), std::vector<std::string>{R"({"t":"hello","v":1})"});
}

TEST_F(ConnectionTest, StaysConnectingUntilTheServerTakesTheLink) {
    // Has to be set before Open, since the network reads the policy at the moment a link is made.
    network.policy = LoopbackNetwork::Policy::kHold;
    auto connection = Opened();
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(connection->state(), ConnectionState::kConnecting);
    EXPECT_TRUE(states.empty());
    network.Link()->Accept();
    engine.Tick(kFrame);
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen});
}

TEST_F(ConnectionTest, MessagesFromAnotherThreadArriveInTheNextFrameInOrderBeforeTheUpdates) {
    auto connection = Opened();
    Watcher* watcher = engine.CreateObject("watcher")->AddComponent<Watcher>();
    watcher->messages = &messages;
    engine.Tick(kFrame);
    // Drops the entry from the setup frame, so that exactly one Update is left to compare below.
    watcher->seenAtUpdate.clear();

    // The thread gets its own shared pointer to the link. It only queues events; `messages` is
    // written by Tick on this thread, so the vector needs no lock.
    std::thread server([link = network.Link()] {
        for (int i = 0; i < 100; ++i) link->Push("m" + std::to_string(i));
    });
    server.join();
    EXPECT_TRUE(messages.empty()) << "nothing reaches the game outside a frame";
    EXPECT_EQ(connection->pendingEvents(), 100u);

    engine.Tick(kFrame);
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(messages[static_cast<std::size_t>(i)], "m" + std::to_string(i));
    // Delivered after the starts and before the updates of that same frame.
    EXPECT_EQ(watcher->seenAtUpdate, std::vector<std::size_t>{100});
}

// Here pushing and ticking overlap, so a batch may end at any point in the sequence. Order must
// hold within each batch and from one batch to the next.
TEST_F(ConnectionTest, MessagesKeepTheirOrderWhileFramesRunAsTheyCome) {
    auto connection = Opened();
    engine.Tick(kFrame);
    constexpr int kCount = 5000;
    std::thread server([link = network.Link()] {
        for (int i = 0; i < kCount; ++i) link->Push(std::to_string(i));
    });
    // Bounded: the thread is done in milliseconds; the deadline is for a stuck queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (messages.size() < kCount && std::chrono::steady_clock::now() < deadline) engine.Tick(kFrame);
    server.join();
    // Picks up what was still queued if the deadline ended the loop, and would also bring to light
    // a message delivered twice.
    engine.Tick(kFrame);
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kCount));
    // ASSERT rather than EXPECT, so that one lost message doesn't report thousands of shifted
    // ones.
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(messages[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST_F(ConnectionTest, WhatArrivesDuringADeliveryWaitsForTheNextFrame) {
    auto connection = Opened();
    engine.Tick(kFrame);
    auto link = network.Link();
    // Replaces the receiver set by Opened. Push holds the link's mutex while it calls the
    // connection, so the nested Push can work only because receivers run from Tick and not from
    // within the first Push.
    connection->OnMessage([&](const std::string& text) {
        messages.push_back(text);
        if (text == "first") link->Push("second");
    });
    link->Push("first");
    engine.Tick(kFrame);
    EXPECT_EQ(messages, std::vector<std::string>{"first"});
    engine.Tick(kFrame);
    EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ConnectionTest, NothingIsDeliveredAfterClose) {
    auto connection = Opened();
    engine.Tick(kFrame);
    auto link = network.Link();
    link->Push("queued before the close");
    // With the message above, two events are now waiting. Close discards both, so the state ends
    // as idle rather than lost.
    link->Cut("going away");
    connection->Close();
    EXPECT_EQ(connection->state(), ConnectionState::kIdle);
    EXPECT_TRUE(link->ClosedByClient());
    EXPECT_EQ(connection->pendingEvents(), 0u);
    // The loopback itself drops this one, as closing detached it from the connection. The
    // connection's own guard is tested with Babbler below.
    link->Push("after the close");
    engine.Tick(kFrame);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen}) << "the game's own Close is not reported back";
    EXPECT_FALSE(connection->Send("x"));
}

// A transport that breaks its promise and keeps reporting after Close: the
// connection must not pass it on.
class Babbler final : public Transport {
public:
    // Points at the test's own pointer. Open fills it in, so the test can still report events
    // after Close, when the connection may have let go of the transport.
    TransportEvents** events;
    explicit Babbler(TransportEvents** out) : events(out) {}
    void Open(const std::string&, TransportEvents& e) override {
        *events = &e;
        e.OnOpen();
    }
    void Send(std::string) override {}
    void Close() override {}
};

TEST_F(ConnectionTest, ATransportThatReportsAfterCloseIsNotHeard) {
    TransportEvents* events = nullptr;
    // Takes the place of the fixture's loopback factory for connections opened from here on.
    SetTransportFactory(engine, [&events] { return std::make_unique<Babbler>(&events); });
    auto connection = Opened();
    engine.Tick(kFrame);
    connection->Close();
    ASSERT_NE(events, nullptr);
    events->OnMessage("late");
    events->OnClosed("late");
    engine.Tick(kFrame);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(connection->state(), ConnectionState::kIdle);
    EXPECT_EQ(states, std::vector{ConnectionState::kOpen});
}

TEST_F(ConnectionTest, AReceiverThatClosesOrReopensEndsTheOldLinksDelivery) {
    auto connection = Opened();
    engine.Tick(kFrame);
    auto first = network.Link();
    // Both branches end a link in the middle of a batch. What follows in that batch belongs to the
    // old link and must be dropped, even when a new link is already open.
    connection->OnMessage([&](const std::string& text) {
        messages.push_back(text);
        if (text == "close") connection->Close();
        if (text == "reopen") connection->Open("ws://loopback/other");
    });
    first->Push("close");
    first->Push("dropped");
    engine.Tick(kFrame);
    EXPECT_EQ(messages, std::vector<std::string>{"close"});
    EXPECT_EQ(connection->state(), ConnectionState::kIdle);

    connection->Open("ws://loopback/play");
    engine.Tick(kFrame);
    // With no index, Link() gives the newest link. It is fetched again after each Open, because
    // every Open makes a new one.
    auto second = network.Link();
    second->Push("reopen");
    second->Push("dropped too");
    engine.Tick(kFrame);
    EXPECT_EQ(messages, (std::vector<std::string>{"close", "reopen"}));
    EXPECT_TRUE(second->ClosedByClient());
    // The reopen happened during delivery, so the third link's open event is already queued and
    // waits for the next frame.
    EXPECT_EQ(network.Link()->url(), "ws://loopback/other");
    engine.Tick(kFrame);
    EXPECT_EQ(connection->state(), ConnectionState::kOpen) << "the new link opens in the next frame";
}

TEST_F(ConnectionTest, AReceiverMayDestroyItsConnection) {
    auto connection = Opened();
    auto other = std::make_unique<Connection>(engine);
    int otherMessages = 0;
    other->OnMessage([&](const std::string&) { ++otherMessages; });
    other->Open("ws://loopback/second");
    engine.Tick(kFrame);
    // The lambda still uses its captures after `connection.reset()`, so this relies on the running
    // receiver outliving the connection that held it. `other` has an event due in the same frame,
    // so the delivery must also cope with a connection vanishing before its turn.
    connection->OnMessage([&](const std::string& text) {
        messages.push_back(text);
        connection.reset();
        other.reset(); // and another, due later in the same frame
    });
    network.Link(0)->Push("one");
    network.Link(0)->Push("two");
    network.Link(1)->Push("never");
    engine.Tick(kFrame);
    // A second frame shows that "two" and "never" were dropped and not just put off.
    engine.Tick(kFrame);
    EXPECT_EQ(messages, std::vector<std::string>{"one"});
    EXPECT_EQ(otherMessages, 0);
    EXPECT_TRUE(network.Link(0)->ClosedByClient());
    EXPECT_TRUE(network.Link(1)->ClosedByClient());
}

TEST_F(ConnectionTest, ALostLinkReportsWhyAfterWhatCameBeforeIt) {
    auto connection = Opened();
    engine.Tick(kFrame);
    // Both receivers write to one list, since separate lists could not show that the message came
    // before the loss.
    std::vector<std::string> order;
    connection->OnMessage([&](const std::string& text) { order.push_back(text); });
    connection->OnState([&](ConnectionState state) { order.push_back(StateName(state)); });
    network.Link()->Push("last words");
    network.Link()->Cut("the server went away");
    engine.Tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"last words", "lost"}));
    EXPECT_EQ(connection->state(), ConnectionState::kLost);
    EXPECT_EQ(connection->lastError(), "the server went away");
    EXPECT_FALSE(connection->Send("x"));
    // The game reconnects with a new Open of the same address; the old error goes.
    connection->Open(connection->url());
    EXPECT_EQ(network.Link()->url(), "ws://loopback/play");
    // Checked before the next frame: Open itself clears the error, not the later open event.
    EXPECT_EQ(connection->lastError(), "");
    engine.Tick(kFrame);
    EXPECT_EQ(connection->state(), ConnectionState::kOpen);
}

TEST_F(ConnectionTest, ARefusedLinkIsLost) {
    // The loopback cuts the link while Open is running, so the game hears of the loss without ever
    // being told of an open link.
    network.policy = LoopbackNetwork::Policy::kRefuse;
    auto connection = Opened();
    engine.Tick(kFrame);
    EXPECT_EQ(states, std::vector{ConnectionState::kLost});
    EXPECT_EQ(connection->lastError(), "connection refused");
}

TEST(ConnectionWithoutNetworkTest, IsLostAtOnceAndToldInTheNextFrame) {
    Engine engine;
    EXPECT_FALSE(HasNetwork(engine));
    Connection connection(engine);
    std::vector<ConnectionState> states;
    connection.OnState([&](ConnectionState state) { states.push_back(state); });
    connection.Open("ws://127.0.0.1:1/play");
    // With no factory there is no transport to wait for, so state and error change within Open.
    // The receiver still hears of it only in the next frame, and only once.
    EXPECT_EQ(connection.state(), ConnectionState::kLost);
    EXPECT_EQ(connection.lastError(), "no network");
    EXPECT_FALSE(connection.Send("x"));
    EXPECT_TRUE(states.empty());
    engine.Tick(kFrame);
    EXPECT_EQ(states, std::vector{ConnectionState::kLost});
    engine.Tick(kFrame);
    EXPECT_EQ(states.size(), 1u);

    // Taken away again, the factory gives a headless run no network.
    LoopbackNetwork network;
    SetTransportFactory(engine, network.Factory());
    EXPECT_TRUE(HasNetwork(engine));
    // The local network is destroyed before the engine, so its factory has to be taken away before
    // the scope ends.
    SetTransportFactory(engine, nullptr);
    EXPECT_FALSE(HasNetwork(engine));
}

TEST_F(ConnectionTest, WakesTheBackendForEachEventUntilTheWakeIsTakenAway) {
    // Atomic because the wake-up can run on the thread that reports the event: the count reaches 2
    // below without a frame in between.
    std::atomic<int> wakes = 0;
    // Set before Opened, since the loopback accepts during Open and that event already counts as
    // the first wake.
    SetWakeUp(engine, [&wakes] { ++wakes; });
    auto connection = Opened();
    EXPECT_EQ(wakes, 1) << "the loopback's open";
    std::thread([link = network.Link()] { link->Push("from afar"); }).join();
    EXPECT_EQ(wakes, 2);
    // Only the wake-up stops. Events still queue, and the next frame delivers both messages in
    // order.
    SetWakeUp(engine, nullptr);
    network.Link()->Push("quietly");
    EXPECT_EQ(wakes, 2);
    engine.Tick(kFrame);
    EXPECT_EQ(messages, (std::vector<std::string>{"from afar", "quietly"}));
}

// A part of the engine that keeps a connection of its own, as a game's
// session may: the engine's network is made under it and may go first.
class SessionPart final : public EngineExtension {
public:
    explicit SessionPart(Engine& engine) : connection(engine) {}
    Connection connection;
};

TEST(ConnectionLifetimeTest, AConnectionInAnotherPartOfTheEngineGoesSafelyWithIt) {
    // Lives outside the block so that it outlasts the engine and its transports, and can still be
    // asked about the link afterwards.
    LoopbackNetwork network;
    {
        Engine engine;
        SetTransportFactory(engine, network.Factory());
        std::vector<std::string> messages;
        SessionPart& part = engine.Extension<SessionPart>();
        part.connection.OnMessage([&](const std::string& text) { messages.push_back(text); });
        part.connection.Open("ws://loopback/play");
        engine.Tick(kFrame);
        network.Link()->Push("hello");
        engine.Tick(kFrame);
        EXPECT_EQ(messages, std::vector<std::string>{"hello"});
    }
    // No Close is called here, so it is the engine's destruction that closed the link. The
    // network's own shared pointer keeps the link readable.
    EXPECT_TRUE(network.Link()->ClosedByClient());
}

// The texts are compared by content, not by address. The lost-link test above relies on "lost" as
// well.
TEST(ConnectionStateTest, HasTheDriversNames) {
    EXPECT_STREQ(StateName(ConnectionState::kIdle), "idle");
    EXPECT_STREQ(StateName(ConnectionState::kConnecting), "connecting");
    EXPECT_STREQ(StateName(ConnectionState::kOpen), "open");
    EXPECT_STREQ(StateName(ConnectionState::kLost), "lost");
}

} // namespace
} // namespace ff::net
