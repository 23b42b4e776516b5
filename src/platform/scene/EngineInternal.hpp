#pragma once
#include "platform/scene/Engine.hpp"

namespace ff {

class Component;
class Scheduler;

/// What the runtime's own parts (objects, components, the scheduler) reach
/// inside the engine. Game code does not include this header.
struct EngineInternal {
    static Scheduler& scheduler(Engine& e) { return e.scheduler_; }
    static const Scheduler& scheduler(const Engine& e) { return e.scheduler_; }
    /// True while a scene builder runs: lifecycle calls wait for its end.
    static bool building(const Engine& e) { return e.building_; }
    /// True from the start of Tick to the end of its frame.
    static bool inFrame(const Engine& e) { return e.inFrame_; }
    /// Lists a new component for the update passes, in creation order.
    static void RegisterComponent(Engine& e, Component* c) { e.components_.push_back(c); }
};

} // namespace ff
