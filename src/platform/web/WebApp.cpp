#include "platform/web/WebApp.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/app/FrameStep.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/host/StoreLink.hpp"
#include "platform/input/InputTranslator.hpp"
#include "platform/net/Connection.hpp"
#include "platform/openal/AudioOutput.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/system/Resources.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/web/BrowserPage.hpp"
#include "platform/web/TouchTracker.hpp"
#include "platform/web/WebSocketTransport.hpp"

namespace ff::web {
namespace {

constexpr double kNetworkCheckPeriod = 2.0; // seconds between looks at navigator.onLine
constexpr double kPackageCheckPeriod = 0.25; // seconds between looks for a package that is on its way
constexpr double kAudioCheckPeriod = 0.5; // seconds between looks at whether a sound still plays
// The canvas fills the page; its pixels keep the game's own resolution in
// the safe area: 1920 × 1080 for a 16:9 page, 2338 × 1080 for an 844 × 390
// phone, 1920 × 1440 for a 4:3 tablet (the page scales it to the screen).
constexpr int kSafeWidth = 1920;
constexpr int kSafeHeight = 1080;

EM_JS(void, ff_page_set_hand, (int hand), { Module.canvas.style.cursor = hand ? "pointer" : "default"; });

// The browser's back gesture (or button) pops a history entry the page keeps
// pushed, and comes to the game as the back key.
// The network coming or going wakes a sleeping loop, which then reads navigator.onLine.
EM_JS(void, ff_page_watch_network, (), {
    window.addEventListener("online", function() { Module._ff_web_wake(); });
    window.addEventListener("offline", function() { Module._ff_web_wake(); });
});

// Another tab of the site wrote the browser's storage (the page keeps the
// game's progress in local storage, which tells every other tab).
EM_JS(void, ff_page_watch_storage, (), {
    window.addEventListener("storage", function() { Module._ff_web_stored_elsewhere(); });
});

EM_JS(void, ff_page_watch_history, (), {
    history.pushState({facefold: 1}, "");
    window.addEventListener("popstate", function() {
        // Once the game has quit, back leaves the page as on any other.
        if (window.facefoldLeft) return;
        history.pushState({facefold: 1}, "");
        Module._ff_web_back();
    });
});

// The game has quit: the page shows that it has ended (see web/page.js).
EM_JS(void, ff_page_leave, (const char* ended, const char* playAgain), {
    if (typeof window.facefoldLeave === "function") window.facefoldLeave(UTF8ToString(ended), UTF8ToString(playAgain));
});

// Starts or stops the page's audio output (emscripten's OpenAL plays through
// one Web Audio context, fed every 25 ms by a timer of its own). A running
// context renders even silence on threads of its own, so the page stops it
// while nothing is heard and when hidden, picking the sounds up where they
// were. The state is the context's own: the browser may resume it at a tap.
EM_JS(void, ff_page_audio_running, (int running), {
    try {
        const ctx = typeof AL !== "undefined" && AL.currentCtx;
        if (!ctx || !ctx.audioCtx) return;
        if (running) {
            if (!ctx.interval) ctx.interval = setInterval(function() { AL.scheduleContextAudio(ctx); }, AL.QUEUE_INTERVAL);
            if (ctx.audioCtx.state !== "running") ctx.audioCtx.resume();
        } else {
            if (ctx.interval) clearInterval(ctx.interval);
            ctx.interval = null;
            if (ctx.audioCtx.state === "running") ctx.audioCtx.suspend();
        }
    } catch (e) {
    }
});

struct Page {
    Page(Engine& e, PageOptions o) : engine(e), options(std::move(o)) {}
    Engine& engine;
    PageOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    std::unique_ptr<gl::FrameRenderer> renderer;
    std::unique_ptr<openal::AudioOutput> audio;
    std::unique_ptr<FrameStep> step;
    // The audio device opens once the first frame is on screen (opening it
    // costs the start a tenth of a second); what the game played before
    // waits for it here.
    bool audioOpened = false;
    bool audioRunning = false; // the output runs: something was heard at the last look
    long audioTimer = 0;       // the next look at whether it still is, while it runs
    std::vector<PlayedSound> soundsBeforeAudio;
    glm::ivec2 canvasPixels{kSafeWidth, kSafeHeight}; // the canvas's own size, as last set
    InputTranslator mouse;
    TouchTracker touches;
    std::optional<glm::vec2> cursor; // none while a finger is lifted off a touch screen
    double nextNetworkCheckMs = 0.0;
    bool sleeping = false;
    long wakeTimer = 0;
    bool shownFirst = false;
    long long ticks = 0;  // frames the loop ran
    long long drawn = 0;  // of them, frames drawn
    bool cjkAsked = false;
    std::set<std::string> packagesAsked; // on their way or come
    std::vector<std::pair<std::string, std::filesystem::path>> packagesOnTheWay; // each with its ".ready" file
    std::map<std::string, std::string> laterPictures; // picture path -> the later package that brings it
    std::string glyphLanguage; // the language whose glyph fields were last asked for
    bool handShown = false;
    bool left = false; // the game quit: no more frames
};

Page* g_page = nullptr;

void SetAudioRunning(Page& page, bool running);

// The desktop's fonts, with the page's small cut of the Chinese font tried
// before the whole of it.
gl::FontFiles PageFonts(const PageOptions& options) {
    gl::FontFiles fonts = gl::FontFiles::SystemDefault();
    if (!options.cjkEverywhereFont.empty())
        for (auto* chain : {&fonts.regular, &fonts.bold}) chain->insert(chain->end() - 1, options.cjkEverywhereFont);
    return fonts;
}

// The glyph fields of the languages that have come (glyphs/<tag>.sdf), beside
// the first package's; each file once per renderer.
void AddLanguageGlyphs(gl::FrameRenderer& renderer, Engine& engine, std::set<std::filesystem::path>& added) {
    for (const auto& root : engine.resources().roots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "glyphs", ec))
            if (entry.path().extension() == ".sdf" && added.insert(entry.path()).second) renderer.AddGlyphBake(entry.path());
    }
}

// The language files the renderer in use has added: a renderer made anew
// (once the Chinese font has come) adds them all again.
std::set<std::filesystem::path> g_glyphFilesAdded;

std::unique_ptr<gl::FrameRenderer> MakeRenderer(Engine& engine, const PageOptions& options, std::string& why) {
    auto renderer = gl::FrameRenderer::Create(PageFonts(options), why, gl::ShaderTarget::Web, &engine.log());
    if (!renderer) return nullptr;
    for (const auto& root : engine.resources().roots())
        if (renderer->LoadGlyphBake(root / "glyphs.sdf")) break;
    g_glyphFilesAdded.clear();
    AddLanguageGlyphs(*renderer, engine, g_glyphFilesAdded);
    return renderer;
}

void WakeUp(Page& page) {
    if (!page.sleeping || page.left) return;
    page.sleeping = false;
    if (page.wakeTimer != 0) emscripten_clear_timeout(page.wakeTimer);
    page.wakeTimer = 0;
    emscripten_resume_main_loop();
}

void WakeTimer(void* arg) {
    auto& page = *static_cast<Page*>(arg);
    page.wakeTimer = 0;
    WakeUp(page);
}

// The canvas's own pixels for a page of `w` × `h` CSS pixels: the shape of
// the page, at the scale that gives its safe area 1920 × 1080 pixels.
glm::ivec2 PixelsFor(double w, double h) {
    const double scale = std::max(kSafeWidth / w, kSafeHeight / h);
    return {static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale))};
}

// Gives the canvas the shape it takes on the page (the style sheet has it
// fill the page): a resized canvas is cleared, so the frame on it is lost.
void FitCanvas(Page& page) {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(page.options.canvas.c_str(), &w, &h);
    if (w < 1.0 || h < 1.0) return;
    const glm::ivec2 pixels = PixelsFor(w, h);
    if (pixels == page.canvasPixels) return;
    page.canvasPixels = pixels;
    emscripten_set_canvas_element_size(page.options.canvas.c_str(), pixels.x, pixels.y);
    if (page.step) page.step->Invalidate();
}

// CSS pixels of the canvas to its own pixels: the page scales it to fit.
glm::vec2 ToCanvas(double x, double y) {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(g_page->options.canvas.c_str(), &w, &h);
    if (w <= 0.0 || h <= 0.0) return {static_cast<float>(x), static_cast<float>(y)};
    const glm::vec2 pixels{g_page->canvasPixels};
    return {static_cast<float>(x * pixels.x / w), static_cast<float>(y * pixels.y / h)};
}

// The page changed size (a phone turned, a window resized): the canvas
// follows before the next frame.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    FitCanvas(page);
    WakeUp(page);
    return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 at = ToCanvas(t.targetX, t.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: page.touches.Down(t.identifier, at); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: page.touches.Move(t.identifier, at); break;
        default: page.touches.Up(t.identifier, at); break;
        }
    }
    WakeUp(page);
    return EM_TRUE; // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    const glm::vec2 at = ToCanvas(e->targetX, e->targetY);
    const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : -1;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (button >= 0) page.mouse.MouseButton(button, true, at);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (button >= 0) page.mouse.MouseButton(button, false, at);
        break;
    default:
        page.mouse.MouseMove(at);
        break;
    }
    page.cursor = at;
    WakeUp(page);
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    const glm::vec2 at = ToCanvas(e->mouse.targetX, e->mouse.targetY);
    // One notch of a wheel is about 100 CSS pixels of scroll (line mode: 3 lines).
    const double pixels = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY : e->deltaY * 33.0;
    page.mouse.Wheel(static_cast<float>(-pixels / 100.0), at);
    WakeUp(page);
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    const std::string key = e->key;
    if (key != "Escape" && key != "Backspace") return EM_FALSE;
    page.mouse.BackKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
    WakeUp(page);
    return EM_TRUE; // Backspace must not take the page back
}

// What another tab stored since this page last looked reaches the game; a
// look that finds nothing new runs no frame.
void TakeStoredElsewhere(Page& page) {
    if (PrefsOf(page.engine).ReadAgain()) WakeUp(page);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    auto& page = *static_cast<Page*>(arg);
    if (e->hidden) {
        page.touches.ReleaseAll();
        page.mouse.ReleaseAll();
    } else {
        // The browser may not have told a hidden tab of every write.
        TakeStoredElsewhere(page);
    }
    SetAudioRunning(page, !e->hidden && page.audio && page.audio->Heard());
    // Whatever was on screen may be gone when the page comes back.
    page.step->Invalidate();
    WakeUp(page);
    return EM_FALSE;
}

void AskForChineseFont(Page& page) {
    const auto file = gl::FontFiles::SystemDefault().regular.back();
    if (page.cjkAsked || !page.renderer->fonts().Lacked(file)) return;
    page.cjkAsked = true;
    page.engine.log().Write("facefold: fetching the Chinese font");
    FetchFile(page.options.cjkFontUrl, file, [&page](bool arrived) {
        if (!arrived) {
            page.engine.log().Write("facefold: the Chinese font could not be fetched; its characters show as boxes");
            return;
        }
        // A fresh font set opens the file at the first character that needs it.
        std::string why;
        if (auto renderer = MakeRenderer(page.engine, page.options, why)) page.renderer = std::move(renderer);
        page.step->Invalidate();
        WakeUp(page);
    });
}

void AudioCheck(void* arg);

// Starts or stops the audio output (see ff_page_audio_running). While it
// runs, a timer looks every so often whether anything is still heard, so
// that a sound ending on a screen at rest stops it with no frame run.
void SetAudioRunning(Page& page, bool running) {
    running = running && !page.left;
    if (running && page.audioTimer == 0) page.audioTimer = emscripten_set_timeout(AudioCheck, kAudioCheckPeriod * 1000.0, &page);
    page.audioRunning = running;
    // Told every time: the browser itself resumes the context at a tap.
    ff_page_audio_running(running ? 1 : 0);
}

void AudioCheck(void* arg) {
    auto& page = *static_cast<Page*>(arg);
    page.audioTimer = 0;
    if (page.audioRunning) SetAudioRunning(page, page.audio && page.audio->Heard());
}

constexpr std::size_t kMostSoundsBeforeAudio = 64;

void OpenAudio(Page& page) {
    page.audioOpened = true;
    page.audio = openal::AudioOutput::Open(page.engine.log(), page.engine.resources());
    // A new context runs: the first look stops it if nothing plays.
    SetAudioRunning(page, page.audio != nullptr);
    if (page.audio)
        for (const PlayedSound& sound : page.soundsBeforeAudio) page.audio->Play(page.engine, sound);
    page.soundsBeforeAudio.clear();
    page.soundsBeforeAudio.shrink_to_fit();
}

// Fetches the package `script` unless it is on its way or has come.
void AskForPackage(Page& page, const std::string& script) {
    if (!page.packagesAsked.insert(script).second) return;
    LoadPackage(script);
    page.packagesOnTheWay.emplace_back(script, std::filesystem::path("/packages") /
                                                   std::filesystem::path(script).replace_extension(".ready"));
    WakeUp(page);
}

// A package that has arrived brings files the game may have asked for in vain.
void TakeArrivedPackages(Page& page) {
    std::string arrived;
    std::erase_if(page.packagesOnTheWay, [&arrived](const auto& package) {
        std::error_code ec;
        if (!std::filesystem::exists(package.second, ec)) return false;
        arrived += (arrived.empty() ? "" : ", ") + package.first;
        return true;
    });
    if (arrived.empty()) return;
    page.engine.log().Write("facefold: a later package arrived (" + arrived + "); its sounds and pictures are in use");
    if (page.audio) page.audio->Refresh();
    page.engine.resources().LookAgain();
    AddLanguageGlyphs(*page.renderer, page.engine, g_glyphFilesAdded);
    page.step->Invalidate();
}

// The glyph fields of the language the game shows, once it shows one whose
// fields come apart (a player who chose French, a French browser).
void AskForLanguageGlyphs(Page& page) {
    if (!page.shownFirst || !page.options.shownLanguage) return;
    const std::string language = page.options.shownLanguage();
    if (language == page.glyphLanguage) return;
    page.glyphLanguage = language;
    std::ifstream list("/packages/glyphs.list");
    for (std::string tag; std::getline(list, tag);)
        if (tag == language) AskForPackage(page, "glyphs-" + language + ".js");
}

// Whether the package `script` was asked for and has not come.
bool PackageOnItsWay(const Page& page, const std::string& script) {
    return std::any_of(page.packagesOnTheWay.begin(), page.packagesOnTheWay.end(),
                       [&](const auto& package) { return package.first == script; });
}

// Whether the later package `script` is on its way, or still to be asked for
// at the first frame.
bool LaterPackageOnTheWay(const Page& page, const std::string& script) {
    return !page.shownFirst || PackageOnItsWay(page, script);
}

// The pictures a later package lists (/packages/<name>.list) come with it.
void ExpectLaterPictures(Page& page) {
    for (const std::string& script : page.options.laterPackages) {
        std::ifstream list(std::filesystem::path("/packages") / std::filesystem::path(script).replace_extension(".list"));
        for (std::string picture; std::getline(list, picture);) {
            if (picture.empty()) continue;
            page.laterPictures.emplace(picture, script);
            page.engine.resources().ExpectLater(picture);
        }
    }
}

// The game asked to quit: a page cannot close its tab, so the loop and the
// sounds stop for good and the page says the game has ended.
void Leave(Page& page) {
    page.left = true;
    emscripten_cancel_main_loop();
    if (page.wakeTimer != 0) emscripten_clear_timeout(page.wakeTimer);
    page.wakeTimer = 0;
    SetAudioRunning(page, false);
    if (page.audioTimer != 0) emscripten_clear_timeout(page.audioTimer);
    page.audioTimer = 0;
    const PageOptions::LeavingTexts texts = page.options.leavingTexts ? page.options.leavingTexts() : PageOptions::LeavingTexts{};
    page.engine.log().Write("facefold: the game has quit; the page shows that it has ended");
    ff_page_leave(texts.ended.c_str(), texts.playAgain.c_str());
}

void Frame(void* arg) {
    auto& page = *static_cast<Page*>(arg);
    if (const double nowMs = emscripten_get_now(); nowMs >= page.nextNetworkCheckMs) {
        page.engine.device().SetNetworkReachable(BrowserOnline());
        page.nextNetworkCheckMs = nowMs + kNetworkCheckPeriod * 1000.0;
    }
    FitCanvas(page);
    if (page.step->Run().quit) {
        Leave(page);
        return;
    }
    AskForChineseFont(page);
    AskForLanguageGlyphs(page);
    TakeArrivedPackages(page);
    page.step->Wait();
}

// The page's side of the frame step: the browser's clocks and input, the
// canvas at the game's own resolution, and frames that stop while nothing
// moves (the browser draws what the canvas holds).
FrameBackend PageBackend(Page& page) {
    FrameBackend backend;
    backend.now = [] { return emscripten_get_now() / 1000.0; };
    // The browser's Date.now(), read every frame: a hidden tab's time counts
    // for the chest and the rating prompt, though not for animation.
    backend.wallClock = [] { return emscripten_date_now() / 1000.0; };
    backend.takeInput = [&page](double dt) {
        std::vector<InputEvent> events = page.touches.TakeFrame();
        // A finger is the pointer while it is down: the button under it looks
        // pressed. Once lifted, nothing is under a pointer on a touch screen.
        for (const InputEvent& e : events) {
            if (e.touchId != 0) continue;
            page.cursor = e.type == InputEvent::Type::TouchUp ? std::nullopt : std::optional<glm::vec2>(e.position);
        }
        for (const InputEvent& e : page.mouse.TakeFrame(dt)) events.push_back(e);
        return events;
    };
    backend.canvasSize = [&page] { return page.canvasPixels; };
    backend.pointer = [&page] { return page.cursor; };
    backend.showHand = [&page](bool hand) {
        if (hand == page.handShown) return;
        page.handShown = hand;
        ff_page_set_hand(hand ? 1 : 0);
    };
    backend.drawer = [&page]() -> FrameDrawer& { return *page.renderer; };
    // The canvas keeps what was drawn (preserveDrawingBuffer): the first
    // frame on it lets the rest of the page come.
    backend.present = [&page] {
        ++page.drawn;
        if (page.shownFirst) return;
        page.shownFirst = true;
        ShowFirstFrame();
        // The audio device opens in a task of its own: this one ends with the
        // first frame painted, which opening the device would hold back.
        emscripten_set_timeout([](void* arg) { OpenAudio(*static_cast<Page*>(arg)); }, 0.0, &page);
        for (const std::string& package : page.options.laterPackages) AskForPackage(page, package);
        AskForLanguageGlyphs(page);
    };
    backend.afterTick = [&page] {
        ++page.ticks;
        if (!page.audio) return;
        page.audio->Update(page.engine);
        // Silence costs the browser's audio threads as much as sound: the
        // output stops once nothing is heard and starts again with the next sound.
        SetAudioRunning(page, page.audio->Heard());
    };
    backend.sleep = [&page](double seconds) {
        page.sleeping = true;
        emscripten_pause_main_loop();
        if (std::isfinite(seconds)) page.wakeTimer = emscripten_set_timeout(WakeTimer, seconds * 1000.0, &page);
    };
    // A package on its way is looked for every so often.
    backend.longestSleep = [&page] {
        return page.packagesOnTheWay.empty() ? std::numeric_limits<double>::infinity() : kPackageCheckPeriod;
    };
    return backend;
}

} // namespace

int PlayInPage(Engine& engine, PageOptions options) {
    const char* canvas = options.canvas.c_str();
    // The canvas takes its size on the page before the context is made: a
    // canvas resized afterwards has its drawing buffers made again (with a
    // kept buffer, a slow step of the start).
    glm::ivec2 pixels{kSafeWidth, kSafeHeight};
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    if (cssWidth >= 1.0 && cssHeight >= 1.0) pixels = PixelsFor(cssWidth, cssHeight);
    emscripten_set_canvas_element_size(canvas, pixels.x, pixels.y);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // A single-sampled canvas: the renderer draws the frames with 3D shapes
    // in view into a multisampled frame of its own and resolves it onto the
    // canvas, so that the menu and the first frame (the UI alone, which
    // smooths its own edges) pay for no samples, nor a resolve at each frame
    // the browser composites.
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // Frames are drawn only when they change: what is on the canvas must stay.
    attributes.preserveDrawingBuffer = EM_TRUE;
    // The renderer draws with WebGL 2's own features alone: enabling every
    // extension the browser offers (emscripten's default) costs the start
    // tens of milliseconds.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(canvas, &attributes);
    if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::cerr << "facefold: this browser offers no WebGL 2; the game cannot be drawn\n";
        return 2;
    }
    auto* page = new Page(engine, std::move(options));
    g_page = page;
    page->gl = gl;
    page->canvasPixels = pixels;
    FitCanvas(*page);
    std::string why;
    page->renderer = MakeRenderer(engine, page->options, why);
    if (!page->renderer) {
        std::cerr << "facefold: the renderer could not start (" << why << ")\n";
        return 2;
    }

    page->step = std::make_unique<FrameStep>(engine, PageBackend(*page));
    engine.device().SetSystemLanguage(BrowserLanguage());
    engine.device().SetNetworkReachable(BrowserOnline());
    // The phone's store links become the store's web pages.
    engine.device().SetUrlHandler([](const std::string& url) { OpenInNewTab(BrowsableLink(url)); });
    // The game's server through the browser's WebSocket; its events come
    // between the page's frames and wake a page that stopped asking for them.
    net::SetTransportFactory(engine, WebSocketTransportFactory());
    net::SetWakeUp(engine, [page] { WakeUp(*page); });
    engine.onSound = [page](const PlayedSound& sound) {
        if (page->audio) {
            SetAudioRunning(*page, true);
            page->audio->Play(page->engine, sound);
        } else if (!page->audioOpened && page->soundsBeforeAudio.size() < kMostSoundsBeforeAudio) {
            page->soundsBeforeAudio.push_back(sound);
        }
    };
    // A board's pictures come when the game first wants them; the table's
    // once the first frame is on screen.
    for (const auto& [folder, script] : page->options.packagesOnDemand) engine.resources().ExpectLater(folder);
    ExpectLaterPictures(*page);
    engine.resources().onWanted = [page](const std::string& folder) {
        for (const auto& [known, script] : page->options.packagesOnDemand)
            if (known == folder) {
                if (!page->packagesAsked.contains(script)) page->engine.log().Write("facefold: fetching " + script);
                AskForPackage(*page, script);
            }
        // A later package that could not be fetched is asked for again when
        // its pictures are next wanted.
        if (const auto later = page->laterPictures.find(folder); later != page->laterPictures.end() && page->shownFirst)
            AskForPackage(*page, later->second);
    };
    engine.resources().onTheWay = [page](const std::string& folder) {
        if (const auto later = page->laterPictures.find(folder); later != page->laterPictures.end())
            return LaterPackageOnTheWay(*page, later->second);
        for (const auto& [known, script] : page->options.packagesOnDemand)
            if (known == folder) return PackageOnItsWay(*page, script);
        return false;
    };
    if (page->options.boot) page->options.boot(engine);

    const char* target = page->options.canvas.c_str();
    emscripten_set_touchstart_callback(target, page, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, page, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, page, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, page, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, page, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, page, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, page, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(target, page, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, page, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, page, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(page, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, page, EM_TRUE, OnResize);
    ff_page_watch_history();
    ff_page_watch_network();
    ff_page_watch_storage();

    // The first frame runs at once, one frame long (FrameStep).
    emscripten_set_main_loop_arg(Frame, page, 0, EM_FALSE);
    return 0;
}

} // namespace ff::web

extern "C" EMSCRIPTEN_KEEPALIVE void ff_web_wake() {
    if (ff::web::g_page == nullptr) return;
    ff::web::g_page->nextNetworkCheckMs = 0.0;
    ff::web::WakeUp(*ff::web::g_page);
}

extern "C" EMSCRIPTEN_KEEPALIVE void ff_web_stored_elsewhere() {
    if (ff::web::g_page == nullptr || ff::web::g_page->left) return;
    ff::web::TakeStoredElsewhere(*ff::web::g_page);
}

extern "C" EMSCRIPTEN_KEEPALIVE void ff_web_package_failed(const char* script) {
    if (ff::web::g_page == nullptr || script == nullptr) return;
    auto& page = *ff::web::g_page;
    const std::string name = script;
    page.engine.log().Write("facefold: " + name + " could not be fetched; it is asked for again when next wanted");
    page.packagesAsked.erase(name);
    std::erase_if(page.packagesOnTheWay, [&](const auto& package) { return package.first == name; });
    ff::web::WakeUp(page);
}

extern "C" EMSCRIPTEN_KEEPALIVE void ff_web_back() {
    if (ff::web::g_page == nullptr) return;
    ff::web::g_page->mouse.BackKey(true);
    ff::web::g_page->mouse.BackKey(false);
    ff::web::WakeUp(*ff::web::g_page);
}

// Probes for the browser test, which sees only pixels: where an object is
// (so that it can touch it like a player) and what a label says.

/// The canvas pixel at the centre of the object at `path` ("//name" finds it
/// anywhere) packed as y * 65536 + x, when it is active, answers taps (when
/// it is a button) and a tap there lands on it or inside it; -1 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE int ff_web_find(const char* path) {
    if (ff::web::g_page == nullptr) return -1;
    ff::Engine& engine = ff::web::g_page->engine;
    const ff::Object* target = engine.FindPath(path);
    if (target == nullptr || !target->activeInHierarchy()) return -1;
    if (target->GetComponent<ff::Button>() != nullptr && !ff::ui::IsInteractable(*target)) return -1;
    const glm::vec2 centre = ff::ui_layout::ScreenRect(*target, engine.screenSize).centre();
    bool inside = false;
    for (const ff::Object* o = ff::ui::HitTest(engine, centre); o != nullptr && !inside; o = o->parent())
        inside = o == target;
    if (!inside) return -1;
    return static_cast<int>(centre.y) * 65536 + static_cast<int>(centre.x);
}

/// The text of the label on the object at `path` (or on its first active
/// child with one); empty when there is none. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ff_web_text(const char* path) {
    static std::string text;
    text.clear();
    if (ff::web::g_page == nullptr) return text.c_str();
    const ff::Object* o = ff::web::g_page->engine.FindPath(path);
    if (o == nullptr) return text.c_str();
    if (const auto* label = o->GetComponent<ff::Label>()) {
        text = label->text;
    } else {
        for (const auto& child : o->children())
            if (child->activeSelf())
                if (const auto* l = child->GetComponent<ff::Label>()) {
                    text = l->text;
                    break;
                }
    }
    return text.c_str();
}

/// Whether the game now takes the network to be there (1) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE int ff_web_reachable() {
    return ff::web::g_page != nullptr && ff::web::g_page->engine.device().networkReachable() ? 1 : 0;
}

/// How many frames the page's loop has run (`drawn` 0) or drawn (`drawn` 1)
/// since it started: a page with nothing moving runs none.
extern "C" EMSCRIPTEN_KEEPALIVE double ff_web_frames(int drawn) {
    if (ff::web::g_page == nullptr) return 0.0;
    return static_cast<double>(drawn != 0 ? ff::web::g_page->drawn : ff::web::g_page->ticks);
}

/// 1 when the page's loop sleeps until the next input, with no wake-up
/// timed (nothing moves, nothing is awaited); 0 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE int ff_web_resting() {
    if (ff::web::g_page == nullptr) return 0;
    return ff::web::g_page->sleeping && ff::web::g_page->wakeTimer == 0 ? 1 : 0;
}

/// The world position of the object at `path` as "x y z" (the camera moved
/// by the fingers, for one); empty when there is no such object. Valid until
/// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ff_web_position(const char* path) {
    static std::string text;
    text.clear();
    const ff::Object* o = ff::web::g_page != nullptr ? ff::web::g_page->engine.FindPath(path) : nullptr;
    if (o == nullptr) return text.c_str();
    const glm::vec3 p = o->position();
    text = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    return text.c_str();
}
