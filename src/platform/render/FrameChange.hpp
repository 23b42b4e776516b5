#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/math/Color.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/UiDrawList.hpp"

namespace ff {

class Engine;
class Texture;

/// One shape of the 3D scene as the renderer draws it.
struct SceneItem {
    glm::mat4 model{1.0f};
    MeshKind mesh = MeshKind::Box;
    Color color;
    const Texture* texture = nullptr;
    /// Some of the shape lies inside the camera's view; shapes outside it
    /// still cast shadows into it.
    bool visible = true;
    friend bool operator==(const SceneItem&, const SceneItem&) = default;
};

/// Everything the 3D pass of one frame depends on: the main camera's pose,
/// lens and background, and every active renderer in hierarchy order.
struct SceneView {
    glm::ivec2 viewport{0};
    bool hasCamera = false;
    Color background{0.12f, 0.1f, 0.1f, 1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::mat4 viewProjection{1.0f};
    std::vector<SceneItem> items;

    /// Whether any shape would show: without one the 3D pass is the backdrop alone.
    bool AnyVisible() const;
    friend bool operator==(const SceneView&, const SceneView&) = default;
};

/// The 3D scene of the engine's tree as it stands, seen by its main camera on
/// a screen of `viewport` pixels. Without a camera the view holds no shapes.
SceneView CaptureScene(const Engine& engine, glm::ivec2 viewport);

/// Decides, frame by frame, whether a backend needs to draw and how long it
/// may sleep: a frame is drawn when what it would show (the UI draw list and
/// the 3D scene) differs from the last frame shown; the loop keeps ticking at
/// the display's rate while anything moves, and otherwise waits for input or
/// the scheduler's next due call or wait. Knows no clock and no GL: the
/// backend measures time and draws.
class FrameChange {
public:
    /// Quiet ticks after the last change, input or wake-up before the loop
    /// may sleep: an animation started by a call often shows only from the
    /// frame after it (a cross-fade moves in the next Update).
    static constexpr int kSettleTicks = 10;
    /// Ticks a wake-up for the scheduler's due call runs when they draw
    /// nothing: what the call starts shows by the tick after it, and a screen
    /// whose only change is a countdown wakes once for each new second shown.
    static constexpr int kWakeTicks = 3;

    /// Whether a frame of `ui` and `scene` must be drawn: it differs from the
    /// last one marked shown, or nothing was shown since Invalidate.
    bool Differs(const UiDrawList& ui, const SceneView& scene) const;
    /// Records the frame that went on screen.
    void MarkShown(const UiDrawList& ui, const SceneView& scene);
    /// The last frame shown is lost (the window was uncovered, resized or
    /// its buffer damaged): the next frame is drawn whatever it holds.
    void Invalidate() { shown_ = false; }

    /// After a tick: real seconds the backend may wait for input before it
    /// ticks again. 0 means tick at the display's rate (something moved, input
    /// came, or a sequence waits on frames); +infinity means only input can
    /// change anything. `drew` and `input`: whether this tick drew, had input.
    double SecondsToWait(const Engine& engine, bool drew, bool input = false);
    /// Tells that the backend slept: the wake-up runs kWakeTicks ticks
    /// before it may sleep again, also when its first tick draws the due
    /// call's own change (a countdown's new second); a later tick that draws,
    /// or input, runs the whole settle ticks.
    void WokeUp() {
        quietTicks_ = kSettleTicks - kWakeTicks;
        woken_ = true;
    }

private:
    UiDrawList ui_;
    SceneView scene_;
    bool shown_ = false;
    int quietTicks_ = 0;
    bool woken_ = false; // the next tick is a wake-up's first
};

} // namespace ff
