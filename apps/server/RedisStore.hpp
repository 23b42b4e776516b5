#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "online/Authority.hpp"
#include "online/RoomStore.hpp"
#include "online/Sources.hpp"

struct redisContext;
struct redisReply;

namespace ff::server {

/// "HOST:PORT" split; throws std::invalid_argument when it is not that.
struct RedisAddress {
    std::string host;
    int port = 6379;
    static RedisAddress Parse(std::string_view text);
};

/// One blocking connection to Redis, for commands. Each call waits for its
/// reply (a loopback round trip, tens of microseconds) or fails after
/// kTimeoutMs; a broken connection is opened again on the next call.
class RedisLink {
public:
    explicit RedisLink(RedisAddress address);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    struct ReplyFree {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

    /// Sends one command (its words, binary-safe) and returns the reply; null
    /// when Redis could not be reached or did not answer in time. The replies
    /// of commands queued before it are read first and kept for Collect.
    Reply Command(std::initializer_list<std::string_view> words);
    /// Queues one command without waiting; Collect reads the replies of all queued.
    void Queue(std::initializer_list<std::string_view> words);
    /// The replies of the queued commands, one for each and in order (null ones
    /// where it failed, the connection broke before it or it was never sent).
    std::vector<Reply> Collect();
    /// Whether a connection is open now.
    bool Connected();

    static constexpr int kTimeoutMs = 2000;

private:
    bool Connect();
    void Append(std::initializer_list<std::string_view> words);
    // The replies of the commands in flight, in order.
    std::vector<Reply> ReadQueued();

    RedisAddress address_;
    redisContext* context_ = nullptr;
    int queued_ = 0;
    /// Replies of queued commands already read (by a Command between), for Collect.
    std::vector<Reply> early_;
};

/// The rooms in Redis, shared by every server process given the same Redis.
/// A room is one hash, `ff:room:CODE`, of its record (Room::Encode) and a
/// revision that every write replaces by a new one, drawn at random so that
/// no writer ever meets a revision it made again after another's; Save writes
/// through a script that checks the revision first, so of two processes that
/// change one room at the same moment one wins and the other finds the room
/// again and retries (Authority does). Each write sets the key's lifetime
/// from the room's phase, so a room outlives no rule of Limits even when no
/// process is left to look after it.
///
/// A batch (Prefetch to ForgetPrefetched) may send its writes ahead
/// (BeginWrites to EndWrites): each Save is then sent without waiting, taken
/// as won, and its room's next writes follow from it; EndWrites reads every
/// answer in one round trip and says which lost, for the caller to undo what
/// it did after them and make those changes again.
///
/// This process looks after (ForEach) the rooms where one of its own
/// connections has a seat, each every kLookMs, and tells the others it runs by a key
/// `ff:alive:PROCESS` that lives kAliveMs unless Beat renews it. Lines for a
/// connection of another process go to that process's channel `ff:to:PROCESS`
/// (Publish); Inbox reads this process's own.
class RedisRoomStore final : public online::RoomStore {
public:
    /// Connects and draws this process's number (unused by any live process);
    /// throws std::runtime_error when Redis cannot be reached.
    RedisRoomStore(RedisAddress address, const online::Clock& clock, online::Entropy& entropy, online::Limits limits);

    online::Room* Find(std::string_view code) override;
    online::Room& Add(const std::string& code, std::int64_t nowMs) override;
    bool Save(const online::Room& room) override;
    void Erase(std::string_view code) override;
    void ForEach(const std::function<void(online::Room&)>& visit) override;
    std::size_t Size() const override { return held_.size(); }
    bool Reachable(std::uint64_t id) override;

    /// Reads the rooms `codes` at once (one round trip), for the Finds of the
    /// batch to take without asking Redis again, as they take a copy the batch
    /// wrote; ForgetPrefetched ends the batch: its copies are not trusted past
    /// it, and the next Find asks Redis. A copy whose write lost is not trusted either.
    void Prefetch(const std::vector<std::string>& codes);
    void ForgetPrefetched();

    /// From BeginWrites, a Save of a room already in Redis is queued and
    /// returns true at once (a room not yet written still waits for its
    /// answer). Writes() counts the queued ones; EndWrites reads their answers,
    /// one for each in order: true where the write was made, false where the
    /// room had changed since (or Redis did not answer). After a lost write
    /// every later one of the same room loses too, and the room is read again
    /// at its next Find.
    void BeginWrites();
    std::size_t Writes() const { return writes_.size(); }
    std::vector<bool> EndWrites();

    /// This process's number: the high bits of its connection ids.
    std::uint32_t process() const { return process_; }
    /// Renews this process's alive key; call about once a second.
    void Beat();
    /// Queues `line` for connection `to` of another process (`close`: close it
    /// after); Flush sends what is queued.
    void Publish(std::uint64_t to, std::string_view line, bool close);
    void Flush();

    /// How long a process's alive key lives without a beat, and so how soon
    /// the seats of a process that died turn away (10 s).
    static constexpr std::int64_t kAliveMs = 10'000;
    /// The lifetime of a room being played, renewed by every write and by
    /// every look of a process with a seat in it (15 min): what is left of a
    /// room whose processes all died.
    static constexpr std::int64_t kActiveMs = 900'000;
    /// How often ForEach looks at each room held here (5 s): how late, at
    /// most, a forfeit or an expiry comes after its time.
    static constexpr std::int64_t kLookMs = 5'000;

private:
    struct Held {
        std::unique_ptr<online::Room> room;
        /// The revision this copy was read or written at; 0 for a room not yet written.
        std::uint64_t revision = 0;
        /// When ForEach looks at it next, and when its key's lifetime was last set (clock ms).
        std::int64_t lookMs = 0;
        std::int64_t livesFromMs = 0;
        /// Read by Prefetch or written in this batch: Find takes it as it is.
        bool trusted = false;
    };
    // Reads a reply of HMGET r b into `held` (made or refreshed); false when the room is gone.
    bool Load(const std::string& code, const RedisLink::Reply& reply);
    bool Mine(const online::Room& room) const;
    std::int64_t LifetimeMs(const online::Room& room) const;
    void Trust(const std::string& code, Held& held);
    // A revision for the next write: never 0 (a room not yet written), never one seen before.
    std::uint64_t NewRevision();

    RedisLink link_;
    const online::Clock& clock_;
    online::Limits limits_;
    std::uint32_t process_ = 0;
    /// The check-and-set script's SHA-1 as Redis knows it (SCRIPT LOAD).
    std::string script_;
    std::unordered_map<std::string, Held> held_;
    /// The codes whose copies the batch trusts.
    std::vector<std::string> trusted_;
    /// Between BeginWrites and EndWrites: the rooms of the queued writes, in order.
    bool writing_ = false;
    std::vector<std::string> writes_;
    std::mt19937_64 revisions_;
    struct Seen {
        bool alive = true;
        std::int64_t checkedMs = 0;
    };
    std::unordered_map<std::uint32_t, Seen> processes_;
};

/// This process's channel, read on the I/O thread: a second connection to
/// Redis subscribed to `ff:to:PROCESS`, whose socket the io_context watches,
/// so that lines from other processes arrive between the other events and
/// no thread of its own is needed. A broken subscription is made again by
/// Renew.
class RedisInbox {
public:
    /// `deliver(to, line, close)` runs for every line that arrives.
    using Deliver = std::function<void(std::uint64_t, std::string, bool)>;
    RedisInbox(boost::asio::io_context& io, RedisAddress address, std::uint32_t process, Deliver deliver);
    ~RedisInbox();
    RedisInbox(const RedisInbox&) = delete;
    RedisInbox& operator=(const RedisInbox&) = delete;

    /// Subscribes again when the connection broke; call about once a second.
    void Renew();
    /// Stops watching the socket (before the io_context goes).
    void Stop();

private:
    bool Subscribe();
    void Wait();
    void OnReadable();
    void Close();

    boost::asio::io_context& io_;
    RedisAddress address_;
    std::string channel_;
    Deliver deliver_;
    redisContext* context_ = nullptr;
    std::unique_ptr<boost::asio::posix::stream_descriptor> socket_;
    bool stopped_ = false;
};

} // namespace ff::server
