// The string catalogue: the one-off load of the shipped resources that the
// first lookup of a run pays for (target: under 2 ms), and a lookup after it.
#include <benchmark/benchmark.h>

#include "localization/Diccionario.hpp"
#include "localization/LanguageSelector.hpp"
#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace {

struct ShippedAssets {
    ShippedAssets() {
        SetPrefs(engine, &prefs);
        engine.resources().SetRoot(FACEFOLD_ASSETS_DIR);
    }
    ff::MemoryPreferenceStore prefs;
    ff::Engine engine;
};

// Reads both files from disk and parses them, as the first lookup does.
void LoadCatalogue(benchmark::State& state) {
    ShippedAssets assets;
    for (auto _ : state) {
        ff::Localizator::Reset();
        ff::Localizator::Init();
        benchmark::DoNotOptimize(ff::Localizator::HasString("Solve"));
    }
    state.counters["texts"] = static_cast<double>(ff::Localizator::strings().size());
    ff::Localizator::Reset();
}
BENCHMARK(LoadCatalogue)->Unit(benchmark::kMicrosecond);

// The same load with the texts already in memory: the parse alone.
void LoadCatalogueFromMemory(benchmark::State& state) {
    ShippedAssets assets;
    for (const char* name : {"loc", "user_loc"}) assets.engine.resources().SetText(name, *assets.engine.resources().LoadText(name));
    for (auto _ : state) {
        ff::Localizator::Reset();
        ff::Localizator::Init();
        benchmark::DoNotOptimize(ff::Localizator::HasString("Solve"));
    }
    ff::Localizator::Reset();
}
BENCHMARK(LoadCatalogueFromMemory)->Unit(benchmark::kMicrosecond);

// One GetLoc of a loaded catalogue: the selector, then two map look-ups.
void LookUpOneText(benchmark::State& state) {
    ShippedAssets assets;
    assets.prefs.SetString("LANGUAGE", "FR");
    ff::Localizator::Reset();
    benchmark::DoNotOptimize(ff::Localizator::GetLoc("Solve"));
    for (auto _ : state) benchmark::DoNotOptimize(ff::Localizator::GetLoc("Is wearing any hair accessory?"));
    ff::Localizator::Reset();
}
BENCHMARK(LookUpOneText);

// A filled entry: the player count read, the lookup and the fill.
void FilledEntry(benchmark::State& state) {
    ShippedAssets assets;
    assets.prefs.SetInt("PLAYERS", 2);
    ff::Localizator::Reset();
    for (auto _ : state) benchmark::DoNotOptimize(ff::Diccionario::YourTurn(2));
    ff::Localizator::Reset();
}
BENCHMARK(FilledEntry);

} // namespace
