#pragma once
#include <functional>

#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Engine;

namespace ui {

/// What a click of any button of an engine sounds like: the game sets it once
/// (its click sound) and every Button plays it, so that no listener has to.
/// A click whose listeners asked for a sound of their own (the click itself,
/// a purchase's ring) plays nothing more: each click sounds exactly once.
class ClickFeedback final : public EngineExtension {
public:
    /// Runs after the listeners of a click that asked for no sound (they may
    /// have destroyed the button, so it is not handed over); empty: such
    /// clicks stay silent.
    std::function<void()> play;
};

/// The engine's click feedback, made on first use.
ClickFeedback& ClicksOf(const Engine& engine);

} // namespace ui
} // namespace ff
