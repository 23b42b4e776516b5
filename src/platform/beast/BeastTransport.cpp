#include "platform/beast/BeastTransport.hpp"

#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace ff::desktop {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
// What keeps the game's binary small: the io_context's own executor rather
// than Asio's type-erased default, and no permessage-deflate (the server
// offers none, and its messages are a few hundred bytes).
using Executor = asio::io_context::executor_type;
using TcpStream = beast::basic_stream<tcp, Executor>;
using PlainSocket = websocket::stream<TcpStream, false>;
using SecureSocket = websocket::stream<asio::ssl::stream<TcpStream>, false>;
using Resolver = asio::ip::basic_resolver<tcp, Executor>;

// Long enough for a slow network, short enough that a player is not left looking at "connecting".
constexpr auto kConnectTimeout = 10s;
// The server pings after 7.5 s of silence and the game after 5 s; a link that hears nothing for this long is gone.
constexpr auto kIdleTimeout = 40s;
// The server's messages are small; anything larger is not from a game server.
constexpr std::size_t kLargestMessage = 1 << 20;

constexpr bool kSecure(const PlainSocket*) { return false; }
constexpr bool kSecure(const SecureSocket*) { return true; }

// One link to `address`, over a plain socket or a TLS one: the secure link
// adds the TLS handshake between the TCP connection and the WebSocket's.
template <typename Socket>
class Link final : public net::Transport {
public:
    static constexpr bool kTls = kSecure(static_cast<const Socket*>(nullptr));

    explicit Link(WebSocketAddress address) : address_(std::move(address)) {}
    ~Link() override { Close(); }

    void Open(const std::string&, net::TransportEvents& events) override {
        Close();
        {
            const std::lock_guard lock(reportLock_);
            events_ = &events;
            closed_ = false;
        }
        io_ = std::make_unique<asio::io_context>(1);
        resolver_ = std::make_unique<Resolver>(io_->get_executor());
        if constexpr (kTls) {
            // The system's trusted authorities (OpenSSL's default paths, which
            // SSL_CERT_FILE and SSL_CERT_DIR can point elsewhere), and the
            // server's certificate must name the host the address names.
            tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_tlsv1 |
                              asio::ssl::context::no_tlsv1_1);
            beast::error_code ec;
            tls_->set_default_verify_paths(ec);
            tls_->set_verify_mode(asio::ssl::verify_peer);
            tls_->set_verify_callback(asio::ssl::host_name_verification(address_.host));
            ws_ = std::make_unique<Socket>(io_->get_executor(), *tls_);
            // The server's name goes in the hello (SNI), so that a host
            // serving several names shows the right certificate; an address
            // is never sent there.
            beast::error_code notAnAddress;
            asio::ip::make_address(address_.host, notAnAddress);
            if (notAnAddress && !SSL_set_tlsext_host_name(ws_->next_layer().native_handle(), address_.host.c_str())) {
                ReportClosed("the server's name cannot be sent: " + address_.host);
                return;
            }
        } else {
            ws_ = std::make_unique<Socket>(io_->get_executor());
        }
        open_ = false;
        failed_ = false;
        outbox_.clear();
        resolver_->async_resolve(address_.host, std::to_string(address_.port),
                                 [this](beast::error_code ec, const Resolver::results_type& found) {
                                     if (ec) return Fail(ec, "the server's address");
                                     Connect(found);
                                 });
        thread_ = std::thread([this] { Run(); });
    }

    void Send(std::string text) override {
        if (!io_) return;
        asio::post(*io_, [this, text = std::move(text)]() mutable {
            if (!open_ || failed_) return;
            outbox_.push_back(std::move(text));
            if (outbox_.size() == 1) WriteNext();
        });
    }

    void Close() override {
        {
            // Waits for a report in progress; none is made after this.
            const std::lock_guard lock(reportLock_);
            closed_ = true;
        }
        if (io_) io_->stop();
        if (thread_.joinable()) thread_.join();
        // The pending operations' handlers go with the stream, never called.
        ws_.reset();
        tls_.reset();
        resolver_.reset();
        io_.reset();
    }

private:
    // --- the link's own thread ------------------------------------------
    void Run() {
        try {
            io_->run();
        } catch (const std::exception& e) {
            ReportClosed(std::string("the network thread failed: ") + e.what());
        }
    }

    void Connect(const Resolver::results_type& found) {
        beast::get_lowest_layer(*ws_).expires_after(kConnectTimeout);
        beast::get_lowest_layer(*ws_).async_connect(found, [this](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return Fail(ec, "connecting");
            if constexpr (kTls) {
                // Still under the connection's timer.
                ws_->next_layer().async_handshake(asio::ssl::stream_base::client, [this](beast::error_code tlsError) {
                    if (tlsError) return Fail(tlsError, "the secure handshake");
                    Handshake();
                });
            } else {
                Handshake();
            }
        });
    }

    void Handshake() {
        // The WebSocket stream keeps its own timers from here on.
        beast::get_lowest_layer(*ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = kConnectTimeout;
        timeout.idle_timeout = kIdleTimeout;
        timeout.keep_alive_pings = true;
        ws_->set_option(timeout);
        ws_->set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "facefold"); }));
        ws_->read_message_max(kLargestMessage);
        ws_->text(true);
        std::string host = address_.host;
        if (host.find(':') != std::string::npos) host = "[" + host + "]";
        ws_->async_handshake(host + ":" + std::to_string(address_.port), address_.target, [this](beast::error_code ec) {
            if (ec) return Fail(ec, "the handshake");
            open_ = true;
            Report([](net::TransportEvents& events) { events.OnOpen(); });
            Read();
        });
    }

    void Read() {
        ws_->async_read(inbox_, [this](beast::error_code ec, std::size_t) {
            if (ec) return Fail(ec, "reading");
            // The protocol is text; a binary message from a server is skipped, not taken for text.
            if (ws_->got_text()) {
                std::string text = beast::buffers_to_string(inbox_.data());
                Report([&text](net::TransportEvents& events) { events.OnMessage(std::move(text)); });
            }
            inbox_.consume(inbox_.size());
            Read();
        });
    }

    void WriteNext() {
        ws_->async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) return Fail(ec, "writing");
            outbox_.pop_front();
            if (!outbox_.empty()) WriteNext();
        });
    }

    // The first failure ends the link; what fails after it (the read that the
    // closed socket cancels) is not reported again.
    void Fail(beast::error_code ec, const char* during) {
        if (failed_) return;
        failed_ = true;
        open_ = false;
        std::string reason = ec == websocket::error::closed ? std::string("closed by the server")
                                                            : std::string(during) + ": " + ec.message();
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().close(ignored);
        ReportClosed(std::move(reason));
    }

    // --- either thread ----------------------------------------------------
    template <typename Call>
    void Report(Call call) {
        const std::lock_guard lock(reportLock_);
        if (!closed_ && events_) call(*events_);
    }
    void ReportClosed(std::string reason) {
        Report([&reason](net::TransportEvents& events) { events.OnClosed(std::move(reason)); });
    }

    std::mutex reportLock_; // held while reporting, so that Close waits for a report under way
    net::TransportEvents* events_ = nullptr;
    bool closed_ = false;

    // Made by Open on the main thread, then used by the link's thread alone
    // until Close has joined it.
    std::unique_ptr<asio::io_context> io_;
    std::unique_ptr<Resolver> resolver_;
    std::unique_ptr<asio::ssl::context> tls_; // the secure link's settings; outlives its socket
    std::unique_ptr<Socket> ws_;
    std::thread thread_;
    WebSocketAddress address_;
    bool open_ = false;
    bool failed_ = false;
    beast::flat_buffer inbox_;
    std::deque<std::string> outbox_;
};

// What the engine holds: the link its last Open asked for, plain or secure.
class BeastTransport final : public net::Transport {
public:
    void Open(const std::string& url, net::TransportEvents& events) override {
        Close();
        WebSocketAddress address;
        std::string why;
        if (!ParseWebSocketUrl(url, address, why)) {
            // Lost in the next frame, like any link that cannot be made.
            events.OnClosed(std::move(why));
            return;
        }
        if (address.secure)
            link_ = std::make_unique<Link<SecureSocket>>(std::move(address));
        else
            link_ = std::make_unique<Link<PlainSocket>>(std::move(address));
        link_->Open(url, events);
    }
    void Send(std::string text) override {
        if (link_) link_->Send(std::move(text));
    }
    void Close() override {
        if (link_) link_->Close();
        link_.reset();
    }

private:
    std::unique_ptr<net::Transport> link_;
};

} // namespace

bool ParseWebSocketUrl(const std::string& url, WebSocketAddress& out, std::string& why) {
    constexpr std::string_view kPlain = "ws://";
    constexpr std::string_view kSecureScheme = "wss://";
    WebSocketAddress address;
    address.secure = url.rfind(kSecureScheme, 0) == 0;
    if (!address.secure && url.rfind(kPlain, 0) != 0) {
        why = "not a ws:// or wss:// address: " + url;
        return false;
    }
    if (address.secure) address.port = 443;
    const std::string rest = url.substr((address.secure ? kSecureScheme : kPlain).size());
    const std::size_t slash = rest.find_first_of("/?");
    const std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) address.target = rest.substr(slash);
    if (address.target.front() != '/') address.target.insert(0, "/");
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "an unclosed [ in " + url;
            return false;
        }
        address.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            why = "something after ] in " + url;
            return false;
        }
        if (!after.empty()) portText = after.substr(1);
        if (after == ":") portText = "?";
    } else {
        const std::size_t colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = colon + 1 < authority.size() ? authority.substr(colon + 1) : "?";
    }
    if (address.host.empty() || address.host.find('@') != std::string::npos) {
        why = "no host in " + url;
        return false;
    }
    if (!portText.empty()) {
        unsigned long port = 0;
        bool digits = portText.size() <= 5;
        for (const char c : portText) digits = digits && c >= '0' && c <= '9';
        if (digits) port = std::stoul(portText);
        if (!digits || port == 0 || port > 65535) {
            why = "no port in " + url;
            return false;
        }
        address.port = static_cast<std::uint16_t>(port);
    }
    out = std::move(address);
    return true;
}

std::unique_ptr<net::Transport> MakeBeastTransport() { return std::make_unique<BeastTransport>(); }

net::TransportFactory BeastTransportFactory() {
    return [] { return MakeBeastTransport(); };
}

} // namespace ff::desktop
