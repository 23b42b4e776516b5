/*
 * Keeps rooms in memory by their code, owning each one and lending out pointers and references.
 */
#include "online/RoomStore.hpp"

namespace ff::online {

Room* MemoryRoomStore::Find(std::string_view code) {
    const auto it = rooms_.find(std::string(code));
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room& MemoryRoomStore::Add(const std::string& code, std::int64_t nowMs) {
    auto& slot = rooms_[code];
    // A room already under this code is destroyed here, so pointers to it must not be used
    // afterwards.
    slot = std::make_unique<Room>(code, nowMs);
    return *slot;
}

void MemoryRoomStore::Erase(std::string_view code) { rooms_.erase(std::string(code)); }

void MemoryRoomStore::ForEach(const std::function<void(Room&)>& visit) {
    for (auto& entry : rooms_) visit(*entry.second);
}

} // namespace ff::online
