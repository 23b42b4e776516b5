#pragma once
#include <glm/vec2.hpp>

#include "platform/render/FrameChange.hpp"
#include "platform/render/UiDrawList.hpp"

namespace ff {

class Engine;

/// What a backend's renderer offers the frame step: it works out what a
/// frame would show, then draws it when the step finds that it differs from
/// the frame on screen.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    /// Works out what a frame of the engine's current state would show at
    /// `viewport` pixels (the engine's screen size), without drawing it.
    virtual void Prepare(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) = 0;
    /// The UI draw list and 3D scene of the frame last prepared; valid until the next Prepare.
    virtual const UiDrawList& preparedUi() const = 0;
    virtual const SceneView& preparedScene() const = 0;
    /// Draws the frame last prepared into the target the backend has bound.
    virtual void Draw() = 0;
    /// The frame on screen was drawn in the cheaper form kept for motion:
    /// draw the frame again, even unchanged, once nothing moves.
    virtual bool WantsStillFrame() const { return false; }
};

} // namespace ff
