// facefold-server: one process serving the browser build's page and its
// online matches (see docs/online.md).
//
// Usage: facefold-server [--host ADDRESS] [--port N] [--www DIR] [--origin ORIGIN]...
//                        [--accept-rate N] [--redis HOST:PORT] [--away-seconds N]
//   --host         address to listen on (default 127.0.0.1)
//   --port         TCP port (default 8080; 0 picks a free one)
//   --www          folder of files served by HTTP GET (default: none)
//   --origin       another browser origin allowed to play, e.g. https://example.org (repeatable)
//   --accept-rate  new connections a second from one address (default 20, bursts of 60; 0: no limit)
//   --redis        keep the rooms in this Redis, shared with every server process given the same
//                  (default: in this process's memory)
//   --away-seconds a seat gone this long while its opponent waits loses the match (default 120)
// The first line on stdout is "listening on HOST:PORT" once it accepts connections.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "Server.hpp"

namespace {

constexpr const char* kUsage =
    "usage: facefold-server [--host ADDRESS] [--port N] [--www DIR] [--origin ORIGIN]... [--accept-rate N]"
    " [--redis HOST:PORT] [--away-seconds N]\n"
    "  --host          address to listen on (default 127.0.0.1)\n"
    "  --port          TCP port (default 8080; 0 picks a free one)\n"
    "  --www           folder of files served by HTTP GET (default: none)\n"
    "  --origin        another browser origin allowed to play (repeatable)\n"
    "  --accept-rate   new connections a second from one address (default 20; 0: no limit)\n"
    "  --redis         keep the rooms in this Redis (default: in this process's memory)\n"
    "  --away-seconds  a seat gone this long while its opponent waits loses (default 120)\n";

int Usage(const char* why) {
    std::cerr << "facefold-server: " << why << '\n' << kUsage;
    return 2;
}

// Every match is two sockets: take all the descriptors the system allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int Run(int argc, char** argv) {
    ff::server::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) return Usage("missing value");
        const std::string value = argv[++i];
        try {
            if (arg == "--host") {
                options.host = value;
            } else if (arg == "--port") {
                const int port = std::stoi(value);
                if (port < 0 || port > 65535) return Usage("--port takes 0 to 65535");
                options.port = static_cast<std::uint16_t>(port);
            } else if (arg == "--www") {
                options.www = value;
            } else if (arg == "--origin") {
                options.origins.push_back(value);
            } else if (arg == "--redis") {
                options.redis = value;
            } else if (arg == "--away-seconds") {
                const double seconds = std::stod(value);
                if (!(seconds > 0)) return Usage("--away-seconds takes a time above 0");
                options.awaySeconds = seconds;
            } else if (arg == "--accept-rate") {
                const double rate = std::stod(value);
                options.acceptPerSecond = rate;
                options.acceptBurst = rate * 3;
            } else {
                return Usage("unknown option");
            }
        } catch (const std::exception&) {
            return Usage("not a number");
        }
    }
    RaiseDescriptorLimit();
    std::signal(SIGPIPE, SIG_IGN);
    boost::asio::io_context io(1);
    try {
        ff::server::Server server(io, options);
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
        std::cout << "listening on " << options.host << ':' << server.port() << std::endl;
        io.run();
    } catch (const std::exception& e) {
        std::cerr << "facefold-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "facefold-server: " << e.what() << '\n';
        return 1;
    }
}
