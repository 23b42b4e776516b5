// The round trip of one ping through the desktop's transport to a
// facefold-server on 127.0.0.1 and back to the game: Connection::Send, the
// link's thread, the server, the link's thread again, the queue, and the next
// frame's delivery. Frames run as the network wakes the engine, as the window does.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/beast/BeastTransport.hpp"
#include "platform/net/Connection.hpp"
#include "platform/scene/Engine.hpp"

namespace {

using namespace std::chrono_literals;

// facefold-server --port 0, its port read from its first line.
class Server {
public:
    Server() {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(FACEFOLD_SERVER_BINARY, FACEFOLD_SERVER_BINARY, "--port", "0", "--accept-rate", "0", nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("the server did not start: " + line);
        port = std::stoi(line.substr(colon + 1));
    }
    ~Server() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    int port = 0;

private:
    pid_t pid_ = -1;
};

void BM_PingRoundTrip(benchmark::State& state) {
    Server server;
    ff::Engine engine;
    std::mutex lock;
    std::condition_variable wake;
    bool woken = false;
    ff::net::SetTransportFactory(engine, ff::desktop::BeastTransportFactory());
    ff::net::SetWakeUp(engine, [&] {
        const std::lock_guard held(lock);
        woken = true;
        wake.notify_one();
    });
    int pongs = 0;
    {
        ff::net::Connection connection(engine);
        connection.OnMessage([&](const std::string& text) {
            if (text.find(R"("t":"pong")") != std::string::npos) ++pongs;
        });
        // Each wait is bounded; a stuck link ends the run with an error.
        auto runUntil = [&](auto done) {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            for (;;) {
                engine.Tick(1.0 / 60);
                if (done()) return true;
                if (std::chrono::steady_clock::now() >= deadline) return false;
                std::unique_lock held(lock);
                wake.wait_for(held, 100ms, [&] { return woken; });
                woken = false;
            }
        };
        connection.Open("ws://127.0.0.1:" + std::to_string(server.port) + "/play");
        if (!runUntil([&] { return connection.state() == ff::net::ConnectionState::kOpen; })) {
            state.SkipWithError("the link did not open");
        } else {
            connection.Send(R"({"t":"hello","v":2})");
            for (auto _ : state) {
                const int before = pongs;
                // Within the server's rate limit: 10 messages a second after a burst of 20.
                connection.Send(R"({"t":"ping"})");
                if (!runUntil([&] { return pongs > before; })) {
                    state.SkipWithError("no pong came");
                    break;
                }
            }
        }
    }
    ff::net::SetWakeUp(engine, nullptr);
}
// The server answers 20 messages at once and 10 more a second: a short run.
BENCHMARK(BM_PingRoundTrip)->Iterations(18)->Repetitions(5)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
