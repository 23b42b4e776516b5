#pragma once
#include <optional>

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

    /// For the next Draw only, from a backend that can show a part of its
    /// target (FrameBackend::presentPart): a frame that allows it may be
    /// drawn into the target itself, only where it changed when
    /// `targetHoldsLast` (the target still holds the last frame this drawer
    /// drew, shown in part) and whole otherwise; drawnPart then says where.
    virtual void DrawNextInPlace(bool targetHoldsLast) { (void)targetHoldsLast; }
    /// After a Draw asked to be in place: the rectangle of the target it
    /// changed (pixels, y down; empty when nothing), to be shown alone, the
    /// rest of the target keeping its pixels. Nothing: the whole frame was
    /// drawn as usual and must be presented whole.
    virtual std::optional<Rect> drawnPart() const { return std::nullopt; }
};

} // namespace ff
