#pragma once
// A network inside the test process: transports whose other end is a
// LoopbackLink the test (or a fake server) drives, from any thread, so that
// connections are tested without sockets. Header only, for every test folder.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Connection.hpp"

namespace ff::testing {

/// The far end of one link. Every call is safe from any thread.
class LoopbackLink {
public:
    explicit LoopbackLink(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }

    /// The server takes the link: the client hears OnOpen.
    void Accept() { Report([](net::TransportEvents& e) { e.OnOpen(); }); }
    /// The server sends one text message.
    void Push(std::string text) {
        Report([&text](net::TransportEvents& e) { e.OnMessage(std::move(text)); });
    }
    /// The link goes down from the far side (refused, cut, server gone).
    void Cut(std::string reason) {
        Report([&reason](net::TransportEvents& e) { e.OnClosed(std::move(reason)); });
        const std::lock_guard lock(lock_);
        cut_ = true;
    }

    /// What the client sent, oldest first.
    std::vector<std::string> Received() const {
        const std::lock_guard lock(lock_);
        return received_;
    }
    /// Whether the client closed its transport.
    bool ClosedByClient() const {
        const std::lock_guard lock(lock_);
        return closedByClient_;
    }

    /// Called with each message the client sends, on the client's thread,
    /// after it is noted (a fake server answers from here).
    std::function<void(LoopbackLink&, const std::string&)> onReceive;
    /// Called once when the client closes its transport (not after a Cut).
    std::function<void(LoopbackLink&)> onClientClosed;

    // --- the client's side, for LoopbackTransport ---------------------------
    void Attach(net::TransportEvents* events) {
        const std::lock_guard lock(lock_);
        events_ = events;
    }
    void FromClient(std::string text) {
        {
            const std::lock_guard lock(lock_);
            if (cut_ || closedByClient_) return;
            received_.push_back(text);
        }
        if (onReceive) onReceive(*this, text);
    }
    void ClientClosed() {
        bool tell = false;
        {
            const std::lock_guard lock(lock_);
            tell = !closedByClient_ && !cut_;
            closedByClient_ = true;
            events_ = nullptr; // the transport's promise: nothing after Close
        }
        if (tell && onClientClosed) onClientClosed(*this);
    }

private:
    template <typename Call>
    void Report(Call call) {
        const std::lock_guard lock(lock_);
        if (events_ && !cut_) call(*events_);
    }

    const std::string url_;
    mutable std::mutex lock_;
    net::TransportEvents* events_ = nullptr;
    std::vector<std::string> received_;
    bool cut_ = false;
    bool closedByClient_ = false;
};

/// The client's end of one loopback link.
class LoopbackTransport final : public net::Transport {
public:
    using OnOpened = std::function<void(const std::shared_ptr<LoopbackLink>&)>;
    explicit LoopbackTransport(OnOpened opened) : opened_(std::move(opened)) {}
    ~LoopbackTransport() override { Close(); }

    void Open(const std::string& url, net::TransportEvents& events) override {
        link_ = std::make_shared<LoopbackLink>(url);
        link_->Attach(&events);
        opened_(link_);
    }
    void Send(std::string text) override {
        if (link_) link_->FromClient(std::move(text));
    }
    void Close() override {
        if (link_) link_->ClientClosed();
    }

private:
    OnOpened opened_;
    std::shared_ptr<LoopbackLink> link_;
};

/// Every link the engine's connections open, in order, each answered as
/// `policy` says: accepted at once (the default), refused, or left
/// connecting until the test accepts it.
class LoopbackNetwork {
public:
    enum class Policy { kAccept, kRefuse, kHold };
    Policy policy = Policy::kAccept;
    /// Called with each new link once the policy has acted (a fake server greets it here).
    std::function<void(LoopbackLink&)> onLink;

    /// Transports that open links here; give it to net::SetTransportFactory.
    /// The network must outlive the transports it makes.
    net::TransportFactory Factory() {
        return [this] {
            return std::make_unique<LoopbackTransport>([this](const std::shared_ptr<LoopbackLink>& link) { Opened(link); });
        };
    }

    std::size_t LinkCount() const {
        const std::lock_guard lock(lock_);
        return links_.size();
    }
    /// The `index`-th link opened (0 first); the latest with no index.
    std::shared_ptr<LoopbackLink> Link(std::size_t index = static_cast<std::size_t>(-1)) const {
        const std::lock_guard lock(lock_);
        if (links_.empty()) return nullptr;
        return links_[index < links_.size() ? index : links_.size() - 1];
    }

private:
    void Opened(const std::shared_ptr<LoopbackLink>& link) {
        {
            const std::lock_guard lock(lock_);
            links_.push_back(link);
        }
        if (policy == Policy::kAccept) link->Accept();
        if (policy == Policy::kRefuse) link->Cut("connection refused");
        if (onLink) onLink(*link);
    }

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<LoopbackLink>> links_;
};

} // namespace ff::testing
