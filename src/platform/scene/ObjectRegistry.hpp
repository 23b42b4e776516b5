#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ff {

/// Where an object or component sits in its engine's registry: a slot, and
/// the generation the slot had when the entry was made. A slot freed and
/// handed out again has a newer generation, so an old id never names the
/// newcomer.
struct RefId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// The engine's table of live objects and components: id to target. An entry
/// is made when an object is created or a component attached, and removed
/// when it is freed (the end of the frame of its Destroy, or its scene's
/// unload); Ref resolves through it.
class ObjectRegistry {
public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    /// Registers `target` (an Object or a Component) under a fresh id.
    RefId Add(void* target);
    /// Frees the slot of `id`; ids given for it before resolve to nothing from now on.
    void Remove(RefId id);
    /// The target of `id`, or nullptr once it was removed.
    void* Find(RefId id) const {
        if (id.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.target : nullptr;
    }
    /// Entries alive now.
    std::size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

/// The registry entry of one object or component, owned by it: removed when
/// its owner is freed. A copy of a component is another component, so a
/// copied entry starts empty and an assigned one keeps its own id.
class RegistryEntry {
public:
    RegistryEntry() = default;
    ~RegistryEntry() { Reset(); }
    RegistryEntry(const RegistryEntry&) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): nothing is copied, so assigning to itself is safe too.
    RegistryEntry& operator=(const RegistryEntry&) { return *this; }

    /// Registers `target` in `registry` (replacing an earlier entry).
    void Set(ObjectRegistry& registry, void* target) {
        Reset();
        registry_ = &registry;
        id_ = registry.Add(target);
    }
    void Reset() {
        if (registry_) registry_->Remove(id_);
        registry_ = nullptr;
    }
    ObjectRegistry* registry() const { return registry_; }
    RefId id() const { return id_; }

private:
    ObjectRegistry* registry_ = nullptr;
    RefId id_;
};

} // namespace ff
