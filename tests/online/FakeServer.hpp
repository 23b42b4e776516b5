#pragma once
// The game's server inside the test process: the online authority itself
// (src/online), with a clock the test moves by hand, answering the links of
// a LoopbackNetwork. A game-level test plays a whole online match through
// the engine's Connection without a socket or a thread.
//
//   testing::LoopbackNetwork network;
//   testing::FakeServer server(network);
//   net::SetTransportFactory(engine, network.Factory());
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/Authority.hpp"
#include "online/RoomStore.hpp"
#include "online/Sources.hpp"
#include "platform/net/LoopbackTransport.hpp"

namespace ff::testing {

/// Room codes, seat tokens and coins from a fixed seed: the same test plays the same match.
class SeededEntropy final : public online::Entropy {
public:
    explicit SeededEntropy(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t Next() override {
        // xorshift32: plenty for codes and coins in a test.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_;
};

class FakeServer {
public:
    /// Answers every link `network` opens from now on; `network` must outlive it.
    explicit FakeServer(LoopbackNetwork& network, std::uint32_t seed = 1, online::Limits limits = {})
        : entropy_(seed), authority_(rooms_, clock_, entropy_, limits) {
        network.onLink = [this](LoopbackLink& link) { Bind(link); };
    }

    /// Moves the server's clock by `ms` milliseconds and runs what fell due
    /// (forfeits of seats away too long, rooms dropped).
    void Advance(std::int64_t ms) {
        const std::lock_guard lock(lock_);
        clock_.Advance(ms);
        std::vector<online::Outgoing> out;
        authority_.Tick(out);
        Route(out);
    }
    /// The link of connection `index` (0 first) goes down on the server's
    /// side, as a phone losing its network: the client hears kLost, the
    /// other seat "away".
    void Drop(std::size_t index) {
        const std::lock_guard lock(lock_);
        if (index >= order_.size()) return;
        const std::uint64_t id = order_[index];
        auto found = links_.find(id);
        if (found == links_.end()) return;
        LoopbackLink* link = found->second;
        links_.erase(found);
        link->Cut("the network went away");
        std::vector<online::Outgoing> out;
        authority_.Close(id, out);
        Route(out);
    }

    std::size_t RoomCount() const {
        const std::lock_guard lock(lock_);
        return authority_.RoomCount();
    }
    /// Connections the server holds now.
    std::size_t ConnectionCount() const {
        const std::lock_guard lock(lock_);
        return authority_.ConnectionCount();
    }

private:
    void Bind(LoopbackLink& link) {
        const std::lock_guard lock(lock_);
        const std::uint64_t id = authority_.Open();
        links_[id] = &link;
        order_.push_back(id);
        link.onReceive = [this, id](LoopbackLink&, const std::string& text) {
            const std::lock_guard lock(lock_);
            std::vector<online::Outgoing> out;
            authority_.Receive(id, text, out);
            Route(out);
        };
        link.onClientClosed = [this, id](LoopbackLink&) {
            const std::lock_guard lock(lock_);
            if (links_.erase(id) == 0) return;
            std::vector<online::Outgoing> out;
            authority_.Close(id, out);
            Route(out);
        };
    }

    // Under lock_.
    void Route(const std::vector<online::Outgoing>& out) {
        for (const online::Outgoing& line : out) {
            auto found = links_.find(line.to);
            if (found == links_.end()) continue;
            found->second->Push(line.line);
            if (line.close) {
                LoopbackLink* link = found->second;
                links_.erase(found);
                link->Cut("closed by the server");
                std::vector<online::Outgoing> after;
                authority_.Close(line.to, after);
                Route(after);
            }
        }
    }

    mutable std::recursive_mutex lock_; // a client's Close may come from inside a delivery the server made
    online::ManualClock clock_;
    SeededEntropy entropy_;
    online::MemoryRoomStore rooms_;
    online::Authority authority_;
    std::map<std::uint64_t, LoopbackLink*> links_; // the links still up, by the authority's id
    std::vector<std::uint64_t> order_;              // every link's id, in the order they came
};

} // namespace ff::testing
