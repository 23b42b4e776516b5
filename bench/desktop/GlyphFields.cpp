// The distance fields of a screen's new glyphs: every printable ASCII
// character in both styles (190 glyphs, more than the menu and the table show
// together), from a fresh font set, as the atlas makes them; beside the exact
// distances to every curve that stb_truetype computes, and beside the fields
// made at build time copied into the atlas, as the window gets them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>
#include <stb_truetype.h>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphAtlas.hpp"
#include "platform/gl/GlyphBake.hpp"

namespace {

using namespace ff::gl;

void BM_ScreenOfNewGlyphs(benchmark::State& state) {
    int glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FontSet fonts(FontFiles::SystemDefault());
        state.ResumeTiming();
        glyphs = 0;
        for (const bool bold : {false, true})
            for (char32_t c = 0x21; c < 0x7f; ++c, ++glyphs)
                benchmark::DoNotOptimize(fonts.RenderSdf(fonts.Find(c, bold), GlyphAtlas::kBodyPx).texels.data());
    }
    state.counters["glyphs"] = glyphs;
    state.counters["us_per_glyph"] = benchmark::Counter(glyphs * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScreenOfNewGlyphs)->Unit(benchmark::kMillisecond);

// The same screen as the window makes it: the fields made at build time
// copied into a fresh atlas.
void BM_ScreenOfNewGlyphsFromTheBake(benchmark::State& state) {
    const FontSet fonts(FontFiles::SystemDefault());
    const auto bake = GlyphBake::Load(std::filesystem::path(FACEFOLD_GENERATED_ASSETS_DIR) / "glyphs.sdf", fonts);
    if (!bake || bake->size() == 0) {
        state.SkipWithError("no glyph fields were made at build time");
        return;
    }
    int glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GlyphAtlas atlas(fonts);
        atlas.UseBake(&*bake);
        state.ResumeTiming();
        glyphs = 0;
        for (const bool bold : {false, true})
            for (char32_t c = 0x21; c < 0x7f; ++c, ++glyphs) benchmark::DoNotOptimize(atlas.Get(fonts.Find(c, bold)).size);
    }
    state.counters["glyphs"] = glyphs;
    state.counters["us_per_glyph"] = benchmark::Counter(glyphs * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScreenOfNewGlyphsFromTheBake)->Unit(benchmark::kMillisecond);

// Reading the fields made at build time, once at start.
void BM_GlyphBakeLoad(benchmark::State& state) {
    const FontSet fonts(FontFiles::SystemDefault());
    std::size_t fields = 0;
    for (auto _ : state) {
        const auto bake = GlyphBake::Load(std::filesystem::path(FACEFOLD_GENERATED_ASSETS_DIR) / "glyphs.sdf", fonts);
        fields = bake ? bake->size() : 0;
    }
    state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_GlyphBakeLoad)->Unit(benchmark::kMillisecond);

void BM_ScreenOfNewGlyphsExactDistances(benchmark::State& state) {
    std::vector<unsigned char> data;
    for (const auto& file : {FontFiles::SystemDefault().regular.front(), FontFiles::SystemDefault().bold.front()}) {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.empty()) {
            state.SkipWithError("no font");
            return;
        }
        break; // the regular face twice: the cost is the same
    }
    stbtt_fontinfo info{};
    stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f) * GlyphAtlas::kBodyPx;
    for (auto _ : state)
        for (int style = 0; style < 2; ++style)
            for (int c = 0x21; c < 0x7f; ++c) {
                int w = 0, h = 0, x = 0, y = 0;
                unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, stbtt_FindGlyphIndex(&info, c), FontSet::kSdfPadding, 128,
                                                       FontSet::kSdfStep, &w, &h, &x, &y);
                benchmark::DoNotOptimize(sdf);
                stbtt_FreeSDF(sdf, nullptr);
            }
}
BENCHMARK(BM_ScreenOfNewGlyphsExactDistances)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
