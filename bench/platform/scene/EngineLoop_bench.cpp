// Frames per second of the engine loop with no rendering: the per-frame cost
// of input, physics steps, updates, timed calls and sequences over a whole
// scene (the menu, the match), beside an empty scene's frame, the loop's own
// floor. Every frame is Engine::Tick of 1/60 s.
#include <benchmark/benchmark.h>

#include "App.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0; // seconds

/// Builds `scene` headless on a fresh in-memory store, runs `settle` seconds
/// of frames (past its opening moves, so that the loop measured is the steady
/// one), then times one frame per iteration.
void SceneFrames(benchmark::State& state, const char* scene, double settle) {
    ff::MemoryPreferenceStore prefs;
    prefs.SetInt("PLAYERS", 1);
    ff::Engine engine;
    SetPrefs(engine, &prefs);
    ff::ConfigureHeadless(engine);
    engine.RegisterScene("empty", [](ff::Engine&) {});
    if (!engine.HasScene(scene)) {
        state.SkipWithError("no such scene");
        return;
    }
    engine.LoadScene(scene);
    for (int i = 0; i < static_cast<int>(settle / kFrame); ++i) engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void EmptySceneFrame(benchmark::State& state) { SceneFrames(state, "empty", 0.0); }
BENCHMARK(EmptySceneFrame);

// "menu" is whatever the game registers under that name.
void MenuSceneFrame(benchmark::State& state) { SceneFrames(state, "menu", 3.0); }
BENCHMARK(MenuSceneFrame);

void MatchSceneFrame(benchmark::State& state) { SceneFrames(state, "room1", 3.0); }
BENCHMARK(MatchSceneFrame);

void MatchSceneLoad(benchmark::State& state) {
    ff::MemoryPreferenceStore prefs;
    ff::Engine engine;
    SetPrefs(engine, &prefs);
    ff::ConfigureHeadless(engine);
    for (auto _ : state) {
        engine.LoadScene("room1");
        benchmark::DoNotOptimize(engine.FindWithTag("GameController"));
    }
}
BENCHMARK(MatchSceneLoad)->Unit(benchmark::kMicrosecond);

} // namespace
