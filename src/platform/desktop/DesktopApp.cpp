#include "platform/desktop/DesktopApp.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/ui/Button.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/system/Resources.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/desktop/AudioOutput.hpp"
#include "platform/desktop/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/desktop/LinkOpener.hpp"
#include "platform/desktop/NetworkReachability.hpp"
#include "platform/desktop/SystemLanguage.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/render/FrameChange.hpp"

namespace ff::desktop {

namespace {

constexpr double kLongestFrame = 0.1; // seconds; a stall (dragging the window, a breakpoint) is not game time
constexpr int kSettlingFrames = 3; // frames a window may hold back while a new scene starts
// While something moves, frames come at the display's rate: vsync paces a
// display faster than 60 Hz; elsewhere (no vsync, a virtual display) at most
// 60 a second, which also paces the ticks that draw nothing.
constexpr double kSlowestDisplay = 60.0;

// How often the loop asks the system whether a network is there, in seconds.
constexpr double kNetworkCheckPeriod = 2.0;

} // namespace

int PlayInWindow(Engine& engine, const PlayOptions& options) {
    std::string why;
    auto window = GameWindow::Open(WindowOptions{}, why);
    if (!window) {
        std::cerr << "facefold: no window can be opened (" << why
                  << "); to play without one, run `facefold --script FILE` (see tests/driver/ for scripts)\n";
        return 2;
    }
    auto renderer = FrameRenderer::Create(FontFiles::SystemDefault(), why, ShaderTarget::Desktop, &engine.log());
    if (!renderer) {
        std::cerr << "facefold: the renderer could not start (" << why << ")\n";
        return 2;
    }
    // The glyphs of the game's own texts, made at build time.
    for (const auto& root : engine.resources().roots())
        if (renderer->LoadGlyphBake(root / "glyphs.sdf")) break;

    using Clock = std::chrono::steady_clock;
    // The game's UTC instant is the system's clock read every frame, so a
    // stalled or minimised window's time is never lost from it (dt is cut short).
    engine.SetWallClock([] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    });
    engine.device().SetSystemLanguage(SystemLanguage());
    engine.device().SetNetworkReachable(NetworkReachable());
    // Links go to the desktop's browser; the loop reaps the openers that are done.
    LinkOpener links;
    engine.device().SetUrlHandler([&links](const std::string& url) {
        std::cerr << "facefold: opening " << url << '\n';
        std::string error;
        if (links.Open(url, error) < 0) std::cerr << "facefold: the link could not be opened (" << error << ")\n";
    });
    engine.screenSize = glm::vec2(window->framebufferSize());

    auto audio = AudioOutput::Open(engine.log(), engine.resources());
    engine.onSound = [&engine, &audio](const PlayedSound& sound) {
        if (audio) audio->Play(engine, sound);
    };
    if (options.boot) options.boot(engine);

    Ref<const Object> held; // the button a press landed on, until its release (or its destroy)
    FrameChange change;
    long long frames = 0;
    const auto frameInterval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(kSlowestDisplay, window->refreshRate())));
    // As if a frame had just gone by: the first tick runs at once, a frame's
    // time long, rather than after a frame of waiting with nothing on screen.
    auto last = Clock::now() - frameInterval;
    auto nextNetworkCheck = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kNetworkCheckPeriod));
    int settled = 0;   // frames held back in a row while components wait for their Start
    double wait = 0.0; // what the last tick allowed: 0 ticks again at the display's rate
    while (!window->closeRequested() && !engine.device().quitRequested()) {
        // A minimised window has no pixels: wait for the system rather than spin.
        const bool minimised = window->framebufferSize().x <= 0 || window->framebufferSize().y <= 0;
        if (minimised) {
            window->WaitEvents(0.05);
        } else if (wait > 0.0) {
            window->WaitEvents(wait);
            change.WokeUp();
        } else {
            std::this_thread::sleep_until(last + frameInterval);
            window->PollEvents();
        }
        const auto now = Clock::now();
        // Time slept on purpose is game time (a timer falls due in it, the
        // clock of the day moves on); only an unplanned stall is cut short.
        const double elapsed = std::max(0.0, std::chrono::duration<double>(now - last).count());
        const double dt = wait > 0.0 || minimised ? elapsed : std::min(elapsed, kLongestFrame);
        last = now;
        if (now >= nextNetworkCheck) {
            engine.device().SetNetworkReachable(NetworkReachable());
            nextNetworkCheck = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kNetworkCheckPeriod));
        }
        links.Reap();

        const glm::ivec2 size = window->framebufferSize();
        if (size.x > 0 && size.y > 0) engine.screenSize = glm::vec2(size);
        const auto events = window->input().TakeFrame(dt);
        for (const InputEvent& e : events) {
            if (e.type == InputEvent::Type::TouchDown && e.touchId == 0) held = ui::TapTarget(engine, e.position);
            if (e.type == InputEvent::Type::TouchUp && e.touchId == 0) held = nullptr;
            engine.input().Push(e);
        }

        engine.Tick(dt);
        if (audio) audio->Update(engine);

        // A held button looks pressed only while the pointer is still on it,
        // as only then would letting go click it.
        const Object* hovered = ui::TapTarget(engine, window->cursor());
        const Object* pressed = held && hovered == held.get() ? held.get() : nullptr;
        window->SetHandCursor(hovered != nullptr);
        bool drew = false;
        // A scene that has just loaded is shown once it has started (its
        // labels in the player's language, its panels set up): tick at once.
        // A few frames at most, should something make new objects every frame.
        settled = engine.HasPendingStarts() && settled < kSettlingFrames ? settled + 1 : 0;
        const bool settling = settled > 0;
        if (size.x > 0 && size.y > 0 && !settling) {
            if (window->TakeDamage()) change.Invalidate();
            renderer->Prepare(engine, size, UiPointer{pressed, hovered});
            if (change.Differs(renderer->preparedUi(), renderer->preparedScene())) {
                renderer->Draw();
                window->SwapBuffers();
                change.MarkShown(renderer->preparedUi(), renderer->preparedScene());
                drew = true;
                if (options.frames > 0 && ++frames >= options.frames) break;
            }
        }
        wait = settling ? 0.0 : change.SecondsToWait(engine, drew || !events.empty());
    }
    engine.onSound = nullptr;
    engine.device().SetUrlHandler(nullptr);
    return 0;
}

} // namespace ff::desktop
