#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Connection.hpp"

namespace ff::desktop {

/// Where a "ws://" or "wss://" address leads: the host to resolve, its TCP
/// port, the request's target and whether the link is secure.
struct WebSocketAddress {
    std::string host;         ///< a name or an address; an IPv6 address without its brackets
    std::uint16_t port = 80;  ///< 80 (443 when secure) unless the address names one
    std::string target = "/"; ///< the path and query, "/" at least
    bool secure = false;      ///< "wss://": TLS under the WebSocket
};

/// Reads `url` ("ws://host[:port][/path]", "wss://host/play",
/// "ws://[::1]:8080/play"); false with one line in `why` when it is not one
/// this transport can open.
bool ParseWebSocketUrl(const std::string& url, WebSocketAddress& out, std::string& why);

/// The desktop's WebSocket client (Boost.Beast over Asio): each link runs on
/// a thread of its own, which reports to the connection's events; Close
/// stops and joins it. A link that cannot be made within 10 s, or that hears
/// nothing from its server for 40 s (its pings unanswered), is lost. A
/// "wss://" link trusts the system's certificate authorities (OpenSSL's
/// defaults; SSL_CERT_FILE or SSL_CERT_DIR name others) and is lost when the
/// server's certificate is not theirs or does not name the address's host.
std::unique_ptr<net::Transport> MakeBeastTransport();

/// The factory the window and the headless driver give the engine:
/// `net::SetTransportFactory(engine, ff::desktop::BeastTransportFactory())`.
net::TransportFactory BeastTransportFactory();

} // namespace ff::desktop
