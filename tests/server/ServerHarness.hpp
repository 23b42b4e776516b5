#pragma once
// A facefold-server process for a test, and WebSocket and HTTP clients that
// talk to it on 127.0.0.1. Every wait is bounded: a reply that does not come
// fails the test after its timeout instead of hanging it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "online/Protocol.hpp"

namespace ff::testing {

using namespace std::chrono_literals;

/// The server binary started with `args` (plus --port 0), stopped by the
/// destructor, which expects it to exit cleanly.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    std::uint16_t port() const { return port_; }
    /// Whether the process still runs.
    bool Running();
    /// Kills the process at once (SIGKILL), as a crash would, and waits for it;
    /// the destructor then expects nothing of its exit.
    void Kill();

private:
    int pid_ = -1;
    std::uint16_t port_ = 0;
    /// The wait status once the process is known to have ended; -1 before.
    int exitStatus_ = -1;
    bool killed_ = false;
};

/// A redis-server of the test's own on 127.0.0.1 at a free port, keeping
/// nothing on disk (its folder is a fresh one under the test's work folder),
/// stopped by the destructor. Available() is false when no redis-server is
/// installed; the constructor then starts nothing.
class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    bool Available() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }
    /// "127.0.0.1:PORT", as --redis takes it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int pid_ = -1;
    std::uint16_t port_ = 0;
};

/// One device's WebSocket to /play.
class WsClient {
public:
    /// Connects and upgrades; `origin` is sent as the Origin header when not empty.
    /// Throws boost::system::system_error when the upgrade is refused.
    explicit WsClient(std::uint16_t port, const std::string& origin = "");
    ~WsClient();

    void Send(const std::string& text);
    void SendBinary(const std::string& bytes);
    /// The next message, read back; nothing when none came within `timeout`
    /// or the connection closed (then Closed() is true).
    std::optional<online::Message> Next(std::chrono::milliseconds timeout = 5s);
    /// Skips messages until one of `type`; fails the test when none comes in time.
    online::Message WaitFor(const std::string& type, std::chrono::milliseconds timeout = 5s);
    /// The code of the next "error" message (skipping others); "" when none came in time.
    std::string NextError(std::chrono::milliseconds timeout = 5s);
    bool Closed() const { return closed_; }
    /// Drops the TCP connection without a closing handshake, as a phone that loses its network.
    void Drop();

private:
    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    bool closed_ = false;
};

/// A plain HTTP request: the status and body of GET `target` (or of `raw`
/// bytes sent as they are, when given).
struct HttpReply {
    int status = 0;
    std::string contentType;
    std::string body;
    /// Every header of the response, as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The value of header `name` (any case); "" when it was not sent.
    std::string Header(std::string_view name) const;
};
HttpReply HttpGet(std::uint16_t port, const std::string& target);
/// Sends `bytes` over a raw TCP connection and returns what came back before the server closed it.
std::string RawExchange(std::uint16_t port, const std::string& bytes);

} // namespace ff::testing
