// Building the UI's draw list for the menu with the window's fonts, without
// drawing it: the share of a frame that any backend pays before rasterising.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptDriver.hpp"
#include "platform/gl/FontSet.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace {

class AnyPicture final : public ff::UiPictures {
public:
    glm::ivec2 SizeOf(const ff::Texture&) override { return {256, 256}; }
};

void BM_MenuUiDrawList(benchmark::State& state) {
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script("start\nwait 0.5\n");
    if (driver.Run(script) != 0) {
        state.SkipWithError("the menu did not start");
        return;
    }
    const ff::gl::FontSet fonts(ff::gl::FontFiles::SystemDefault());
    const ff::gl::FontSetStyles styles(fonts);
    AnyPicture pictures;
    ff::UiDrawListBuilder builder(styles);
    ff::Engine& engine = driver.engine();
    builder.Build(engine, engine.screenSize, {}, pictures); // the first build lays the texts out
    for (auto _ : state) benchmark::DoNotOptimize(builder.Build(engine, engine.screenSize, {}, pictures).commands.size());
}
BENCHMARK(BM_MenuUiDrawList)->Unit(benchmark::kMicrosecond);

} // namespace
