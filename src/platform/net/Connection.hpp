#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/scene/EngineExtension.hpp"

namespace ff {
class Engine;
}

namespace ff::net {

/// Where a connection stands, as the game sees it between frames.
enum class ConnectionState {
    kIdle,       ///< never opened, or closed by the game
    kConnecting, ///< Open was called; the link is not up yet
    kOpen,       ///< messages flow both ways
    kLost,       ///< the link went down or could not be made (see Connection::lastError)
};

/// The name of a state as the driver prints it: "idle", "connecting", "open", "lost".
const char* StateName(ConnectionState state);

/// What a backend reports about one link, from any thread (the desktop's
/// network thread, the browser's event callbacks). Connection queues these
/// and hands them to the game between frames.
class TransportEvents {
public:
    virtual ~TransportEvents() = default;
    virtual void OnOpen() = 0;
    /// One whole WebSocket text message.
    virtual void OnMessage(std::string text) = 0;
    /// The link is gone (refused, cut, closed by the peer); `reason` is for the log.
    virtual void OnClosed(std::string reason) = 0;
};

/// A backend's WebSocket client for one link: the desktop's runs Beast on a
/// thread of its own, the page's uses the browser's WebSocket, the tests' a
/// loopback. Every call returns at once; results come through the events.
class Transport {
public:
    virtual ~Transport() = default;
    /// Starts connecting to `url` ("ws://host:port/path" or "wss://…"). The
    /// transport reports to `events` until Close returns; `events` outlives it.
    virtual void Open(const std::string& url, TransportEvents& events) = 0;
    /// Queues one text message; dropped quietly when the link is not open.
    virtual void Send(std::string text) = 0;
    /// Closes the link; after it returns no event is reported any more.
    virtual void Close() = 0;
};

/// Makes a backend's transport; the app sets one per engine (SetTransportFactory).
using TransportFactory = std::function<std::unique_ptr<Transport>()>;

/// One connection to a game server, owned by the game on the main thread.
/// Messages and state changes arrive queued from the backend and are handed
/// to the game in the next frame, at the same point as the host's messages
/// (after the starts, before the updates), never inside another operation.
class Connection {
public:
    using MessageReceiver = std::function<void(const std::string& text)>;
    using StateReceiver = std::function<void(ConnectionState state)>;

    /// Joins the engine's live connections; it must be destroyed before the
    /// engine (a component's member is). Destroying it closes its link.
    explicit Connection(Engine& engine);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Opens a link to `url` through the engine's transport factory (closing
    /// any link open before, whose undelivered messages are dropped): the
    /// state is kConnecting, and lastError empty, until the link reports.
    /// Without a factory the state goes straight to kLost with lastError "no network".
    void Open(const std::string& url);
    /// Sends one text message; false (and nothing sent) unless the state is kOpen.
    bool Send(const std::string& text);
    /// Closes the link; the state becomes kIdle and nothing more is delivered.
    void Close();

    ConnectionState state() const { return state_; }
    const std::string& lastError() const { return lastError_; }
    const std::string& url() const { return url_; }

    /// Called with each message, oldest first, between frames.
    void OnMessage(MessageReceiver receiver) { onMessage_ = std::move(receiver); }
    /// Called with each change of state the link makes (kOpen, kLost), between
    /// frames; the game's own calls change the state at once and are not
    /// reported back (Open: kConnecting, Close: kIdle), except an Open with no
    /// network, whose kLost the receiver hears in the next frame as any
    /// failed link's.
    void OnState(StateReceiver receiver) { onState_ = std::move(receiver); }

    /// Hands over what the backend queued since the last call (the engine's
    /// network extension calls it every frame; tests may call it directly).
    /// What arrives while it runs waits for the next call. A receiver may
    /// Send, Close, Open again or even destroy this connection: once it has
    /// closed or reopened the link, nothing more of the old link is handed over.
    void Deliver();

    /// Events from the backend waiting for the next Deliver (safe from any thread).
    std::size_t pendingEvents() const;

    /// The engine's list of its live connections (the network part's own).
    struct Registry;

private:
    class Events;
    // The link's state once the event was handed over; notifies the receiver.
    void Enter(ConnectionState state);

    Engine& engine_;
    // The engine's list of live connections, shared with its network: a
    // connection that outlives that part of the engine (destroyed with an
    // extension of its owner's) still leaves the list safely.
    std::shared_ptr<Registry> registry_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<Transport> transport_;
    ConnectionState state_ = ConnectionState::kIdle;
    std::string lastError_;
    std::string url_;
    MessageReceiver onMessage_;
    StateReceiver onState_;
    // Counts the game's Open and Close calls: a delivery stops as soon as a
    // receiver has ended the link it was delivering for.
    std::uint64_t link_ = 0;
    // Cleared by the destructor, so that a delivery notices a receiver that
    // destroyed the connection under it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Sets the engine's way to make transports (the backends do, at start-up);
/// an empty factory takes the network away again. Connections opened before
/// keep the transport they have.
void SetTransportFactory(Engine& engine, TransportFactory factory);
/// Gives the engine a way to wake a backend that sleeps until input (the
/// window waiting for events, the page that stopped asking for frames):
/// called from any thread, at once, whenever a transport queues something
/// for the next frame. Must be cheap and safe from any thread; it is never
/// called once SetWakeUp has returned with another (empty: none).
void SetWakeUp(Engine& engine, std::function<void()> wake);
/// True when the engine has a transport factory (the page and the window do;
/// a headless run only when the driver was given a server).
bool HasNetwork(Engine& engine);

} // namespace ff::net
