#pragma once
#include <memory>

#include "platform/net/Connection.hpp"

namespace ff::web {

/// The page's WebSocket client: the browser's own WebSocket, whose events
/// come on the page's thread between its frames. "ws://" and "wss://" both
/// work (the page served over https can only reach "wss://").
std::unique_ptr<net::Transport> MakeWebSocketTransport();

/// The factory the page gives its engine at start-up; empty when the browser
/// has no WebSocket.
net::TransportFactory WebSocketTransportFactory();

} // namespace ff::web
