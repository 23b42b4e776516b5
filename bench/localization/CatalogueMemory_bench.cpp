// Memory the string catalogue takes for a large resource, against the
// resource's own size: the bytes held once the load is done, and the most
// held at any moment of it (counted by replacing the global allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

// Each block carries its size in front, so that delete can count it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = gLive.fetch_add(size) + size;
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    gLive.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace {

// A catalogue of nine languages: laid out like the shipped one (one element
// a line, sentences), or dense (no layout, one-word texts), the worst case
// for bytes held per byte of file.
std::string LargeCatalogue(int lines, bool dense) {
    const char* tags[] = {"en", "zh", "es", "fr", "de", "it", "pt", "nl", "pl"};
    std::string xml =
        "<body><Languages><English tag='en'/><Chinese tag='zh'/><Spanish tag='es'/><French tag='fr'/>"
        "<German tag='de'/><Italian tag='it'/><Portuguese tag='pt'/><Dutch tag='nl'/><Polish tag='pl'/>"
        "</Languages><Text>\n";
    for (int i = 0; i < lines; ++i) {
        if (dense) {
            const std::string source = "w" + std::to_string(i);
            xml += "<Line text='" + source + "'>";
            for (const char* tag : tags) xml += std::string("<") + tag + ">" + tag + "</" + tag + ">";
            xml += "</Line>";
            continue;
        }
        const std::string source = "Is your character wearing item " + std::to_string(i) + "?";
        xml += "  <Line text=\"" + source + "\">\n";
        for (const char* tag : tags) xml += std::string("    <") + tag + ">" + source + " (" + tag + ")</" + tag + ">\n";
        xml += "  </Line>\n";
    }
    return xml + "</Text></body>\n";
}

void CatalogueMemory(benchmark::State& state) {
    ff::MemoryPreferenceStore prefs;
    ff::Engine engine;
    SetPrefs(engine, &prefs);
    const std::string xml = LargeCatalogue(static_cast<int>(state.range(0)), state.range(1) != 0);
    engine.resources().SetText("loc", xml);
    engine.resources().SetText("user_loc", "<body><Text/></body>");
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        ff::Localizator::Reset();
        const std::size_t before = gLive.load();
        gPeak.store(before);
        ff::Localizator::Init();
        held = static_cast<double>(gLive.load() - before);
        peak = static_cast<double>(gPeak.load() - before);
        benchmark::DoNotOptimize(ff::Localizator::HasString("Solve"));
    }
    ff::Localizator::Reset();
    state.counters["file_bytes"] = static_cast<double>(xml.size());
    state.counters["held_per_file_byte"] = held / static_cast<double>(xml.size());
    state.counters["peak_per_file_byte"] = peak / static_cast<double>(xml.size());
}
BENCHMARK(CatalogueMemory)->ArgsProduct({{2000, 20000}, {0, 1}})->ArgNames({"lines", "dense"})->Unit(benchmark::kMillisecond);

} // namespace
