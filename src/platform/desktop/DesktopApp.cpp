#include "platform/desktop/DesktopApp.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>

#include <glm/common.hpp>

#include "platform/app/FrameStep.hpp"
#include "platform/beast/BeastTransport.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/desktop/LinkOpener.hpp"
#include "platform/desktop/NetworkReachability.hpp"
#include "platform/desktop/PartPresenter.hpp"
#include "platform/desktop/SystemLanguage.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/net/Connection.hpp"
#include "platform/openal/AudioOutput.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/system/Resources.hpp"

namespace ff::desktop {

namespace {

// While something moves, frames come at the display's rate: vsync paces a
// display faster than 60 Hz; elsewhere (no vsync, a virtual display) at most
// 60 a second, which also paces the ticks that draw nothing.
constexpr double kSlowestDisplay = 60.0;

// How often the loop asks the system whether a network is there, in seconds.
constexpr double kNetworkCheckPeriod = 2.0;

// How often a still screen looks for a sound being made, in seconds: a music
// that arrives starts within this.
constexpr double kMadeClipPoll = 0.05;

using Clock = std::chrono::steady_clock;

double SteadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

} // namespace

int PlayInWindow(Engine& engine, const PlayOptions& options) {
    std::string why;
    // Single-sampled: the renderer samples only the frames with 3D shapes in
    // them (FrameRenderer::kSamples), so showing a frame of the UI alone costs
    // no resolve, and a screen that never shows a shape holds no samples.
    WindowOptions shape;
    shape.samples = 0;
    auto window = GameWindow::Open(shape, why);
    if (!window) {
        std::cerr << "facefold: no window can be opened (" << why
                  << "); to play without one, run `facefold --script FILE` (see tests/driver/ for scripts)\n";
        return 2;
    }
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::WithCjkCut(engine.resources().roots()), why, gl::ShaderTarget::Desktop, &engine.log());
    if (!renderer) {
        std::cerr << "facefold: the renderer could not start (" << why << ")\n";
        return 2;
    }
    // The glyphs of the game's own texts, made at build time.
    for (const auto& root : engine.resources().roots())
        if (renderer->LoadGlyphBake(root / "glyphs.sdf")) break;

    engine.device().SetSystemLanguage(SystemLanguage());
    engine.device().SetNetworkReachable(NetworkReachable());
    // Links go to the desktop's browser; the loop reaps the openers that are done.
    LinkOpener links;
    engine.device().SetUrlHandler([&links](const std::string& url) {
        std::cerr << "facefold: opening " << url << '\n';
        std::string error;
        if (links.Open(url, error) < 0) std::cerr << "facefold: the link could not be opened (" << error << ")\n";
    });

    // The game's server through Beast; what a link brings wakes a window asleep until input.
    net::SetTransportFactory(engine, BeastTransportFactory());
    net::SetWakeUp(engine, [] { GameWindow::Wake(); });

    auto audio = openal::AudioOutput::Open(engine.log(), engine.resources(), options.sounds);
    FrameBackend backend;
    backend.now = SteadySeconds;
    // The system's clock, read every frame (the only place the window reads it).
    backend.wallClock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    backend.frameSeconds = 1.0 / std::max(kSlowestDisplay, window->refreshRate());
    backend.takeInput = [&window](double dt) { return window->input().TakeFrame(dt); };
    backend.canvasSize = [&window] { return window->framebufferSize(); };
    backend.pointer = [&window]() -> std::optional<glm::vec2> { return window->cursor(); };
    backend.showHand = [&window](bool hand) { window->SetHandCursor(hand); };
    backend.drawer = [&renderer]() -> FrameDrawer& { return *renderer; };
    backend.present = [&window] { window->SwapBuffers(); };
    // A frame that changed in one place (a countdown's new second) is shown
    // there alone, over the last one, where the system can.
    const PartPresenter part = PartPresenter::ForCurrentContext();
    if (part.usable())
        backend.presentPart = [&window, part](const Rect& r) {
            const glm::ivec2 size = window->framebufferSize();
            const glm::ivec2 min = glm::clamp(glm::ivec2(glm::floor(r.min)), glm::ivec2(0), size);
            const glm::ivec2 max = glm::clamp(glm::ivec2(glm::ceil(r.max)), glm::ivec2(0), size);
            if (max.x > min.x && max.y > min.y) part.Show(min, max, size.y);
        };
    backend.afterTick = [&engine, &audio] {
        if (audio) audio->Update(engine);
    };
    backend.sleep = [&window](double seconds) { window->WaitEvents(seconds); };
    backend.longestSleep = [&audio] {
        return audio && audio->AwaitsClips() ? kMadeClipPoll : std::numeric_limits<double>::infinity();
    };
    backend.nextFrame = [&window](double dueAt) {
        std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dueAt))));
        window->PollEvents();
    };
    FrameStep step(engine, std::move(backend));
    engine.onSound = [&engine, &audio](const PlayedSound& sound) {
        if (audio) audio->Play(engine, sound);
    };
    if (options.boot) options.boot(engine);

    long long frames = 0;
    double nextNetworkCheck = SteadySeconds() + kNetworkCheckPeriod;
    while (!window->closeRequested() && !engine.device().quitRequested()) {
        step.Wait();
        if (const double now = SteadySeconds(); now >= nextNetworkCheck) {
            engine.device().SetNetworkReachable(NetworkReachable());
            nextNetworkCheck = now + kNetworkCheckPeriod;
        }
        links.Reap();
        if (window->TakeDamage()) step.Invalidate();
        const FrameStep::Result frame = step.Run();
        if (frame.drew && audio) audio->StartMaking();
        if (frame.drew && options.frames > 0 && ++frames >= options.frames) break;
    }
    engine.onSound = nullptr;
    engine.device().SetUrlHandler(nullptr);
    net::SetWakeUp(engine, nullptr); // before the window goes
    return 0;
}

} // namespace ff::desktop
