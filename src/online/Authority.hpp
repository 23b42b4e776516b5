#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "online/Protocol.hpp"
#include "online/Room.hpp"
#include "online/RoomStore.hpp"
#include "online/Sources.hpp"

namespace ff::online {

/// A line for one connection; `close` asks the transport to close that
/// connection once the line is sent.
struct Outgoing {
    std::uint64_t to = 0;
    std::string line;
    bool close = false;
};

/// The server's timings and limits. Times in milliseconds of the injected clock.
struct Limits {
    /// A room nobody joined is dropped this long after it was made (10 min).
    std::int64_t roomUnusedMs = 600'000;
    /// A seat away this long while its opponent waits loses the match (2 min).
    std::int64_t forfeitMs = 120'000;
    /// A finished room is kept this long, so that a returning device still sees the result (1 min).
    std::int64_t overKeepMs = 60'000;
    /// Messages one connection may send at once, and how many more it earns a
    /// second: a token bucket. A device sends one message per tap.
    double burst = 20;
    double perSecond = 10;
};

/// The online matches' authority, free of any transport: the server feeds it
/// each connection's arrival, text messages and departure, and the clock's
/// ticks, and sends the lines it returns. It binds each connection to at most
/// one seat (by creating or joining a room, or by resuming with the seat's
/// token), so a connection acts for its own seat only; every move is then
/// checked by its Room. Whatever a connection sends that is malformed, too
/// long, too fast, out of turn or unknown gets exactly one "error" line back
/// and changes nothing else.
///
/// Not thread-safe: one thread runs it (the server's I/O thread).
class Authority {
public:
    /// `process` tells this server process from the others that share `rooms`
    /// (any number but 0 for each; 0 alone, with memory): it is the high 32
    /// bits of every connection id made here, so that an id names its process.
    Authority(RoomStore& rooms, const Clock& clock, Entropy& entropy, Limits limits = {}, std::uint32_t process = 0);

    /// A new connection; returns its id (never 0).
    std::uint64_t Open();
    /// Connection `id` sent the text message `text`.
    void Receive(std::uint64_t id, std::string_view text, std::vector<Outgoing>& out);
    /// Connection `id` sent a message the transport could not pass on whole:
    /// a binary one (`binary`) or one longer than kMaxMessageBytes.
    void ReceiveUnreadable(std::uint64_t id, bool binary, std::vector<Outgoing>& out);
    /// Connection `id` is gone; its seat, if any, is away from now on.
    void Close(std::uint64_t id, std::vector<Outgoing>& out);
    /// Runs what is due at the clock's time: forfeits of seats away too long,
    /// and unused or finished rooms dropped. A seat held by a connection of a
    /// process that no longer runs (RoomStore::Reachable) turns away here.
    /// Call about once a second.
    void Tick(std::vector<Outgoing>& out);

    /// The code of the room where connection `id` has a seat; empty when it has none.
    std::string_view RoomOf(std::uint64_t id) const;
    std::size_t RoomCount() const { return rooms_.Size(); }
    std::size_t ConnectionCount() const { return connections_.size(); }

private:
    struct Connection {
        bool greeted = false;
        std::string room;
        int seat = -1;
        double tokens = 0;
        std::int64_t refilledMs = 0;
    };

    // What Update did: saved the change, left the room as it was (the change
    // said no), found no such room, or collided with other processes every try.
    enum class Outcome { kSaved, kDeclined, kNoRoom, kBusy };
    Outcome Update(const std::string& code, const std::function<bool(Room&)>& change, Room*& room);
    bool Admit(Connection& c, std::uint64_t id, std::vector<Outgoing>& out);
    void Handle(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out);
    void Create(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out);
    void Join(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out);
    void Resume(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out);
    void Move(std::uint64_t id, Connection& c, const Message& m, std::vector<Outgoing>& out);
    void Deliver(const Room& room, const std::vector<RoomEvent>& events, std::vector<Outgoing>& out);
    void Drop(Room& room, std::string_view why, std::vector<Outgoing>& out);
    std::string NewCode();

    RoomStore& rooms_;
    const Clock& clock_;
    Entropy& entropy_;
    Limits limits_;
    std::uint32_t process_ = 0;
    std::uint32_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Connection> connections_;
};

/// The letters of room codes: no 0/O, 1/I/L to mistake for each other.
inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kCodeLength = 6;
/// Bytes of a seat token (128 bits), written as 32 hex digits.
inline constexpr int kTokenBytes = 16;

/// `code` in capitals when it is a well-formed room code (any case); empty otherwise.
std::string NormalizeCode(std::string_view code);

} // namespace ff::online
