#pragma once
#include <string>

#include <gtest/gtest.h>

#include "App.hpp"
#include "core/ControlPartida.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace ff::testing {

/// An engine with a fresh in-memory store and the game's scenes, run at
/// 60 frames per second.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        engine.SetPrefs(&prefs);
        ConfigureHeadless(engine);
    }

    /// Loads `scene` and runs its first frame.
    void Start(const std::string& scene) {
        engine.LoadScene(scene);
        engine.Tick(kFrame);
    }

    /// Runs frames for `seconds` of game time.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.Tick(kFrame);
    }

    ControlPartida& Match() {
        Object* gc = engine.FindWithTag("GameController");
        EXPECT_NE(gc, nullptr);
        return *gc->GetComponent<ControlPartida>();
    }

    static constexpr double kFrame = 1.0 / 60.0;
    MemoryPreferenceStore prefs; // outlives the engine and its components
    Engine engine;
};

} // namespace ff::testing
