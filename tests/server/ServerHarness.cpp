/*
 * Runs a real server, and if need be a Redis, as child processes and talks to them over loopback
 * from the test's own thread. Each process object forks and execs its binary, learns or picks a
 * port, and signals and reaps its child at the end. The clients own an io_context that no
 * background thread runs: their asynchronous steps advance only inside RunUntil, where a
 * completion handler sets a local flag that ends the loop. So a WebSocket message is taken in only
 * while a test is waiting for one.
 */
#include "ServerHarness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace ff::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Runs `io` until `done` or `timeout`; returns whether it finished in time.
bool RunUntil(asio::io_context& io, const bool& done, std::chrono::milliseconds timeout) {
    // An io_context that has run out of work stays stopped, and its run calls then return at once.
    // WsClient uses one context for call after call, so it has to be restarted each time.
    io.restart();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // Zero handlers run means either that the time is up or that the context has stopped. When
        // it has stopped, no handler is left that could set `done`, so looping on would only spin.
        if (io.run_one_until(deadline) == 0 && io.stopped()) break;
    }
    return done;
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    args.insert(args.begin(), {FACEFOLD_SERVER_BINARY, "--port", "0"});
    pid_ = fork();
    if (pid_ == 0) {
        // Stdout becomes the child's only copy of the write end, so the parent reads end of file
        // once the child is gone.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and buffered output that
        // the child copied from the test process.
        _exit(127);
    }
    // While the parent held its own write end open, a child that died early would never show as
    // end of file below.
    close(out[1]);
    // The first line, "listening on 127.0.0.1:PORT", within ten seconds (a loaded machine, a sanitized build).
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Waking every 100 ms, with or without output, lets the loop check its deadline again.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos)
        throw std::runtime_error("the server did not start: " + line);
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0 || killed_) return;
    int status = exitStatus_;
    // A status of 0 or more means Running() has already reaped the child. Its pid may then belong
    // to another process, so it is neither signalled nor waited for again.
    if (status < 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
    }
    // A clean stop: a sanitizer's report at exit would end it with another code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server's exit status " << status;
}

void ServerProcess::Kill() {
    // Running() reaps a child that ended by itself. In that case killed_ stays false and the
    // destructor still judges that exit.
    if (pid_ <= 0 || !Running()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &exitStatus_, 0);
    killed_ = true;
}

bool ServerProcess::Running() {
    if (pid_ <= 0 || exitStatus_ >= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exitStatus_ = status;
    return false;
}

namespace {

// A port nobody listens on now: the system's pick for a socket bound to port 0.
std::uint16_t FreePort() {
    asio::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // The probe closes on return, which frees the port again for the process that is to bind it.
    return probe.local_endpoint().port();
}

// Whether a Redis at `port` answers PING.
bool Pongs(std::uint16_t port) {
    try {
        // RawExchange reads until the other side closes. QUIT makes Redis do so right after its
        // PONG, so a successful check need not wait out the timeout.
        return RawExchange(port, "PING\r\nQUIT\r\n").rfind("+PONG", 0) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

RedisProcess::RedisProcess() {
    const char* binary = nullptr;
    for (const char* candidate : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (access(candidate, X_OK) == 0) binary = candidate;
    if (!binary) return;
    const std::string dir = std::string(FACEFOLD_TEST_WORK) + "/redis-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A port found free may be taken by someone else before redis-server binds it: then another.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        const std::uint16_t port = FreePort();
        const int pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            const std::string portText = std::to_string(port);
            execl(binary, binary, "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                  "--dir", dir.c_str(), nullptr);
            _exit(127);
        }
        // Up within ten seconds, or given up on.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        bool up = false;
        while (!up && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // it could not bind, most likely
            up = Pongs(port);
            // With no descriptors to watch, poll is just a 20 ms sleep.
            if (!up) poll(nullptr, 0, 20);
        }
        if (up) {
            // Set only after a PONG, which also ends the attempts, so Available() means that Redis
            // has answered.
            pid_ = pid;
            port_ = port;
        } else {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (pid_ < 0) ADD_FAILURE() << "redis-server is installed but did not start";
}

RedisProcess::~RedisProcess() {
    // pid_ is still -1 when nothing was started, and kill with -1 would signal every process this
    // user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

WsClient::WsClient(std::uint16_t port, const std::string& origin) : ws_(io_) {
    beast::get_lowest_layer(ws_).expires_after(5s);
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // The decorator edits the upgrade request, so it must be set before the handshake. It stays in
    // the stream after the constructor returns, hence the copy of `origin`.
    ws_.set_option(beast::websocket::stream_base::decorator([origin](beast::websocket::request_type& req) {
        if (!origin.empty()) req.set(http::field::origin, origin);
    }));
    // Big enough to send the oversized messages of the tests.
    ws_.read_message_max(64 * 1024);
    bool done = false;
    beast::error_code result;
    ws_.async_handshake("127.0.0.1:" + std::to_string(port), "/play", [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    if (!RunUntil(io_, done, 5s)) throw beast::system_error(beast::error::timeout);
    if (result) throw beast::system_error(result);
    // The five seconds set above would otherwise go on counting and cut off a later read.
    beast::get_lowest_layer(ws_).expires_never();
}

WsClient::~WsClient() { Drop(); }

void WsClient::Drop() {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
    closed_ = true;
}

void WsClient::Send(const std::string& text) {
    ws_.text(true);
    beast::error_code ec;
    // A failed write is not reported here. A broken connection shows in the next call to Next().
    ws_.write(asio::buffer(text), ec);
}

void WsClient::SendBinary(const std::string& bytes) {
    // The text or binary choice stays with the stream, so both send methods set it every time.
    ws_.binary(true);
    beast::error_code ec;
    ws_.write(asio::buffer(bytes), ec);
}

std::optional<online::Message> WsClient::Next(std::chrono::milliseconds timeout) {
    if (closed_) return std::nullopt;
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code result;
    ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    if (!RunUntil(io_, done, timeout)) {
        // A read cannot be taken back: the connection is done with.
        Drop();
        // The pending read still refers to the buffer and flags of this call. Closing the socket
        // aborts it, and this run lets its handler finish before they go out of scope.
        RunUntil(io_, done, 1s);
        return std::nullopt;
    }
    if (result) {
        closed_ = true;
        return std::nullopt;
    }
    online::Message m;
    const std::string text = beast::buffers_to_string(buffer.data());
    EXPECT_EQ(online::Parse(text, m), online::ParseError::kOk) << text;
    return m;
}

online::Message WsClient::WaitFor(const std::string& type, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Skipped messages use up the same allowance: with 5 s given and an unwanted message after
        // 2 s, the next read gets 3 s. They are not kept, so a test has to wait for messages in
        // the order they arrive.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<online::Message> m = Next(left);
        if (!m) break;
        if (m->type == type) return *m;
    }
    ADD_FAILURE() << "no \"" << type << "\" message came";
    return {};
}

std::string WsClient::NextError(std::chrono::milliseconds timeout) {
    const online::Message m = WaitFor("error", timeout);
    const std::string* code = m.String("code");
    return code ? *code : "";
}

HttpReply HttpGet(std::uint16_t port, const std::string& target) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(5s);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // The target goes out exactly as given, so a path such as "/../private.txt" reaches the server
    // unresolved.
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    http::response<http::string_body> res;
    beast::flat_buffer buffer;
    bool done = false;
    http::async_write(stream, req, [&](beast::error_code ec, std::size_t) {
        if (ec) {
            done = true;
            return;
        }
        http::async_read(stream, buffer, res, [&](beast::error_code, std::size_t) { done = true; });
    });
    RunUntil(io, done, 5s);
    HttpReply reply{static_cast<int>(res.result_int()), std::string(res[http::field::content_type]), res.body(), {}};
    // A header sent twice gives two entries, which lets a test count repeats.
    for (const auto& field : res) reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    return reply;
}

std::string HttpReply::Header(std::string_view name) const {
    for (const auto& [n, value] : headers)
        if (beast::iequals(n, beast::string_view(name.data(), name.size()))) return value;
    return "";
}

std::string RawExchange(std::uint16_t port, const std::string& bytes) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(5s);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    std::string reply;
    std::array<char, 4096> chunk{};
    bool done = false;
    // A named std::function lets the read handler start the next read. It and the buffers are
    // locals, used by the handlers while RunUntil runs below.
    std::function<void()> readMore = [&] {
        stream.async_read_some(asio::buffer(chunk), [&](beast::error_code ec, std::size_t n) {
            reply.append(chunk.data(), n);
            // The closing of the connection arrives as an error and is the normal end. The size
            // limit stops an endless sender; with chunks of 4096 bytes the reply can reach at most
            // 69632.
            if (ec || reply.size() > 65536) {
                done = true;
                return;
            }
            readMore();
        });
    };
    asio::async_write(stream, asio::buffer(bytes), [&](beast::error_code ec, std::size_t) {
        if (ec) {
            done = true;
            return;
        }
        readMore();
    });
    RunUntil(io, done, 5s);
    return reply;
}

} // namespace ff::testing
