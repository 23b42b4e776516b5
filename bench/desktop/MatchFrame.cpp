// One frame of the match, the table in view with both boards and every card,
// drawn offscreen at 1920 × 1080 and waited for.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptDriver.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/OffscreenTarget.hpp"

namespace {

using namespace ff::desktop;
namespace gl = ff::gl;

void BM_MatchFrameOffscreen(benchmark::State& state) {
    std::string why;
    WindowOptions hidden;
    hidden.visible = false;
    hidden.size = {64, 64};
    auto window = GameWindow::Open(hidden, why);
    if (!window) {
        state.SkipWithError(("no OpenGL context: " + why).c_str());
        return;
    }
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script("start room1\nwait 2.5\n");
    if (driver.Run(script) != 0) {
        state.SkipWithError("the match did not start");
        return;
    }
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    gl::OffscreenTarget target;
    const glm::ivec2 size{1920, 1080};
    if (!renderer || !target.Create(size, 4, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    ff::Engine& engine = driver.engine();
    engine.screenSize = glm::vec2(size);
    target.Bind();
    renderer->Render(engine, size); // the first frame loads pictures and glyphs
    target.Finish();
    for (auto _ : state) {
        renderer->Render(engine, size);
        target.Finish();
    }
}
// A fixed count: every repetition opens its own context, and one sized by the
// harness's first guess would differ from run to run.
BENCHMARK(BM_MatchFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
