// What deciding "this frame differs from the one on screen" costs a tick at
// the table, every card in view: the 3D scene captured and both it and the
// UI's draw list compared with the frame shown (the draw list itself is
// BM_MenuUiDrawList's business).
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptDriver.hpp"
#include "platform/gl/FontSet.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace {

class AnyPicture final : public ff::UiPictures {
public:
    glm::ivec2 SizeOf(const ff::Texture&) override { return {256, 320}; }
};

void BM_TableFrameCompare(benchmark::State& state) {
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script("pref-int PLAYERS 1\nstart room1\nwait 8\n");
    if (driver.Run(script) != 0) {
        state.SkipWithError("the table did not start");
        return;
    }
    const ff::gl::FontSet fonts(ff::gl::FontFiles::SystemDefault());
    const ff::gl::FontSetStyles styles(fonts);
    AnyPicture pictures;
    ff::UiDrawListBuilder builder(styles);
    ff::Engine& engine = driver.engine();
    const glm::ivec2 size{1920, 1080};
    ff::FrameChange change;
    const ff::UiDrawList shown = builder.Build(engine, glm::vec2(size), {}, pictures);
    change.MarkShown(shown, ff::CaptureScene(engine, size));
    std::size_t items = 0;
    for (auto _ : state) {
        const ff::SceneView scene = ff::CaptureScene(engine, size);
        items = scene.items.size();
        benchmark::DoNotOptimize(change.Differs(shown, scene));
    }
    state.counters["shapes"] = static_cast<double>(items);
    state.counters["ui_commands"] = static_cast<double>(shown.commands.size());
}
BENCHMARK(BM_TableFrameCompare)->Unit(benchmark::kMicrosecond);

} // namespace
