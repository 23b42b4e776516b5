#pragma once

namespace ff {

class Engine;
struct InputEvent;

/// A per-engine part of a layer above the scene (the touches on the UI, the
/// host's bridge, the preference store in use): the engine keeps it for its
/// whole life and gives it its turns at fixed points of every frame, so that
/// the scene needs to know nothing of what it is.
class EngineExtension {
public:
    virtual ~EngineExtension() = default;
    /// Each input event of the frame, oldest first, before the physics steps.
    virtual void OnInput(Engine& /*engine*/, const InputEvent& /*event*/) {}
    /// Once the components due this frame have started, before the updates.
    virtual void AfterStarts(Engine& /*engine*/) {}
    /// Objects or components marked destroyed are about to be freed: drop
    /// every pointer to them.
    virtual void ForgetDestroyed() {}
};

} // namespace ff
