// The online server under load: starts a facefold-server, opens MATCHES
// matches of two bots each through real WebSockets on 127.0.0.1, then lets
// every match play for SECONDS: the bot whose turn it is waits its think
// time, asks a random question, waits for the answer, folds a card and waits
// for the turn to pass. Reports the moves a second (an ask or a fold each),
// the move latency (from sending a move to the server's reply, p50 and p99),
// the server's memory per room (its resident size with every match open,
// less its size idle, over the matches: the room and both connections) and
// its CPU time per move. Bounded: it gives up when setting up takes longer
// than a minute.
//
// With --processes 2 it starts a redis-server of its own (on a free port,
// keeping nothing on disk) and two server processes on it (--redis), and each
// match's first bot plays through the first process, its second through the
// other: every move crosses between processes through Redis. Memory and CPU
// are then those of all three processes together.
//
// Usage: OnlineLoad [--matches N] [--seconds S] [--think-ms MS] [--processes 1|2]
//   (defaults 1000, 10, 1000 and 1: each match moves about once a second)
// Each match needs two descriptors in this process and two in the server's:
// about `ulimit -n` / 2 matches at most.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "online/Protocol.hpp"
#include "rules/QuestionTypes.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    asio::io_context io{1};
    // The server process each seat's bot connects to (the same one, or one each).
    tcp::endpoint server[2];
    std::mt19937 random{42};
    int matches = 1000;
    int seconds = 10;
    int thinkMs = 1000;
    int ready = 0;
    int failed = 0;
    bool playing = false;
    bool stopping = false;
    long moves = 0;
    std::vector<float> latencyMs;
};

struct Pair;

// One bot's connection: writes queued one at a time, reads in a loop.
struct Bot : std::enable_shared_from_this<Bot> {
    Run& run;
    Pair& pair;
    int seat;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;

    Bot(Run& r, Pair& p, int s) : run(r), pair(p), seat(s), ws(r.io) {}
    void Connect();
    void Send(std::string line) {
        queue.push_back(std::move(line));
        if (queue.size() == 1) Write();
    }
    void Write() {
        ws.async_write(asio::buffer(queue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->queue.pop_front();
            if (!self->queue.empty()) self->Write();
        });
    }
    void Read();
    void On(const ff::online::Message& m);
};

struct Pair {
    Run& run;
    std::shared_ptr<Bot> bot[2];
    asio::steady_timer think;
    std::string code;
    int secret[2] = {0, 0};
    int turn = -1;
    Clock::time_point sentAt;

    explicit Pair(Run& r) : run(r), think(r.io) {
        bot[0] = std::make_shared<Bot>(r, *this, 0);
        bot[1] = std::make_shared<Bot>(r, *this, 1);
    }
    void Start() { bot[0]->Connect(); }
    void Measure() {
        run.latencyMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - sentAt).count());
        ++run.moves;
    }
    // The bot to move thinks, then asks.
    void NextMove() {
        if (run.stopping) return;
        std::uniform_int_distribution<int> wait(run.thinkMs / 2, run.thinkMs * 3 / 2);
        think.expires_after(std::chrono::milliseconds(wait(run.random)));
        think.async_wait([this](beast::error_code ec) {
            if (ec || run.stopping) return;
            std::uniform_int_distribution<std::size_t> q(0, ff::question_types::kKeys.size() - 1);
            sentAt = Clock::now();
            bot[turn]->Send(ff::online::Line("ask").Str("q", ff::question_types::kKeys[q(run.random)]).Text());
        });
    }
};

void Bot::Connect() {
    beast::get_lowest_layer(ws).async_connect(run.server[seat], [self = shared_from_this()](beast::error_code ec) {
        if (ec) {
            ++self->run.failed;
            return;
        }
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), ignored);
        self->ws.async_handshake("127.0.0.1", "/play", [self](beast::error_code ec2) {
            if (ec2) {
                ++self->run.failed;
                return;
            }
            self->ws.text(true);
            self->Read();
            self->Send(R"({"t":"hello","v":2})");
            if (self->seat == 0)
                self->Send(R"({"t":"create"})");
            else
                self->Send(ff::online::Line("join").Str("code", self->pair.code).Text());
        });
    });
}

void Bot::Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return;
        ff::online::Message m;
        const std::string text = beast::buffers_to_string(self->buffer.data());
        self->buffer.consume(self->buffer.size());
        if (ff::online::Parse(text, m) == ff::online::ParseError::kOk) self->On(m);
        self->Read();
    });
}

void Bot::On(const ff::online::Message& m) {
    Pair& p = pair;
    if (m.type == "room" && seat == 0) {
        p.code = *m.String("code");
        p.bot[1]->Connect();
    } else if (m.type == "state" && *m.String("phase") == "pick" && p.secret[seat] == 0) {
        // Two different secrets, as two people would rarely pick alike.
        std::uniform_int_distribution<int> card(1, 24);
        p.secret[seat] = card(run.random);
        if (seat == 1 && p.secret[1] == p.secret[0]) p.secret[1] = p.secret[0] % 24 + 1;
        if (seat == 0 && p.secret[0] == p.secret[1]) p.secret[0] = p.secret[1] % 24 + 1;
        Send(ff::online::Line("pick").Int("card", p.secret[seat]).Text());
    } else if (m.type == "toss" && seat == 0) {
        p.turn = static_cast<int>(*m.Int("first"));
        ++run.ready;
    } else if (m.type == "answer" && *m.Int("seat") == seat) {
        p.Measure();
        std::uniform_int_distribution<int> card(1, 24);
        p.sentAt = Clock::now();
        Send(ff::online::Line("fold").Ints("cards", {card(run.random)}).Text());
    } else if (m.type == "folded" && seat == 0) {
        p.Measure();
        p.turn = static_cast<int>(*m.Int("turn"));
        if (run.playing) p.NextMove();
    } else if (m.type == "error") {
        std::cerr << "OnlineLoad: the server refused: " << *m.String("code") << '\n';
    }
}

// The server's resident size (KiB) and CPU time (s) from /proc.
long ResidentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double CpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// `redis` is "HOST:PORT" for --redis, or empty.
int StartServer(std::uint16_t& port, const std::string& redis) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const int pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (redis.empty())
            execl(FACEFOLD_SERVER_BINARY, FACEFOLD_SERVER_BINARY, "--port", "0", "--accept-rate", "0", nullptr);
        else
            execl(FACEFOLD_SERVER_BINARY, FACEFOLD_SERVER_BINARY, "--port", "0", "--accept-rate", "0", "--redis",
                  redis.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) return -1;
    port = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    return pid;
}

// A redis-server on a free port of 127.0.0.1, in a fresh folder, keeping
// nothing on disk; its pid once it answers PING (within ten seconds), or -1.
int StartRedis(std::uint16_t& port) {
    asio::io_context io;
    {
        tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    char dir[] = "/tmp/onlineload-redis-XXXXXX";
    if (!mkdtemp(dir)) return -1;
    const int pid = fork();
    if (pid == 0) {
        const std::string portText = std::to_string(port);
        freopen("/dev/null", "w", stdout);
        execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--dir", dir, nullptr);
        _exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
        beast::error_code ec;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        std::array<char, 16> reply{};
        if (!ec) asio::write(socket, asio::buffer(std::string_view("PING\r\n")), ec);
        if (!ec) socket.read_some(asio::buffer(reply), ec);
        if (!ec && std::string_view(reply.data(), 5) == "+PONG") return pid;
        usleep(20'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

void StopAll(const std::vector<int>& pids) {
    for (const int pid : pids) kill(pid, SIGTERM);
    for (const int pid : pids) waitpid(pid, nullptr, 0);
}

float Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

} // namespace

int main(int argc, char** argv) {
    Run run;
    int processes = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--matches") run.matches = value;
        else if (arg == "--seconds") run.seconds = value;
        else if (arg == "--think-ms") run.thinkMs = value;
        else if (arg == "--processes") processes = value;
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (static_cast<rlim_t>(run.matches) * 2 + 64 > limit.rlim_cur) {
        std::cerr << "OnlineLoad: " << run.matches << " matches need " << run.matches * 2 + 64
                  << " descriptors a process; this machine allows " << limit.rlim_cur << '\n';
        return 2;
    }
    if (processes != 1 && processes != 2) {
        std::cerr << "OnlineLoad: --processes takes 1 or 2\n";
        return 2;
    }
    // Every process whose memory and CPU count: the servers, and Redis when there is one.
    std::vector<int> pids;
    std::string redis;
    if (processes == 2) {
        std::uint16_t redisPort = 0;
        const int redisPid = StartRedis(redisPort);
        if (redisPid < 0) {
            std::cerr << "OnlineLoad: redis-server did not start (is it installed? scripts/deps)\n";
            return 1;
        }
        pids.push_back(redisPid);
        redis = "127.0.0.1:" + std::to_string(redisPort);
    }
    for (int s = 0; s < processes; ++s) {
        std::uint16_t port = 0;
        const int pid = StartServer(port, redis);
        if (pid < 0) {
            std::cerr << "OnlineLoad: the server did not start\n";
            StopAll(pids);
            return 1;
        }
        pids.push_back(pid);
        run.server[s] = tcp::endpoint(asio::ip::make_address("127.0.0.1"), port);
    }
    if (processes == 1) run.server[1] = run.server[0];
    auto resident = [&] {
        long sum = 0;
        for (const int pid : pids) sum += ResidentKiB(pid);
        return sum;
    };
    auto cpuSeconds = [&] {
        double sum = 0;
        for (const int pid : pids) sum += CpuSeconds(pid);
        return sum;
    };
    const long idleKiB = resident();

    // Set up: a window of matches opening at a time, so the listen queue never overflows.
    std::vector<std::unique_ptr<Pair>> pairs;
    const auto setupStart = Clock::now();
    int started = 0;
    asio::steady_timer pump(run.io);
    std::function<void()> more = [&] {
        while (started < run.matches && started - run.ready - run.failed < 200) {
            pairs.push_back(std::make_unique<Pair>(run));
            pairs.back()->Start();
            ++started;
        }
        if (run.ready + run.failed >= run.matches || Clock::now() - setupStart > std::chrono::minutes(1)) {
            run.io.stop();
            return;
        }
        pump.expires_after(std::chrono::milliseconds(5));
        pump.async_wait([&](beast::error_code) { more(); });
    };
    more();
    run.io.run();
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    const long fullKiB = resident();
    if (run.ready < run.matches) {
        std::cerr << "OnlineLoad: only " << run.ready << " of " << run.matches << " matches started (" << run.failed
                  << " failed)\n";
        StopAll(pids);
        return 1;
    }

    // Play.
    run.playing = true;
    for (auto& p : pairs) p->NextMove();
    const double cpuStart = cpuSeconds();
    const double redisCpuStart = processes == 2 ? CpuSeconds(pids[0]) : 0;
    asio::steady_timer stop(run.io);
    stop.expires_after(std::chrono::seconds(run.seconds));
    stop.async_wait([&](beast::error_code) {
        run.stopping = true;
        run.io.stop();
    });
    const auto playStart = Clock::now();
    run.io.restart();
    run.io.run();
    const double played = std::chrono::duration<double>(Clock::now() - playStart).count();
    const double cpu = cpuSeconds() - cpuStart;
    const double redisCpu = processes == 2 ? CpuSeconds(pids[0]) - redisCpuStart : 0;
    StopAll(pids);

    const long moves = run.moves;
    std::vector<float>& lat = run.latencyMs;
    std::printf("matches            %d (set up in %.1f s, %s)\n", run.matches, setupSeconds,
                processes == 1 ? "one server process" : "two server processes on Redis");
    std::printf("moves per second   %.0f (%ld moves in %.1f s, think time %d ms)\n", static_cast<double>(moves) / played,
                moves, played, run.thinkMs);
    std::printf("move latency       p50 %.2f ms, p99 %.2f ms\n", static_cast<double>(Percentile(lat, 0.50)),
                static_cast<double>(Percentile(lat, 0.99)));
    std::printf("memory per room    %.1f KiB (%s %ld KiB idle, %ld KiB with every match open)\n",
                static_cast<double>(fullKiB - idleKiB) / run.matches, processes == 1 ? "server" : "servers and Redis",
                idleKiB, fullKiB);
    if (processes == 1)
        std::printf("CPU per move       %.1f us (server CPU %.2f s)\n", moves ? cpu * 1e6 / static_cast<double>(moves) : 0.0,
                    cpu);
    else
        std::printf("CPU per move       %.1f us (CPU %.2f s: servers %.2f s, Redis %.2f s)\n",
                    moves ? cpu * 1e6 / static_cast<double>(moves) : 0.0, cpu, cpu - redisCpu, redisCpu);
    return 0;
}
