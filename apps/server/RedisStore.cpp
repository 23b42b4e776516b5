#include "RedisStore.hpp"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ff::server {

namespace {

constexpr std::string_view kRoomPrefix = "ff:room:";

// Writes the revision only when it is still the one read: of two writers of
// one room, the later finds another revision and writes nothing (0).
// KEYS[1] the room; ARGV: revision read ("0": the room must not exist yet),
// the next revision, the record, its lifetime in ms.
constexpr std::string_view kCheckAndSet =
    "local r = redis.call('HGET', KEYS[1], 'r')\n"
    "if (r or '0') ~= ARGV[1] then return 0 end\n"
    "redis.call('HSET', KEYS[1], 'r', ARGV[2], 'b', ARGV[3])\n"
    "redis.call('PEXPIRE', KEYS[1], ARGV[4])\n"
    "return 1\n";

std::string Hex8(std::uint32_t n) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", n);
    return text;
}

std::string AliveKey(std::uint32_t process) { return "ff:alive:" + Hex8(process); }
std::string Channel(std::uint32_t process) { return "ff:to:" + Hex8(process); }
std::string RoomKey(std::string_view code) { return std::string(kRoomPrefix) + std::string(code); }

timeval Timeout(int ms) { return timeval{ms / 1000, static_cast<suseconds_t>(ms % 1000) * 1000}; }

} // namespace

RedisAddress RedisAddress::Parse(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
        throw std::invalid_argument("--redis takes HOST:PORT");
    RedisAddress address;
    address.host = std::string(text.substr(0, colon));
    address.port = std::stoi(std::string(text.substr(colon + 1)));
    if (address.port <= 0 || address.port > 65535) throw std::invalid_argument("--redis: the port is 1 to 65535");
    return address;
}

void RedisLink::ReplyFree::operator()(redisReply* reply) const { freeReplyObject(reply); }

RedisLink::RedisLink(RedisAddress address) : address_(std::move(address)) {}

RedisLink::~RedisLink() {
    if (context_) redisFree(context_);
}

bool RedisLink::Connect() {
    if (context_ && !context_->err) return true;
    if (context_) redisFree(context_);
    // What was in flight on the broken connection gets no answer, but keeps its place in Collect.
    for (; queued_ > 0; --queued_) early_.emplace_back(nullptr);
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, Timeout(kTimeoutMs));
    if (!context_) return false;
    if (context_->err) {
        std::cerr << "facefold-server: Redis at " << address_.host << ':' << address_.port << ": " << context_->errstr << '\n';
        return false;
    }
    // A Redis that stops answering must not stop the server for longer than this.
    redisSetTimeout(context_, Timeout(kTimeoutMs));
    return true;
}

bool RedisLink::Connected() { return Connect(); }

void RedisLink::Append(std::initializer_list<std::string_view> words) {
    std::vector<const char*> argv;
    std::vector<std::size_t> sizes;
    argv.reserve(words.size());
    sizes.reserve(words.size());
    for (const std::string_view w : words) {
        argv.push_back(w.data());
        sizes.push_back(w.size());
    }
    if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), sizes.data()) == REDIS_OK) {
        ++queued_;
        return;
    }
    // Not even queued (out of memory): its empty answer comes after those of the commands before it.
    for (Reply& r : ReadQueued()) early_.push_back(std::move(r));
    early_.emplace_back(nullptr);
}

RedisLink::Reply RedisLink::Command(std::initializer_list<std::string_view> words) {
    if (!Connect()) return nullptr;
    // Whatever was queued is answered first, and its answers wait for Collect.
    for (Reply& r : ReadQueued()) early_.push_back(std::move(r));
    Append(words);
    std::vector<Reply> replies = ReadQueued();
    return replies.empty() ? nullptr : std::move(replies.back());
}

void RedisLink::Queue(std::initializer_list<std::string_view> words) {
    if (Connect())
        Append(words);
    else
        early_.emplace_back(nullptr);
}

std::vector<RedisLink::Reply> RedisLink::Collect() {
    std::vector<Reply> replies = std::move(early_);
    early_.clear();
    for (Reply& r : ReadQueued()) replies.push_back(std::move(r));
    return replies;
}

std::vector<RedisLink::Reply> RedisLink::ReadQueued() {
    std::vector<Reply> replies;
    replies.reserve(static_cast<std::size_t>(queued_));
    for (; queued_ > 0; --queued_) {
        void* reply = nullptr;
        if (!context_ || context_->err || redisGetReply(context_, &reply) != REDIS_OK) {
            replies.emplace_back(nullptr);
            continue;
        }
        replies.emplace_back(static_cast<redisReply*>(reply));
    }
    return replies;
}

RedisRoomStore::RedisRoomStore(RedisAddress address, const online::Clock& clock, online::Entropy& entropy,
                               online::Limits limits)
    : link_(std::move(address)), clock_(clock), limits_(limits) {
    if (!link_.Connected()) throw std::runtime_error("cannot reach Redis");
    // A number no live process holds (the alive key is taken only if free); 0 is memory's.
    for (int attempt = 0; attempt < 16 && process_ == 0; ++attempt) {
        const std::uint32_t candidate = entropy.Next();
        if (candidate == 0) continue;
        const RedisLink::Reply r =
            link_.Command({"SET", AliveKey(candidate), "1", "NX", "PX", std::to_string(kAliveMs)});
        if (!r) throw std::runtime_error("Redis does not answer");
        if (r->type == REDIS_REPLY_STATUS) process_ = candidate;
    }
    if (process_ == 0) throw std::runtime_error("no free process number in Redis");
    std::seed_seq seed{entropy.Next(), entropy.Next(), entropy.Next(), entropy.Next()};
    revisions_.seed(seed);
    // Sent once: every write then names the script by its hash instead of sending it (and Redis hashing it) again.
    const RedisLink::Reply sha = link_.Command({"SCRIPT", "LOAD", kCheckAndSet});
    if (sha && sha->type == REDIS_REPLY_STRING) script_.assign(sha->str, sha->len);
}

bool RedisRoomStore::Load(const std::string& code, const RedisLink::Reply& reply) {
    const bool present = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 2 &&
                         reply->element[0]->type == REDIS_REPLY_STRING && reply->element[1]->type == REDIS_REPLY_STRING;
    std::optional<online::Room> room;
    if (present) room = online::Room::Decode(std::string_view(reply->element[1]->str, reply->element[1]->len));
    if (!room || room->code() != code) {
        held_.erase(code);
        return false;
    }
    Held& held = held_[code];
    if (held.room) {
        *held.room = std::move(*room);
    } else {
        held.room = std::make_unique<online::Room>(std::move(*room));
        held.lookMs = clock_.NowMs() + kLookMs;
    }
    held.revision = std::stoull(std::string(reply->element[0]->str, reply->element[0]->len));
    return true;
}

online::Room* RedisRoomStore::Find(std::string_view code) {
    const std::string name(code);
    if (const auto it = held_.find(name); it != held_.end() && it->second.trusted) return it->second.room.get();
    if (!Load(name, link_.Command({"HMGET", RoomKey(code), "r", "b"}))) return nullptr;
    return held_[name].room.get();
}

void RedisRoomStore::Trust(const std::string& code, Held& held) {
    if (held.trusted) return;
    held.trusted = true;
    trusted_.push_back(code);
}

std::uint64_t RedisRoomStore::NewRevision() {
    // 64 random bits: two writes that ever draw the same revision of one room are not to be expected.
    for (;;)
        if (const std::uint64_t r = revisions_(); r != 0) return r;
}

void RedisRoomStore::Prefetch(const std::vector<std::string>& codes) {
    ForgetPrefetched();
    for (const std::string& code : codes) link_.Queue({"HMGET", RoomKey(code), "r", "b"});
    std::vector<RedisLink::Reply> replies = link_.Collect();
    if (replies.size() != codes.size()) return;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A room gone, or out of reach, is left to Find to say so.
        if (!replies[i] || !Load(codes[i], replies[i])) continue;
        Trust(codes[i], held_[codes[i]]);
    }
}

void RedisRoomStore::ForgetPrefetched() {
    for (const std::string& code : trusted_)
        if (const auto it = held_.find(code); it != held_.end()) it->second.trusted = false;
    trusted_.clear();
}

void RedisRoomStore::BeginWrites() {
    writing_ = true;
    writes_.clear();
}

std::vector<bool> RedisRoomStore::EndWrites() {
    writing_ = false;
    std::vector<bool> won(writes_.size(), false);
    if (writes_.empty()) return won;
    const std::vector<RedisLink::Reply> replies = link_.Collect();
    const std::int64_t now = clock_.NowMs();
    bool told = false;
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const RedisLink::Reply* r = i < replies.size() ? &replies[i] : nullptr;
        won[i] = r && *r && (*r)->type == REDIS_REPLY_INTEGER && (*r)->integer == 1;
        if (r && *r && (*r)->type == REDIS_REPLY_ERROR && !told) {
            // Once a batch: a Redis that forgot the script refuses every write of it alike.
            std::cerr << "facefold-server: Redis: " << (*r)->str << '\n';
            told = true;
        }
        const auto it = held_.find(writes_[i]);
        if (it == held_.end()) continue;
        if (won[i])
            it->second.livesFromMs = now;
        else
            it->second.trusted = false;  // what this copy holds never reached Redis: read it again
    }
    writes_.clear();
    return won;
}

online::Room& RedisRoomStore::Add(const std::string& code, std::int64_t nowMs) {
    Held& held = held_[code];
    held.room = std::make_unique<online::Room>(code, nowMs);
    held.revision = 0;
    held.lookMs = nowMs + kLookMs;
    return *held.room;
}

std::int64_t RedisRoomStore::LifetimeMs(const online::Room& room) const {
    // A minute past each rule's own time: the sweeps of live processes act first.
    switch (room.phase()) {
    case online::Room::Phase::kWaiting: return limits_.roomUnusedMs + 60'000;
    case online::Room::Phase::kOver: return limits_.overKeepMs + 60'000;
    default: return kActiveMs;
    }
}

bool RedisRoomStore::Save(const online::Room& room) {
    const auto it = held_.find(room.code());
    if (it == held_.end()) return false;
    Held& held = it->second;
    const std::uint64_t revision = NewRevision();
    const std::string key = RoomKey(room.code()), read = std::to_string(held.revision),
                      next = std::to_string(revision), record = room.Encode(),
                      lifetime = std::to_string(LifetimeMs(room));
    if (writing_ && held.revision != 0) {
        // Sent ahead: the room's next change in this batch follows from this one,
        // and if this write loses, so does that one, since it checks for `next`.
        if (!script_.empty())
            link_.Queue({"EVALSHA", script_, "1", key, read, next, record, lifetime});
        else
            link_.Queue({"EVAL", kCheckAndSet, "1", key, read, next, record, lifetime});
        held.revision = revision;
        writes_.push_back(room.code());
        Trust(room.code(), held);
        return true;
    }
    RedisLink::Reply r;
    if (!script_.empty()) r = link_.Command({"EVALSHA", script_, "1", key, read, next, record, lifetime});
    // A Redis started again since has forgotten the script: sent whole, it is known again.
    if (!r || r->type == REDIS_REPLY_ERROR)
        r = link_.Command({"EVAL", kCheckAndSet, "1", key, read, next, record, lifetime});
    if (r && r->type == REDIS_REPLY_INTEGER && r->integer == 1) {
        held.revision = revision;
        held.livesFromMs = clock_.NowMs();
        return true;
    }
    if (r && r->type == REDIS_REPLY_ERROR) std::cerr << "facefold-server: Redis: " << r->str << '\n';
    // A room never written has nothing to find again: its code was someone else's.
    if (held.revision == 0)
        held_.erase(it);
    else
        held.trusted = false;  // the caller's next Find must read the newer room
    return false;
}

void RedisRoomStore::Erase(std::string_view code) {
    link_.Command({"DEL", RoomKey(code)});
    held_.erase(std::string(code));
}

bool RedisRoomStore::Mine(const online::Room& room) const {
    for (int s = 0; s < 2; ++s) {
        const std::uint64_t conn = room.seat(s).connection;
        if (conn != 0 && (conn >> 32) == process_) return true;
    }
    return false;
}

void RedisRoomStore::ForEach(const std::function<void(online::Room&)>& visit) {
    // The rooms due for a look read again at once: one round trip for all.
    const std::int64_t now = clock_.NowMs();
    std::vector<std::string> codes;
    for (auto& [code, held] : held_) {
        if (held.revision == 0 || held.lookMs > now) continue;
        held.lookMs = now + kLookMs;
        codes.push_back(code);
    }
    if (codes.empty()) return;
    for (const std::string& code : codes) link_.Queue({"HMGET", RoomKey(code), "r", "b"});
    std::vector<RedisLink::Reply> replies = link_.Collect();
    if (replies.size() != codes.size()) return;
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!replies[i]) continue;  // out of reach: looked at again next time
        if (!Load(codes[i], replies[i])) continue;
        visited.push_back(codes[i]);
    }
    for (const std::string& code : visited) {
        const auto it = held_.find(code);
        if (it != held_.end()) visit(*it->second.room);
    }
    // Rooms without a seat here are another process's to look after; a room in
    // play keeps living while someone here is in it.
    for (const std::string& code : visited) {
        const auto it = held_.find(code);
        if (it == held_.end()) continue;
        Held& held = it->second;
        const online::Room& room = *held.room;
        const bool inPlay = room.phase() == online::Room::Phase::kPicking || room.phase() == online::Room::Phase::kPlaying;
        if (!Mine(room)) {
            held_.erase(it);
        } else if (inPlay && now - held.livesFromMs > 60'000) {
            link_.Queue({"PEXPIRE", RoomKey(code), std::to_string(kActiveMs)});
            held.livesFromMs = now;
        }
    }
    link_.Collect();
}

bool RedisRoomStore::Reachable(std::uint64_t id) {
    const auto process = static_cast<std::uint32_t>(id >> 32);
    if (process == process_) return true;
    const std::int64_t now = clock_.NowMs();
    Seen& seen = processes_[process];
    if (seen.checkedMs != 0 && now - seen.checkedMs < 1000) return seen.alive;
    const RedisLink::Reply r = link_.Command({"EXISTS", AliveKey(process)});
    // Redis out of reach tells nothing: a process is taken for dead only on Redis's word.
    if (r && r->type == REDIS_REPLY_INTEGER) seen.alive = r->integer == 1;
    seen.checkedMs = now;
    if (processes_.size() > 4096) processes_.clear();
    return seen.alive;
}

void RedisRoomStore::Beat() { link_.Command({"SET", AliveKey(process_), "1", "PX", std::to_string(kAliveMs)}); }

void RedisRoomStore::Publish(std::uint64_t to, std::string_view line, bool close) {
    std::string payload = std::to_string(to);
    payload += close ? " 1 " : " 0 ";
    payload += line;
    link_.Queue({"PUBLISH", Channel(static_cast<std::uint32_t>(to >> 32)), payload});
}

void RedisRoomStore::Flush() { link_.Collect(); }

RedisInbox::RedisInbox(boost::asio::io_context& io, RedisAddress address, std::uint32_t process, Deliver deliver)
    : io_(io), address_(std::move(address)), channel_(Channel(process)), deliver_(std::move(deliver)) {
    if (!Subscribe()) throw std::runtime_error("cannot subscribe in Redis");
}

RedisInbox::~RedisInbox() { Close(); }

void RedisInbox::Stop() {
    stopped_ = true;
    Close();
}

void RedisInbox::Close() {
    if (socket_) {
        // The descriptor is hiredis's to close.
        boost::system::error_code ignored;
        socket_->cancel(ignored);
        socket_->release();
        socket_.reset();
    }
    if (context_) redisFree(context_);
    context_ = nullptr;
}

bool RedisInbox::Subscribe() {
    Close();
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, Timeout(RedisLink::kTimeoutMs));
    if (!context_ || context_->err) return false;
    redisSetTimeout(context_, Timeout(RedisLink::kTimeoutMs));
    auto* reply = static_cast<redisReply*>(redisCommand(context_, "SUBSCRIBE %b", channel_.data(), channel_.size()));
    if (!reply) return false;
    freeReplyObject(reply);
    socket_ = std::make_unique<boost::asio::posix::stream_descriptor>(io_, context_->fd);
    Wait();
    return true;
}

void RedisInbox::Renew() {
    if (!stopped_ && !socket_) Subscribe();
}

void RedisInbox::Wait() {
    socket_->async_wait(boost::asio::posix::stream_descriptor::wait_read, [this](boost::system::error_code ec) {
        // Cancelled: the inbox may be gone already, so nothing of it is touched.
        if (ec == boost::asio::error::operation_aborted) return;
        if (ec) {
            Close();
            return;
        }
        OnReadable();
    });
}

void RedisInbox::OnReadable() {
    // The socket has bytes, so this read does not block; it takes what is there.
    if (redisBufferRead(context_) != REDIS_OK) {
        std::cerr << "facefold-server: the Redis channel broke; subscribing again\n";
        Close();
        return;
    }
    for (;;) {
        void* raw = nullptr;
        if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) {
            Close();
            return;
        }
        if (!raw) break;
        const RedisLink::Reply reply(static_cast<redisReply*>(raw));
        // ["message", channel, "ID CLOSE LINE"]
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3 || reply->element[2]->type != REDIS_REPLY_STRING)
            continue;
        const std::string_view payload(reply->element[2]->str, reply->element[2]->len);
        const std::size_t space = payload.find(' ');
        if (space == std::string_view::npos || payload.size() < space + 3) continue;
        std::uint64_t to = 0;
        for (const char c : payload.substr(0, space)) to = to * 10 + static_cast<std::uint64_t>(c - '0');
        deliver_(to, std::string(payload.substr(space + 3)), payload[space + 1] == '1');
    }
    if (!stopped_ && socket_) Wait();
}

} // namespace ff::server
