#pragma once
#include <vector>

#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Engine;
class Object;

namespace ui {

/// Panels that have just been hidden, still seen for a moment as they go:
/// the renderer draws each one as it last looked, over what is on screen
/// now, fading out and shrinking about its window's centre. A closing panel
/// is only a picture: it takes no taps and covers none (the hit test sees
/// the tree, where the panel is already hidden), so closing never delays
/// the next tap and the game's state changes at once.
class ClosingPanels final : public EngineExtension {
public:
    struct Closing {
        const Object* panel = nullptr;
        /// The part that shrinks (its "ventana"), or nullptr: the panel only fades.
        const Object* window = nullptr;
        double closedAt = 0.0;   // real seconds since the engine started
        float duration = 0.18f;  // seconds
        float endScale = 0.94f;  // the window's size at the end, as a fraction of its own
    };

    /// `panel` has just been hidden: it fades out over `duration` seconds
    /// (typically 0.18) while `window` (a descendant, or nullptr) shrinks to
    /// `endScale` of its size. Replaces an earlier closing of the same panel.
    void Add(const Engine& engine, const Object& panel, const Object* window, float duration, float endScale);
    /// How far the closing has gone at the engine's time, 0 to 1, uneased.
    static float Progress(const Engine& engine, const Closing& closing);
    /// The closings still under way: finished ones, those of panels shown
    /// again and those of destroyed panels are dropped first.
    const std::vector<Closing>& Current(const Engine& engine);
    /// Drops the closings of panels being destroyed.
    void ForgetDestroyed() override;

private:
    std::vector<Closing> closing_;
};

/// The engine's closing panels, made on first use.
ClosingPanels& ClosingOf(const Engine& engine);

} // namespace ui
} // namespace ff
