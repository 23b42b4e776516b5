#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/Room.hpp"

namespace ff::online {

/// Where the rooms live, by code: the server's own process memory
/// (MemoryRoomStore), or a store that several server processes share (the
/// server's Redis store), which loads a room on Find and writes it back on
/// Save only if nobody else wrote it in between.
class RoomStore {
public:
    virtual ~RoomStore() = default;
    /// The room with `code` as it is now, or null. The pointer stays valid
    /// until the room is erased; a shared store refreshes what it points to on
    /// the next Find of the same code.
    virtual Room* Find(std::string_view code) = 0;
    /// Makes a new room with `code` (not in use) and returns it.
    virtual Room& Add(const std::string& code, std::int64_t nowMs) = 0;
    /// Records that `room` changed. False when it could not: another process
    /// changed the room since this one found it (or, for a room just added,
    /// made one with the same code), or the shared store is out of reach. The
    /// change is then lost and the caller starts again from a fresh Find.
    /// Memory always records it.
    virtual bool Save(const Room& room) = 0;
    virtual void Erase(std::string_view code) = 0;
    /// Calls `visit` on every room this process looks after (a shared store:
    /// those where one of its own connections has a seat); `visit` must not
    /// add or erase rooms.
    virtual void ForEach(const std::function<void(Room&)>& visit) = 0;
    virtual std::size_t Size() const = 0;
    /// Whether the process that holds connection `id` (one of another
    /// process, see Authority's `process`) still runs. Memory has no others.
    virtual bool Reachable(std::uint64_t /*id*/) { return true; }
};

/// The rooms in this process's memory.
class MemoryRoomStore final : public RoomStore {
public:
    Room* Find(std::string_view code) override;
    Room& Add(const std::string& code, std::int64_t nowMs) override;
    bool Save(const Room&) override { return true; }
    void Erase(std::string_view code) override;
    void ForEach(const std::function<void(Room&)>& visit) override;
    std::size_t Size() const override { return rooms_.size(); }

private:
    // Each room on the heap of its own, so that a pointer to it outlives a rehash.
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
};

} // namespace ff::online
