#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

namespace ff::server {

/// What the server listens on and serves.
struct Options {
    /// Address to listen on; 127.0.0.1 keeps it to this machine.
    std::string host = "127.0.0.1";
    /// TCP port; 0 lets the system pick a free one (see Server::port).
    std::uint16_t port = 8080;
    /// Folder whose files are served by plain HTTP GET (the browser build's
    /// site); empty serves no files.
    std::string www;
    /// Browser origins allowed to open /play besides the page's own (for
    /// example "https://play.example.org"); the page's own is always allowed.
    std::vector<std::string> origins;
    /// New connections one address may open at once, and how many more it
    /// earns a second; 0 for no limit (the load generator's loopback).
    double acceptBurst = 60;
    double acceptPerSecond = 20;
    /// "HOST:PORT" of a Redis that holds the rooms, shared with every other
    /// server process given the same; empty keeps the rooms in this process.
    std::string redis;
    /// How long a seat may be away while its opponent waits before it loses
    /// the match (seconds; tests shorten it).
    double awaySeconds = 120;
};

/// One process serving the page and its matches: plain HTTP GET of the
/// files under Options::www, and WebSocket connections at /play that carry
/// the online protocol (online/Protocol.hpp) to the authority. Everything
/// runs on the thread that runs the io_context, Redis's replies included
/// (see RedisStore.hpp).
class Server {
public:
    /// Listens at once; throws boost::system::system_error when it cannot, and
    /// std::runtime_error when Options::redis is given and cannot be reached.
    Server(boost::asio::io_context& io, Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// The port listened on (the system's pick when Options::port was 0).
    std::uint16_t port() const;
    /// Rooms held now, and open WebSocket connections.
    std::size_t RoomCount() const;
    std::size_t ConnectionCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace ff::server
