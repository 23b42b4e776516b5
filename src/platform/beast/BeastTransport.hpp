#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Connection.hpp"

namespace ff::desktop {

/// Where a "ws://" address leads: the host to resolve, its TCP port and the
/// request's target.
struct WebSocketAddress {
    std::string host;         ///< a name or an address; an IPv6 address without its brackets
    std::uint16_t port = 80;  ///< 80 unless the address names one
    std::string target = "/"; ///< the path and query, "/" at least
};

/// Reads `url` ("ws://host[:port][/path]", "ws://[::1]:8080/play"); false
/// with one line in `why` when it is not one this transport can open
/// ("wss://" among them: the desktop speaks no TLS, so a secure server is
/// reached through a plain port or a tunnel).
bool ParseWebSocketUrl(const std::string& url, WebSocketAddress& out, std::string& why);

/// The desktop's WebSocket client (Boost.Beast over Asio): each link runs on
/// a thread of its own, which reports to the connection's events; Close
/// stops and joins it. A link that cannot be made within 10 s, or that hears
/// nothing from its server for 40 s (its pings unanswered), is lost.
std::unique_ptr<net::Transport> MakeBeastTransport();

/// The factory the window and the headless driver give the engine:
/// `net::SetTransportFactory(engine, ff::desktop::BeastTransportFactory())`.
net::TransportFactory BeastTransportFactory();

} // namespace ff::desktop
