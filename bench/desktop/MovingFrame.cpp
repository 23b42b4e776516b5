// One frame while something moves at the menu, in a real window (the game's
// own loop work: tick, the frame's draw list and scene, the comparison with
// the frame on screen, drawing and swapping), beside the floor's bare clear
// and swap in the same window. Reported per frame as wall time and as the
// CPU of the whole process (the software renderer draws on threads of its own).
#include <time.h>

#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptDriver.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Image.hpp"

namespace {

using namespace ff::desktop;
namespace gl = ff::gl;

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_MovingMenuFrame(benchmark::State& state) {
    const bool floor = state.range(0) == 0;
    state.SetLabel(floor ? "floor: clear and swap" : "menu, a button blinking");
    std::string why;
    auto window = GameWindow::Open(WindowOptions{}, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script("start\nwait 1\n");
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    if (driver.Run(script) != 0 || !renderer) {
        state.SkipWithError("the menu did not start");
        return;
    }
    ff::Engine& engine = driver.engine();
    const glm::ivec2 size = window->framebufferSize();
    engine.screenSize = glm::vec2(size);
    // What blinks on a menu: its last image, a button.
    ff::Image* moving = nullptr;
    engine.ForEachObject([&](ff::Object& o) {
        if (auto* image = o.GetComponent<ff::Image>(); image && o.activeInHierarchy()) moving = image;
    });
    // A menu with no image still gets a new frame every time, drawn whole.
    if (!floor && !moving) state.SetLabel("menu, redrawn whole (it has no image to blink)");
    ff::FrameChange change;
    renderer->Render(engine, size); // the first frame loads pictures and glyphs
    window->SwapBuffers();
    long long frames = 0;
    const double cpuStart = ProcessCpu();
    for (auto _ : state) {
        window->PollEvents();
        if (floor) {
            glClearColor(0.12f, 0.14f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            if (moving) moving->CrossFadeAlpha(frames % 2 ? 1.0f : 0.9f, 0.0, true);
            else change.Invalidate();
            engine.Tick(1.0 / 60.0);
            renderer->Prepare(engine, size);
            if (change.Differs(renderer->preparedUi(), renderer->preparedScene())) {
                renderer->Draw();
                change.MarkShown(renderer->preparedUi(), renderer->preparedScene());
            }
        }
        window->SwapBuffers();
        ++frames;
    }
    glFinish();
    state.counters["cpu_ms_per_frame"] = (ProcessCpu() - cpuStart) * 1000.0 / static_cast<double>(frames);
}
BENCHMARK(BM_MovingMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

} // namespace
