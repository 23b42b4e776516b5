#include "platform/net/Connection.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/scene/Engine.hpp"

namespace ff::net {

namespace {

// The backend's way to wake, shared with every link's events so that a
// backend may change it (or take it away as its window closes) while links
// report from their own threads.
class Waker {
public:
    void Set(std::function<void()> wake) {
        const std::lock_guard lock(lock_);
        wake_ = std::move(wake);
    }
    void Wake() {
        const std::lock_guard lock(lock_);
        if (wake_) wake_();
    }

private:
    std::mutex lock_;
    std::function<void()> wake_;
};

} // namespace

// The engine's live connections, in the order they were made (main thread only).
struct Connection::Registry {
    std::vector<Connection*> live;
    bool Holds(const Connection* connection) const {
        return std::find(live.begin(), live.end(), connection) != live.end();
    }
};

namespace {

// The engine's network: the factory the backend set, its way to wake, and
// the live connections, each handed what its link queued once per frame
// after the starts, at the same point as the host's messages.
class Network final : public EngineExtension {
public:
    TransportFactory factory;
    std::shared_ptr<Waker> waker = std::make_shared<Waker>();
    std::shared_ptr<Connection::Registry> registry = std::make_shared<Connection::Registry>();

    void AfterStarts(Engine&) override {
        // A receiver may open or destroy connections: walk a copy, and skip
        // any that went meanwhile.
        const std::vector<Connection*> now = registry->live;
        for (Connection* connection : now)
            if (registry->Holds(connection)) connection->Deliver();
    }
};

} // namespace

const char* StateName(ConnectionState state) {
    switch (state) {
        case ConnectionState::kIdle: return "idle";
        case ConnectionState::kConnecting: return "connecting";
        case ConnectionState::kOpen: return "open";
        case ConnectionState::kLost: return "lost";
    }
    return "?";
}

// What one link reported, queued from the transport's thread for the main thread.
class Connection::Events final : public TransportEvents {
public:
    enum class Kind { kOpened, kMessage, kClosed, kNotStarted };
    struct Event {
        Kind kind;
        std::string text; // the message, or why the link closed
    };

    void OnOpen() override { Push({Kind::kOpened, {}}); }
    void OnMessage(std::string text) override { Push({Kind::kMessage, std::move(text)}); }
    void OnClosed(std::string reason) override { Push({Kind::kClosed, std::move(reason)}); }

    /// Takes reports from now on, waking the backend through `waker` for each.
    void Accept(std::shared_ptr<Waker> waker) {
        const std::lock_guard lock(lock_);
        accepting_ = true;
        waker_ = std::move(waker);
    }
    /// Drops what is queued and anything reported from now on: the link is
    /// over for the game, whatever a transport may still say.
    void Refuse() {
        const std::lock_guard lock(lock_);
        accepting_ = false;
        queue_.clear();
    }
    /// Queues an event of the game's own (a link that could not start).
    void Push(Event event) {
        std::shared_ptr<Waker> waker;
        {
            const std::lock_guard lock(lock_);
            if (!accepting_) return;
            queue_.push_back(std::move(event));
            waker = waker_;
        }
        if (waker) waker->Wake();
    }
    bool Take(Event& event) {
        const std::lock_guard lock(lock_);
        if (queue_.empty()) return false;
        event = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    std::size_t Size() const {
        const std::lock_guard lock(lock_);
        return queue_.size();
    }

private:
    mutable std::mutex lock_; // the desktop's transport reports from its own thread
    std::deque<Event> queue_;
    bool accepting_ = false;
    std::shared_ptr<Waker> waker_;
};

Connection::Connection(Engine& engine)
    : engine_(engine), registry_(engine.Extension<Network>().registry), events_(std::make_unique<Events>()) {
    registry_->live.push_back(this);
}

Connection::~Connection() {
    *alive_ = false;
    if (transport_) transport_->Close();
    transport_.reset();
    std::erase(registry_->live, this);
}

void Connection::Open(const std::string& url) {
    Close();
    ++link_;
    url_ = url;
    lastError_.clear();
    Network& network = engine_.Extension<Network>();
    events_->Accept(network.waker);
    if (network.factory) transport_ = network.factory();
    if (!transport_) {
        engine_.log().Write("net: no network to reach " + url);
        state_ = ConnectionState::kLost;
        lastError_ = "no network";
        // Told between frames all the same, as any link that could not be made.
        events_->Push({Events::Kind::kNotStarted, {}});
        return;
    }
    state_ = ConnectionState::kConnecting;
    transport_->Open(url, *events_);
}

bool Connection::Send(const std::string& text) {
    if (state_ != ConnectionState::kOpen || !transport_) return false;
    transport_->Send(text);
    return true;
}

void Connection::Close() {
    if (transport_) transport_->Close(); // no event comes after this returns
    transport_.reset();
    events_->Refuse();
    ++link_;
    state_ = ConnectionState::kIdle;
}

std::size_t Connection::pendingEvents() const { return events_->Size(); }

void Connection::Deliver() {
    const std::shared_ptr<bool> alive = alive_;
    const std::uint64_t link = link_;
    // Only what was queued before this call: a link that keeps talking cannot hold the frame.
    std::size_t count = events_->Size();
    Events::Event event;
    while (count-- > 0 && events_->Take(event)) {
        switch (event.kind) {
            case Events::Kind::kOpened:
                if (state_ == ConnectionState::kConnecting) Enter(ConnectionState::kOpen);
                break;
            case Events::Kind::kMessage:
                if (state_ == ConnectionState::kOpen && onMessage_) {
                    // A copy: the receiver may replace itself or destroy this connection.
                    const MessageReceiver receiver = onMessage_;
                    receiver(event.text);
                }
                break;
            case Events::Kind::kClosed:
                if (state_ == ConnectionState::kConnecting || state_ == ConnectionState::kOpen) {
                    lastError_ = event.text;
                    engine_.log().Write("net: lost " + url_ + " (" + event.text + ")");
                    Enter(ConnectionState::kLost);
                }
                break;
            case Events::Kind::kNotStarted:
                // Its state was lost at once; its receiver hears of it now, as of any link that failed.
                Enter(ConnectionState::kLost);
                break;
        }
        if (!*alive || link_ != link) return;
    }
}

void Connection::Enter(ConnectionState state) {
    state_ = state;
    if (!onState_) return;
    const StateReceiver receiver = onState_;
    receiver(state);
}

void SetTransportFactory(Engine& engine, TransportFactory factory) {
    engine.Extension<Network>().factory = std::move(factory);
}

bool HasNetwork(Engine& engine) {
    const Network* network = engine.FindExtension<Network>();
    return network && network->factory;
}

void SetWakeUp(Engine& engine, std::function<void()> wake) { engine.Extension<Network>().waker->Set(std::move(wake)); }

} // namespace ff::net
