#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/Room.hpp"

namespace ff::online {

/// Where the rooms live, by code. The server's own process memory for now
/// (MemoryRoomStore); a store shared by several server processes fits behind
/// the same calls: it would load a room on Find, write it back on Save and
/// tell the other processes through its own channel.
class RoomStore {
public:
    virtual ~RoomStore() = default;
    /// The room with `code`, or null. The pointer stays valid until the room is erased.
    virtual Room* Find(std::string_view code) = 0;
    /// Makes a new room with `code` (not in use) and returns it.
    virtual Room& Add(const std::string& code, std::int64_t nowMs) = 0;
    /// Records that `room` changed (a shared store writes it back; memory has nothing to do).
    virtual void Save(const Room& room) = 0;
    virtual void Erase(std::string_view code) = 0;
    /// Calls `visit` on every room; `visit` must not add or erase rooms.
    virtual void ForEach(const std::function<void(Room&)>& visit) = 0;
    virtual std::size_t Size() const = 0;
};

/// The rooms in this process's memory.
class MemoryRoomStore final : public RoomStore {
public:
    Room* Find(std::string_view code) override;
    Room& Add(const std::string& code, std::int64_t nowMs) override;
    void Save(const Room&) override {}
    void Erase(std::string_view code) override;
    void ForEach(const std::function<void(Room&)>& visit) override;
    std::size_t Size() const override { return rooms_.size(); }

private:
    // Each room on the heap of its own, so that a pointer to it outlives a rehash.
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
};

} // namespace ff::online
