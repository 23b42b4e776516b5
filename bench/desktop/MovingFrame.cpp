// One frame while something moves at the menu, in a real window (the game's
// own loop work: tick, the frame's draw list and scene, the comparison with
// the frame on screen, drawing and swapping), beside the floor's bare clear
// and swap in the same window. Reported per frame as wall time and as the
// CPU of the whole process (the software renderer draws on threads of its own).
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/common.hpp>

#include "ScriptDriver.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/desktop/PartPresenter.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/PngFile.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Image.hpp"
#include "presentation/fichaMover.hpp"

namespace {

using namespace ff::desktop;
namespace gl = ff::gl;

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window as the game opens it: single-sampled, the renderer sampling
// only the still frames with 3D shapes in them; the floor's clear and swap
// runs in the same window.
WindowOptions GameLikeWindow() {
    WindowOptions options;
    options.samples = 0;
    return options;
}

void BM_MovingMenuFrame(benchmark::State& state) {
    const bool floor = state.range(0) == 0;
    state.SetLabel(floor ? "floor: clear and swap" : "menu, a button blinking");
    std::string why;
    auto window = GameWindow::Open(GameLikeWindow(), why);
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

// A frame of the table or the gifts while something moves there, drawn the way
// the menu's is above: the camera travelling to the player's seat, cards
// folding and standing up, the roulette spinning. The floor is
// BM_MovingMenuFrame/0 of the same run.

// The camera's poses of the match's opening, one a frame: from where the scene
// starts, over the table, to the player's seat.
struct CameraPath {
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
};

// With FACEFOLD_BENCH_FRAMES=DIR in the environment, a row writes the frame it
// drew at `frame` (in motion, as it went on screen) to DIR/NAME.png, to be
// looked at beside a still screenshot.
void KeepFrameIfAsked(long long frame, long long wanted, glm::ivec2 size, const std::string& name) {
    const char* dir = std::getenv("FACEFOLD_BENCH_FRAMES");
    if (!dir || frame != wanted) return;
    ff::gl::RgbaImage image;
    image.width = size.x;
    image.height = size.y;
    image.pixels.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    std::vector<std::uint8_t> rows(image.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom up; the picture's top down.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    ff::gl::WritePng(std::filesystem::path(dir) / (name + ".png"), image);
}

CameraPath RecordOpeningTravel(ff::ScriptDriver& driver) {
    CameraPath path;
    const auto record = [&](double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            std::istringstream step("wait 0.0166667\n");
            driver.Run(step);
            const ff::Camera* camera = ff::MainCamera(driver.engine());
            if (!camera) return;
            const ff::Object* o = camera->gameObject();
            if (!path.positions.empty() && path.positions.back() == o->position() && path.rotations.back() == o->rotation())
                continue;
            path.positions.push_back(o->position());
            path.rotations.push_back(o->rotation());
        }
    };
    record(2.6);
    std::istringstream choose("tap //panelElegirFicha/3\ntap //panelElegirFicha/close\n");
    driver.Run(choose);
    record(6.6);
    return path;
}

void BM_MovingTableFrame(benchmark::State& state) {
    const int what = static_cast<int>(state.range(0));
    state.SetLabel(what == 1 ? "camera travel to the seat" : what == 2 ? "cards folding and standing up" : "roulette spinning");
    std::string why;
    auto window = GameWindow::Open(GameLikeWindow(), why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script(what == 3 ? "seed 7\nnow 2026-12-23T10:00:00Z\npref-int GAMES_DONE 5\n"
                                          "pref-text NEXT_CHEST \"2026-12-23 20:00:00\"\nstart\n"
                                          "tap //ShowPanelGifts\ntap //spinRoulette\nwait 1\n"
                                        : "seed 7\npref-int PLAYERS 1\npref-int WHOSTARTS 1\nstart room1\n");
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    if (driver.Run(script) != 0 || !renderer) {
        state.SkipWithError("the scene did not start");
        return;
    }
    CameraPath path;
    if (what != 3) path = RecordOpeningTravel(driver);
    if (what == 1 && path.positions.size() < 2) {
        state.SkipWithError("the camera did not travel");
        return;
    }
    ff::Engine& engine = driver.engine();
    // Every other card of the player's board folds, then stands up again.
    std::vector<ff::fichaMover*> cards;
    if (what == 2) {
        engine.ForEachObject([&](ff::Object& o) {
            if (auto* card = o.GetComponent<ff::fichaMover>(); card && card->isPlayer1 && o.activeInHierarchy()) cards.push_back(card);
        });
        for (std::size_t k = 1; k < cards.size(); k += 2) cards[k / 2] = cards[k];
        cards.resize(cards.size() / 2);
        if (cards.empty()) {
            state.SkipWithError("no cards on the player's board");
            return;
        }
    }
    ff::Object* camera = ff::MainCamera(engine) ? ff::MainCamera(engine)->gameObject() : nullptr;
    const glm::ivec2 size = window->framebufferSize();
    engine.screenSize = glm::vec2(size);
    ff::FrameChange change;
    renderer->Render(engine, size); // the first frame loads pictures and glyphs
    window->SwapBuffers();
    long long frames = 0;
    const double cpuStart = ProcessCpu();
    for (auto _ : state) {
        window->PollEvents();
        if (what == 1 && camera) {
            // There and back along the recorded travel.
            const auto n = static_cast<long long>(path.positions.size());
            const long long leg = frames % (2 * (n - 1));
            const auto at = static_cast<std::size_t>(leg < n ? leg : 2 * (n - 1) - leg);
            camera->SetPosition(path.positions[at]);
            camera->SetRotation(path.rotations[at]);
        } else if (what == 2 && !cards.front()->enMovimiento()) {
            for (ff::fichaMover* card : cards) {
                if (card->isClosed) card->SubirFicha();
                else card->BajarFicha();
            }
        }
        engine.Tick(1.0 / 60.0);
        renderer->Prepare(engine, size);
        if (change.Differs(renderer->preparedUi(), renderer->preparedScene()) || renderer->WantsStillFrame()) {
            renderer->Draw();
            change.MarkShown(renderer->preparedUi(), renderer->preparedScene());
        }
        KeepFrameIfAsked(frames, 45, size, what == 1 ? "travel" : what == 2 ? "folds" : "roulette");
        window->SwapBuffers();
        ++frames;
    }
    glFinish();
    state.counters["cpu_ms_per_frame"] = (ProcessCpu() - cpuStart) * 1000.0 / static_cast<double>(frames);
}
BENCHMARK(BM_MovingTableFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The roulette spinning as the game's own loop shows it where the system can
// put part of a frame on screen (PartPresenter): drawn in place in the
// window's buffer, only where it changed, and only that part shown. Skipped
// where the system cannot (every frame is then swapped whole, as above).
void BM_MovingGiftsInPlace(benchmark::State& state) {
    state.SetLabel("roulette spinning, drawn in place and shown in part");
    std::string why;
    auto window = GameWindow::Open(GameLikeWindow(), why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    const PartPresenter part = PartPresenter::ForCurrentContext();
    if (!part.usable()) {
        state.SkipWithError("the system cannot show part of a frame");
        return;
    }
    ff::MemoryPreferenceStore store;
    std::ostringstream out, err;
    ff::ScriptDriver driver(store, out, err);
    std::istringstream script("seed 7\nnow 2026-12-23T10:00:00Z\npref-int GAMES_DONE 5\n"
                              "pref-text NEXT_CHEST \"2026-12-23 20:00:00\"\nstart\n"
                              "tap //ShowPanelGifts\ntap //spinRoulette\nwait 1\n");
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    if (driver.Run(script) != 0 || !renderer) {
        state.SkipWithError("the roulette did not start");
        return;
    }
    ff::Engine& engine = driver.engine();
    const glm::ivec2 size = window->framebufferSize();
    engine.screenSize = glm::vec2(size);
    ff::FrameChange change;
    renderer->Render(engine, size); // the first frame loads pictures and glyphs
    window->SwapBuffers();
    bool targetHoldsLast = false;
    long long frames = 0;
    const double cpuStart = ProcessCpu();
    for (auto _ : state) {
        window->PollEvents();
        engine.Tick(1.0 / 60.0);
        renderer->Prepare(engine, size);
        if (change.Differs(renderer->preparedUi(), renderer->preparedScene()) || renderer->WantsStillFrame()) {
            renderer->DrawNextInPlace(targetHoldsLast);
            renderer->Draw();
            if (const std::optional<ff::Rect> drawn = renderer->drawnPart()) {
                const glm::ivec2 min = glm::clamp(glm::ivec2(glm::floor(drawn->min)), glm::ivec2(0), size);
                const glm::ivec2 max = glm::clamp(glm::ivec2(glm::ceil(drawn->max)), glm::ivec2(0), size);
                if (max.x > min.x && max.y > min.y) part.Show(min, max, size.y);
                targetHoldsLast = true;
            } else {
                window->SwapBuffers();
                targetHoldsLast = false;
            }
            change.MarkShown(renderer->preparedUi(), renderer->preparedScene());
        }
        ++frames;
    }
    glFinish();
    state.counters["cpu_ms_per_frame"] = (ProcessCpu() - cpuStart) * 1000.0 / static_cast<double>(frames);
}
BENCHMARK(BM_MovingGiftsInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

} // namespace
