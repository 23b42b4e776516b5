#pragma once
#include <functional>

#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Engine;
class Object;

namespace ui {

/// What a click of any button of an engine sounds like: the game sets it once
/// (its click sound) and every Button plays it, so that no listener has to.
/// A click whose listeners asked for a sound of their own (the click itself,
/// a purchase's ring) plays nothing more: each click sounds exactly once.
class ClickFeedback final : public EngineExtension {
public:
    /// Runs after the listeners of a click of `button` that asked for no sound;
    /// empty: such clicks stay silent.
    std::function<void(Object& button)> play;
};

/// The engine's click feedback, made on first use.
ClickFeedback& ClicksOf(const Engine& engine);

} // namespace ui
} // namespace ff
