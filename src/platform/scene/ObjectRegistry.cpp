/*
 * Hands out slots of a table, reusing freed ones before growing it, with a generation per slot
 * that tells old ids from new.
 */
#include "platform/scene/ObjectRegistry.hpp"

#include <cassert>

namespace ff {

RefId ObjectRegistry::Add(void* target) {
    if (free_.empty()) {
        slots_.push_back({target, 0});
        return {static_cast<std::uint32_t>(slots_.size() - 1), 0};
    }
    const std::uint32_t slot = free_.back();
    free_.pop_back();
    slots_[slot].target = target;
    return {slot, slots_[slot].generation};
}

void ObjectRegistry::Remove(RefId id) {
    if (id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) {
        assert(false && "removing a registry entry twice");
        return;
    }
    Slot& s = slots_[id.slot];
    s.target = nullptr;
    // Once slot 3 is removed at generation 0, id {3, 0} no longer matches.
    ++s.generation;
    free_.push_back(id.slot);
}

} // namespace ff
