#include "Server.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <tuple>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "online/Authority.hpp"
#include "online/Protocol.hpp"
#include "online/RoomStore.hpp"
#include "online/Sources.hpp"
#include "RedisStore.hpp"
#include "SiteHeaders.hpp"

namespace ff::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The server's time: the steady clock, read here and handed to the authority.
class SteadyClock final : public online::Clock {
public:
    std::int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The time that several processes share a room by: milliseconds of the
// system's calendar clock, the same in every process of this machine (and,
// kept by NTP, of its neighbours). A seat's away time written by one process
// is read by another.
class SharedClock final : public online::Clock {
public:
    std::int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A request is a path and a few headers: anything bigger is no browser's.
constexpr std::uint32_t kMaxRequestBytes = 8 * 1024;
// A message past this is not read into memory; past kMaxFrameBytes the connection is closed.
constexpr std::uint64_t kMaxFrameBytes = 16ull * 1024 * 1024;
// Lines waiting for a reader that does not read: past this the connection is dropped.
constexpr std::size_t kMaxQueuedLines = 512;

const char* ContentType(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    static const std::pair<std::string_view, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"}, {".json", "application/json"},
        {".png", "image/png"}, {".jpg", "image/jpeg"}, {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".wav", "audio/wav"}, {".ogg", "audio/ogg"},
        {".txt", "text/plain; charset=utf-8"}, {".xml", "application/xml"},
        {".ttf", "font/ttf"}, {".ttc", "font/collection"}, {".webmanifest", "application/manifest+json"},
    };
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

// A name the host keeps for itself: "_headers" and the like, and hidden
// files; the page's own names start with neither.
bool Unserved(const std::filesystem::path& part) {
    const std::string name = part.string();
    return !name.empty() && (name.front() == '_' || name.front() == '.');
}

// The file under `root` that `target` names, or empty when it names none.
// Refused outright: anything but a plain absolute path of printable bytes
// (no "..", no backslash, no percent escapes: the site's own names need none);
// a name starting with "_" or "." (the site's _headers is not a page, whichever
// name leads to it); and whatever resolves, through links, outside the root.
std::filesystem::path FileFor(const std::filesystem::path& root, std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() != '/') return {};
    for (const char c : target)
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '%') return {};
    std::string relative(target.substr(1));
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    const std::filesystem::path wanted(relative);
    for (const auto& part : wanted)
        if (Unserved(part)) return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(root / wanted, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
    const auto [end, inside] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (end != root.end()) return {};
    // A link inside the site to one of its kept names is refused like the name itself.
    for (auto part = inside; part != file.end(); ++part)
        if (Unserved(*part)) return {};
    return file;
}

// "scheme://host[:port]" -> "host[:port]".
std::string_view OriginHost(std::string_view origin) {
    const std::size_t scheme = origin.find("://");
    return scheme == std::string_view::npos ? std::string_view{} : origin.substr(scheme + 3);
}

} // namespace

class WsSession;

struct Server::State : std::enable_shared_from_this<Server::State> {
    asio::io_context& io;
    Options options;
    std::filesystem::path www;
    // The headers the site's _headers file asks for, sent with its files.
    SiteHeaders site;
    tcp::acceptor acceptor;
    asio::steady_timer ticker;
    std::unique_ptr<online::Clock> clock;
    online::SystemEntropy entropy;
    std::unique_ptr<online::RoomStore> rooms;
    // The shared store and this process's channel, with --redis; null otherwise.
    RedisRoomStore* redis = nullptr;
    std::unique_ptr<RedisInbox> inbox;
    std::unique_ptr<online::Authority> authority;
    std::unordered_map<std::uint64_t, std::weak_ptr<WsSession>> sessions;
    struct Bucket {
        double tokens = 0;
        std::int64_t refilledMs = 0;
    };
    std::unordered_map<std::string, Bucket> accepts;
    bool stopped = false;

    State(asio::io_context& context, Options o) : io(context), options(std::move(o)), acceptor(context), ticker(context) {}
    ~State() {
        if (inbox) inbox->Stop();
    }

    void Start();
    void Accept();
    void Tick();
    bool AdmitFrom(const std::string& address);
    bool OriginAllowed(const http::request<http::string_body>& req) const;
    void Dispatch(std::vector<online::Outgoing>& out);

    // What one connection said: a text message, one the transport could not
    // pass on whole, or its end.
    struct Said {
        enum class Kind { kText, kBinary, kTooLong, kClosed };
        std::uint64_t id = 0;
        Kind kind = Kind::kText;
        std::string text;
    };
    // In memory, each is handled at once. With Redis, what arrives in one turn of
    // the I/O loop is handled together (Drain): the rooms it touches are read in
    // one round trip, its changes written in one more (Ahead) and its lines for
    // other processes published in a third, instead of a round trip of each for
    // every message.
    void Take(Said said);
    void Handle(Said& said, std::vector<online::Outgoing>& out);
    void Drain();
    // Whether `said` may be handled with its writes sent ahead: whatever it
    // does then is undone by dropping its lines and handling it again, so it
    // must change nothing of a connection's own (no seat taken, left or lost).
    bool Ahead(const Said& said) const;
    // One message handled with its writes sent ahead: its lines, its room, and
    // the writes it queued ([firstWrite, endWrite) of the store's count).
    struct Step {
        Said* said = nullptr;
        std::string room;
        std::size_t firstWrite = 0, endWrite = 0;
        std::vector<online::Outgoing> out;
    };
    // Reads the answers of the steps' writes and hands on their lines; a step
    // of a room whose write lost, and every later step of that room, is
    // handled again on a fresh copy (each write then waits for its answer).
    void Settle(std::vector<Step>& steps, std::vector<online::Outgoing>& out);
    std::vector<Said> pending;
    bool draining = false;
};

// One WebSocket connection at /play: its messages go to the authority, and
// the authority's lines come back through Send.
class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(std::shared_ptr<Server::State> state, tcp::socket socket)
        : state_(std::move(state)), ws_(std::move(socket)) {}

    void Start(const http::request<http::string_body>& req) {
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        // A device that vanished without closing is noticed within 15 s, so its seat turns away: a ping
        // goes out after half of it without a byte from the device (whose game pings after 5 s of
        // silence from here anyway), and the connection is closed at its end.
        timeouts.idle_timeout = std::chrono::seconds(15);
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(kMaxFrameBytes);
        ws_.auto_fragment(false);
        ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->id_ = self->state_->authority->Open();
            self->state_->sessions[self->id_] = self;
            self->Read();
        });
    }

    void Send(std::string line, bool close) {
        if (closing_) return;
        if (queue_.size() >= kMaxQueuedLines) {
            // A reader this far behind is stuck or hostile: no more memory for it.
            beast::get_lowest_layer(ws_).close();
            return;
        }
        queue_.push_back(std::move(line));
        closeAfter_ = closeAfter_ || close;
        if (queue_.size() == 1) Write();
    }

private:
    void Read() {
        ws_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->OnRead(ec, n);
        });
    }

    void OnRead(beast::error_code ec, std::size_t n) {
        if (ec) {
            Gone();
            return;
        }
        if (message_.size() + n <= online::kMaxMessageBytes)
            message_.append(chunk_.data(), n);
        else
            oversized_ = true;
        if (ws_.is_message_done()) {
            using Kind = Server::State::Said::Kind;
            const Kind kind = ws_.got_binary() ? Kind::kBinary : oversized_ ? Kind::kTooLong : Kind::kText;
            state_->Take({id_, kind, std::move(message_)});
            message_.clear();
            oversized_ = false;
        }
        if (!closing_) Read();
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->Gone();
                return;
            }
            self->queue_.pop_front();
            if (!self->queue_.empty()) {
                self->Write();
            } else if (self->closeAfter_) {
                self->closing_ = true;
                // No read follows a closing line, so the authority hears of the end here.
                self->ws_.async_close(websocket::close_code::policy_error, [self](beast::error_code) { self->Gone(); });
            }
        });
    }

    void Gone() {
        if (id_ == 0) return;
        state_->sessions.erase(id_);
        state_->Take({id_, Server::State::Said::Kind::kClosed, {}});
        id_ = 0;
    }

    std::shared_ptr<Server::State> state_;
    websocket::stream<beast::tcp_stream> ws_;
    std::uint64_t id_ = 0;
    // Small: a device's messages are a few dozen bytes, and every connection keeps one.
    std::array<char, 512> chunk_{};
    std::string message_;
    bool oversized_ = false;
    std::deque<std::string> queue_;
    bool closeAfter_ = false;
    bool closing_ = false;
};

// One plain HTTP connection: files, or the upgrade to /play.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<Server::State> state, tcp::socket socket)
        : state_(std::move(state)), stream_(std::move(socket)) {}

    void Read() {
        parser_.emplace();
        parser_->header_limit(kMaxRequestBytes);
        parser_->body_limit(kMaxRequestBytes);
        // A connection that says nothing is not kept waiting for.
        stream_.expires_after(std::chrono::seconds(15));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRequest(ec);
        });
    }

private:
    void OnRequest(beast::error_code ec) {
        if (ec == http::error::end_of_stream) {
            stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
            return;
        }
        if (ec) {
            // Bytes that are no HTTP: one plain refusal, then the door closes.
            if (ec != beast::error::timeout) Reply(Plain(http::status::bad_request, "Bad request.\n", 11, false));
            return;
        }
        http::request<http::string_body> req = parser_->release();
        if (websocket::is_upgrade(req)) {
            const std::string_view path(req.target().data(), req.target().size());
            if (path.substr(0, path.find('?')) != "/play") {
                Reply(Plain(http::status::not_found, "No such socket.\n", req.version(), false));
                return;
            }
            if (!state_->OriginAllowed(req)) {
                Reply(Plain(http::status::forbidden, "This origin may not play here.\n", req.version(), false));
                return;
            }
            stream_.expires_never();
            std::make_shared<WsSession>(state_, stream_.release_socket())->Start(req);
            return;
        }
        Serve(req);
    }

    static http::response<http::string_body> Plain(http::status status, std::string_view text, unsigned version, bool keep) {
        http::response<http::string_body> res{status, version};
        res.set(http::field::content_type, "text/plain; charset=utf-8");
        res.keep_alive(keep);
        res.body() = std::string(text);
        res.prepare_payload();
        return res;
    }

    void Serve(const http::request<http::string_body>& req) {
        if (req.method() != http::verb::get && req.method() != http::verb::head) {
            auto res = Plain(http::status::method_not_allowed, "Only GET.\n", req.version(), req.keep_alive());
            res.set(http::field::allow, "GET, HEAD");
            Reply(std::move(res));
            return;
        }
        const std::string_view target(req.target().data(), req.target().size());
        const std::filesystem::path file = state_->www.empty() ? std::filesystem::path{} : FileFor(state_->www, target);
        const std::vector<SiteHeaders::Header> headers = state_->site.For(target.substr(0, target.find('?')));
        http::file_body::value_type body;
        beast::error_code ec;
        if (!file.empty()) body.open(file.c_str(), beast::file_mode::scan, ec);
        if (file.empty() || ec) {
            auto res = Plain(http::status::not_found, "Not found.\n", req.version(), req.keep_alive());
            // The page's protections hold on its refusals too; a path's caching rule is for its file.
            for (const auto& [name, value] : headers)
                if (!beast::iequals(name, "Cache-Control")) res.set(name, value);
            Reply(std::move(res));
            return;
        }
        const std::uint64_t size = body.size();
        if (req.method() == http::verb::head) {
            http::response<http::empty_body> res{http::status::ok, req.version()};
            FileHeaders(res, file, headers);
            res.content_length(size);
            res.keep_alive(req.keep_alive());
            Reply(std::move(res));
            return;
        }
        http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                            std::make_tuple(http::status::ok, req.version())};
        FileHeaders(res, file, headers);
        res.content_length(size);
        res.keep_alive(req.keep_alive());
        Reply(std::move(res));
    }

    // The type, and whatever the site's rules add (or replace: a rule may set its own nosniff or type).
    template <class Body>
    static void FileHeaders(http::response<Body>& res, const std::filesystem::path& file,
                            const std::vector<SiteHeaders::Header>& headers) {
        res.set(http::field::content_type, ContentType(file));
        res.set("X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : headers) res.set(name, value);
    }

    template <class Body>
    void Reply(http::response<Body>&& response) {
        auto res = std::make_shared<http::response<Body>>(std::move(response));
        stream_.expires_after(std::chrono::seconds(60));
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (res->need_eof()) {
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                return;
            }
            self->Read();
        });
    }

    std::shared_ptr<Server::State> state_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

void Server::State::Start() {
    online::Limits limits;
    limits.forfeitMs = static_cast<std::int64_t>(options.awaySeconds * 1000.0);
    if (options.redis.empty()) {
        clock = std::make_unique<SteadyClock>();
        rooms = std::make_unique<online::MemoryRoomStore>();
        authority = std::make_unique<online::Authority>(*rooms, *clock, entropy, limits);
    } else {
        clock = std::make_unique<SharedClock>();
        auto store = std::make_unique<RedisRoomStore>(RedisAddress::Parse(options.redis), *clock, entropy, limits);
        redis = store.get();
        rooms = std::move(store);
        authority = std::make_unique<online::Authority>(*rooms, *clock, entropy, limits, redis->process());
        // Lines from other processes for connections here. The state outlives its inbox, so a plain pointer will do.
        inbox = std::make_unique<RedisInbox>(io, RedisAddress::Parse(options.redis), redis->process(),
                                             [this](std::uint64_t to, std::string line, bool close) {
                                                 const auto it = sessions.find(to);
                                                 if (it == sessions.end()) return;
                                                 if (auto session = it->second.lock()) session->Send(std::move(line), close);
                                             });
    }
    const tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    if (!options.www.empty()) {
        www = std::filesystem::canonical(options.www);
        site = SiteHeaders::Read(www / "_headers");
    }
    Accept();
    Tick();
}

void Server::State::Accept() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopped) return;
        if (!ec) {
            beast::error_code peer;
            const auto remote = socket.remote_endpoint(peer);
            if (!peer && self->AdmitFrom(remote.address().to_string())) {
                // Replies are small and often come in twos (a fold, then the turn): no waiting to coalesce them.
                socket.set_option(tcp::no_delay(true), peer);
                std::make_shared<HttpSession>(self, std::move(socket))->Read();
            }
        }
        // Out of descriptors or the like: the next accept may fare better.
        self->Accept();
    });
}

bool Server::State::AdmitFrom(const std::string& address) {
    if (options.acceptBurst <= 0) return true;
    const std::int64_t now = clock->NowMs();
    auto [it, fresh] = accepts.try_emplace(address);
    Bucket& b = it->second;
    if (fresh) b.tokens = options.acceptBurst;
    b.tokens = std::min(options.acceptBurst, b.tokens + static_cast<double>(now - b.refilledMs) * options.acceptPerSecond / 1000.0);
    b.refilledMs = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

bool Server::State::OriginAllowed(const http::request<http::string_body>& req) const {
    const auto origin = req.find(http::field::origin);
    // No Origin: no browser, so no page of another site acting for its visitor.
    if (origin == req.end()) return true;
    const std::string_view value(origin->value().data(), origin->value().size());
    for (const std::string& allowed : options.origins)
        if (value == allowed) return true;
    const auto host = req.find(http::field::host);
    return host != req.end() && OriginHost(value) == std::string_view(host->value().data(), host->value().size());
}

void Server::State::Tick() {
    if (redis) {
        redis->Beat();
        inbox->Renew();
    }
    std::vector<online::Outgoing> out;
    authority->Tick(out);
    Dispatch(out);
    // Forget the addresses whose bucket has long been full again.
    if (accepts.size() > 10000) accepts.clear();
    ticker.expires_after(std::chrono::seconds(1));
    ticker.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec && !self->stopped) self->Tick();
    });
}

void Server::State::Take(Said said) {
    if (!redis) {
        std::vector<online::Outgoing> out;
        Handle(said, out);
        Dispatch(out);
        return;
    }
    pending.push_back(std::move(said));
    if (draining) return;
    draining = true;
    asio::post(io, [self = shared_from_this()] { self->Drain(); });
}

void Server::State::Handle(Said& said, std::vector<online::Outgoing>& out) {
    switch (said.kind) {
    case Said::Kind::kText: authority->Receive(said.id, said.text, out); break;
    case Said::Kind::kBinary: authority->ReceiveUnreadable(said.id, true, out); break;
    case Said::Kind::kTooLong: authority->ReceiveUnreadable(said.id, false, out); break;
    case Said::Kind::kClosed: authority->Close(said.id, out); break;
    }
}

void Server::State::Drain() {
    draining = false;
    std::vector<Said> batch;
    batch.swap(pending);
    std::vector<std::string> codes;
    for (const Said& said : batch)
        if (const std::string_view code = authority->RoomOf(said.id); !code.empty()) codes.emplace_back(code);
    redis->Prefetch(codes);
    std::vector<online::Outgoing> out;
    std::vector<Step> steps;
    steps.reserve(batch.size());
    redis->BeginWrites();
    for (Said& said : batch) {
        if (!Ahead(said)) {
            // Joins, resumes, leaves and ends change the authority's own record
            // of a connection once their write is won: what is ahead is settled
            // first, and this one's write waits for its answer.
            Settle(steps, out);
            Handle(said, out);
            redis->BeginWrites();
            continue;
        }
        Step& step = steps.emplace_back();
        step.said = &said;
        step.room = authority->RoomOf(said.id);
        step.firstWrite = redis->Writes();
        Handle(said, step.out);
        step.endWrite = redis->Writes();
    }
    Settle(steps, out);
    // A copy read for this batch is not trusted past it.
    redis->ForgetPrefetched();
    Dispatch(out);
}

bool Server::State::Ahead(const Said& said) const {
    if (said.kind == Said::Kind::kClosed) return false;
    if (said.kind != Said::Kind::kText) return true;
    online::Message m;
    // What does not parse is refused without a look at any room.
    if (online::Parse(said.text, m) != online::ParseError::kOk) return true;
    return m.type != "create" && m.type != "join" && m.type != "resume" && m.type != "leave";
}

void Server::State::Settle(std::vector<Step>& steps, std::vector<online::Outgoing>& out) {
    const std::vector<bool> won = redis->EndWrites();
    // Per room, the first step whose write lost: from there on, that room's steps are handled again.
    std::unordered_map<std::string_view, std::size_t> lostFrom;
    for (std::size_t i = 0; i < steps.size(); ++i)
        for (std::size_t w = steps[i].firstWrite; w < steps[i].endWrite; ++w)
            if (w < won.size() && !won[w]) lostFrom.try_emplace(steps[i].room, i);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        if (!lostFrom.empty()) {
            const auto lost = lostFrom.find(step.room);
            if (lost != lostFrom.end() && i >= lost->second) {
                step.out.clear();
                Handle(*step.said, step.out);
            }
        }
        for (online::Outgoing& o : step.out) out.push_back(std::move(o));
    }
    steps.clear();
}

void Server::State::Dispatch(std::vector<online::Outgoing>& out) {
    bool published = false;
    for (online::Outgoing& o : out) {
        const auto it = sessions.find(o.to);
        if (it != sessions.end()) {
            if (auto session = it->second.lock()) session->Send(std::move(o.line), o.close);
        } else if (redis && (o.to >> 32) != redis->process()) {
            // A connection of another process: its own channel takes the line there.
            redis->Publish(o.to, o.line, o.close);
            published = true;
        }
    }
    if (published) redis->Flush();
    out.clear();
}

Server::Server(asio::io_context& io, Options options) : state_(std::make_shared<State>(io, std::move(options))) {
    state_->Start();
}

Server::~Server() {
    state_->stopped = true;
    if (state_->inbox) state_->inbox->Stop();
    beast::error_code ec;
    state_->acceptor.close(ec);
    try {
        state_->ticker.cancel();
    } catch (const boost::system::system_error&) {
        // The timer's next wait sees `stopped` and ends the ticks anyway.
    }
}

std::uint16_t Server::port() const { return state_->acceptor.local_endpoint().port(); }
std::size_t Server::RoomCount() const { return state_->authority->RoomCount(); }
std::size_t Server::ConnectionCount() const { return state_->authority->ConnectionCount(); }

} // namespace ff::server
