// The in-process server that game-level tests play online against: the real
// authority behind loopback links, reached through the engine's Connection.
#include "online/FakeServer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/Protocol.hpp"
#include "platform/net/Connection.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// One device: a connection and the messages it got, by type.
struct Device {
    explicit Device(Engine& engine) : connection(engine) {
        connection.OnMessage([this](const std::string& text) {
            online::Message m;
            ASSERT_EQ(online::Parse(text, m), online::ParseError::kOk) << text;
            got.push_back(m);
        });
    }
    const online::Message* Last(const std::string& type) const {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    net::Connection connection;
    std::vector<online::Message> got;
};

TEST(FakeServerTest, TwoDevicesMeetInARoomAndSeeEachOtherGo) {
    LoopbackNetwork network;
    FakeServer server(network);
    Engine engine;
    net::SetTransportFactory(engine, network.Factory());
    Device host(engine), guest(engine);
    host.connection.Open("ws://fake/play");
    guest.connection.Open("ws://fake/play");
    engine.Tick(kFrame);
    ASSERT_EQ(host.connection.state(), net::ConnectionState::kOpen);
    host.connection.Send(R"({"t":"hello","v":2})");
    guest.connection.Send(R"({"t":"hello","v":2})");
    host.connection.Send(R"({"t":"create"})");
    engine.Tick(kFrame);
    ASSERT_NE(host.Last("welcome"), nullptr);
    const online::Message* room = host.Last("room");
    ASSERT_NE(room, nullptr);
    const std::string code = *room->String("code");

    guest.connection.Send(R"({"t":"join","code":")" + code + R"("})");
    engine.Tick(kFrame);
    ASSERT_NE(guest.Last("state"), nullptr);
    EXPECT_EQ(*guest.Last("state")->String("phase"), "pick");
    EXPECT_EQ(*host.Last("state")->String("phase"), "pick");

    // The guest's phone loses its network: it is lost, the host sees it away.
    server.Drop(1);
    engine.Tick(kFrame);
    EXPECT_EQ(guest.connection.state(), net::ConnectionState::kLost);
    EXPECT_NE(host.Last("away"), nullptr);
    // And the host leaving by closing its connection frees its seat too.
    host.connection.Close();
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_EQ(server.RoomCount(), 1u) << "kept for the seats to come back";
}

TEST(FakeServerTest, ATooOldGameIsToldAndCutOff) {
    LoopbackNetwork network;
    FakeServer server(network);
    Engine engine;
    net::SetTransportFactory(engine, network.Factory());
    Device device(engine);
    device.connection.Open("ws://fake/play");
    engine.Tick(kFrame);
    device.connection.Send(R"({"t":"hello","v":0})");
    engine.Tick(kFrame);
    ASSERT_NE(device.Last("error"), nullptr);
    EXPECT_EQ(*device.Last("error")->String("code"), "update");
    EXPECT_EQ(device.connection.state(), net::ConnectionState::kLost);
    EXPECT_EQ(device.connection.lastError(), "closed by the server");
}

} // namespace
} // namespace ff::testing
