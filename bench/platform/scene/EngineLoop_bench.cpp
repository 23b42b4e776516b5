// Frames per second of the engine loop with the match scene loaded and no
// rendering: the per-frame cost of input, physics steps, updates, timed calls
// and sequences over the whole match scene.
#include <benchmark/benchmark.h>

#include "App.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace {

void MatchSceneFrame(benchmark::State& state) {
    ff::MemoryPreferenceStore prefs;
    prefs.SetInt("PLAYERS", 1);
    ff::Engine engine;
    engine.SetPrefs(&prefs);
    ff::ConfigureHeadless(engine);
    engine.LoadScene("room1");
    // Through the opening's travel, so that the loop measured is the steady one.
    for (int i = 0; i < 180; ++i) engine.Tick(1.0 / 60.0);
    for (auto _ : state) engine.Tick(1.0 / 60.0);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MatchSceneFrame);

void MatchSceneLoad(benchmark::State& state) {
    ff::MemoryPreferenceStore prefs;
    ff::Engine engine;
    engine.SetPrefs(&prefs);
    ff::ConfigureHeadless(engine);
    for (auto _ : state) {
        engine.LoadScene("room1");
        benchmark::DoNotOptimize(engine.FindWithTag("GameController"));
    }
}
BENCHMARK(MatchSceneLoad)->Unit(benchmark::kMicrosecond);

} // namespace
