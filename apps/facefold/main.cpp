// facefold: plays in a window, or headless from a script with --script.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "App.hpp"
#include "ScriptDriver.hpp"
#include "Soak.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/beast/BeastTransport.hpp"
#include "platform/net/Connection.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#ifdef FACEFOLD_HAS_DESKTOP
#include "content/SoundSynth.hpp"
#include "platform/desktop/DesktopApp.hpp"
#include "platform/desktop/Screenshot.hpp"
#include "platform/store/PlayerPrefs.hpp"
#endif

namespace {

// The script commands come from ff::PrintScriptCommands, so only the options are listed here by
// hand: a new one needs its line in this text as well as its branch in main. The text goes to
// whatever stream the caller passes; a bad command line and --help both pass standard error, which
// keeps standard output for the run itself.
void PrintUsage(std::ostream& out) {
    out << "usage: facefold [--prefs PATH] [--scene NAME] [--frames N] [--host none|demo|script] [--seed S] [--server URL]\n"
           "       facefold --script FILE|- [--prefs PATH] [--screenshot OUT.png] [--screen WxH] [--host none|demo|script]\n"
           "                [--server URL]\n"
           "       facefold --soak N [--seed S] [--soak-script OUT.ffs]\n"
           "  with no --script the game opens a window; --script runs a script headless,\n"
           "  and --screenshot then draws its last frame at 1920x1080 into OUT.png;\n"
           "  --server URL is the online game's server (ws://HOST:PORT/play); the window's default is\n"
           "  ws://127.0.0.1:8080/play, and a script reaches none unless given one\n"
           "  --screen WxH runs the script on a screen of that many pixels (844x390: a phone)\n"
           "  and draws the screenshot at that size;\n"
           "  --host picks the app's host (the window's is demo, the script's is script);\n"
           "  the window draws fresh chance at every launch, or replays --seed S exactly;\n"
           "  the app opens on the menu; --scene NAME (a developer's shortcut, like the\n"
           "  script's `start NAME`) goes straight to that scene and skips the boot step\n"
           "  --soak plays N sessions of random input headless, checking the game after\n"
           "  every step, and writes the first failing session as a driver script\n"
           "script commands, one a line (# starts a comment; exit 0 when every expectation held,\n"
           "1 at the first that failed, 2 at a malformed line or an unknown command):\n";
    ff::PrintScriptCommands(out);
}

// Gives back the exit code for a bad command line, so that main can end with `return Usage();`
// right after naming the mistake.
int Usage() {
    PrintUsage(std::cerr);
    return 2;
}

// "844x390": a screen's width and height in pixels, each 1 to 8192.
bool ParseScreen(const std::string& text, glm::ivec2& out) {
    // The count of conversions does the checking: "844x390" fills w, x and h and finds nothing for
    // the last %c, so sscanf returns 3. "844x390p" fills `rest` too and returns 4, and "844x"
    // stops at 2; both are refused. `out` is written only on success, so a refused text leaves the
    // earlier size in place.
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x') return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

// A whole number from 0 up, with nothing after it: for "12x" strtoll stops at the x, `end` falls
// short of the text's end and the answer is false, as it is for "" and "-3". `out` is written even
// then, so a caller must not use it after false.
bool ParseCount(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end == text.c_str() + text.size() && out >= 0;
}

} // namespace

// Works in a fixed order: the arguments, then a soak, which returns before any store is opened,
// then the store, then either the window or the script. The store is declared ahead of the engine
// and the driver that use it, so it is destroyed after them.
int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and the store plays on in memory) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string script;
    std::string prefsPath;
    std::string screenshot;
    std::string scene;
    std::string hostKind;
    // The window plays online through the server that scripts/server starts on this machine.
    std::string server = "ws://127.0.0.1:8080/play";
    // `server` is never empty by default, so this flag alone tells a script run that an address
    // was really given.
    bool haveServer = false;
    long long frames = 0;
    bool haveScript = false;
    // -1 stands for no --soak. ParseCount accepts nothing below 0, so even `--soak 0` counts as
    // asking for one.
    long long soakSessions = -1;
    ff::SoakOptions soak;
    // Stays empty without --seed, which is how SeedAtLaunch can tell a fresh launch from a replay,
    // even one of seed 0.
    std::optional<std::uint32_t> windowSeed;
    glm::ivec2 screen{1920, 1080};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option with a value asks for a following argument; given last without one, it
        // falls through to the final branch and ends as an unknown argument. An option given twice
        // keeps its last value.
        if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
            haveScript = true;
        } else if (arg == "--server" && i + 1 < argc) {
            server = argv[++i];
            haveServer = true;
        } else if (arg == "--prefs" && i + 1 < argc) {
            prefsPath = argv[++i];
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (arg == "--host" && i + 1 < argc) {
            hostKind = argv[++i];
            if (hostKind != "none" && hostKind != "demo" && hostKind != "script") {
                std::cerr << "facefold: --host is none, demo or script, not " << hostKind << '\n';
                return Usage();
            }
        } else if (arg == "--screen" && i + 1 < argc) {
            // The index moves on inside the call, so the message below names the value that was
            // refused, not the option.
            if (!ParseScreen(argv[++i], screen)) {
                std::cerr << "facefold: --screen needs WIDTHxHEIGHT in pixels, not " << argv[i] << '\n';
                return Usage();
            }
        } else if (arg == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            if (!ParseCount(argv[++i], frames)) {
                std::cerr << "facefold: --frames needs a whole number, not " << argv[i] << '\n';
                return Usage();
            }
        } else if (arg == "--soak" && i + 1 < argc) {
            if (!ParseCount(argv[++i], soakSessions)) {
                std::cerr << "facefold: --soak needs a whole number of sessions, not " << argv[i] << '\n';
                return Usage();
            }
        } else if (arg == "--seed" && i + 1 < argc) {
            long long seed = 0;
            if (!ParseCount(argv[++i], seed)) {
                std::cerr << "facefold: --seed needs a whole number, not " << argv[i] << '\n';
                return Usage();
            }
            // One number serves both modes, but the window keeps just its low 32 bits: 4294967297
            // (2^32 + 1) replays the same window game as 1, while the soak takes it whole.
            soak.seed = static_cast<std::uint64_t>(seed);
            windowSeed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--soak-script" && i + 1 < argc) {
            soak.failureScript = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cerr);
            return 0;
        } else {
            std::cerr << "facefold: unknown argument " << arg << '\n';
            return Usage();
        }
    }
    // A soak wins over the other modes: a --script or --prefs on the same line is parsed but not
    // used.
    if (soakSessions >= 0) {
        soak.sessions = soakSessions;
        return ff::SoakMain(soak, std::cout);
    }
    if (!screenshot.empty() && !haveScript) {
        std::cerr << "facefold: --screenshot needs --script FILE\n";
        return Usage();
    }
#ifndef FACEFOLD_HAS_DESKTOP
    // TakeScreenshot is compiled in only with the desktop part, so here a screenshot is refused up
    // front, before the script runs.
    if (!haveScript || !screenshot.empty()) {
        std::cerr << "facefold: this build has no window; run headless with "
                     "`facefold --script FILE` (see tests/driver/ for examples)\n";
        return 2;
    }
#endif

    // A store that cannot save still plays: the game goes on in memory and
    // tells the player once, through the engine's log (standard error).
    std::unique_ptr<ff::PreferenceStore> store;
    // A second view of the store, which `store` owns; it stays null when the store is the one in
    // memory.
    ff::FilePreferenceStore* fileStore = nullptr;
    // A script without --prefs starts from an empty store and leaves the player's own saved file
    // alone.
    if (prefsPath.empty() && haveScript) {
        store = std::make_unique<ff::MemoryPreferenceStore>();
    } else {
        // Only a path given by hand can be a mistake worth stopping for.
        if (const std::string why = ff::SqlitePreferenceStore::WhyNotAFile(prefsPath); !prefsPath.empty() && !why.empty()) {
            std::cerr << "facefold: --prefs " << prefsPath << ' ' << why << "; give the path of a preference file\n";
            return 2;
        }
        auto opened = std::make_unique<ff::FilePreferenceStore>(prefsPath.empty() ? ff::SqlitePreferenceStore::DefaultPath() : std::filesystem::path(prefsPath));
        // Taken before the move below, which leaves `opened` empty.
        fileStore = opened.get();
        store = std::move(opened);
    }
    // The sink holds the engine by reference, so the store must raise no notice once that engine
    // is gone.
    const auto tellPlayer = [fileStore](ff::Engine& engine) {
        if (fileStore) fileStore->SetNoticeSink([&engine](const std::string& line) { engine.log().Write("facefold: " + line); });
    };

#ifdef FACEFOLD_HAS_DESKTOP
    if (!haveScript) {
        ff::Engine engine;
        SetPrefs(engine, store.get());
        // `fileStore` is set whenever this branch runs: the memory store is chosen only for a
        // script.
        const auto services = ff::UseLocalGameServices(engine, *fileStore);
        ff::ConfigureHeadless(engine);
        ff::SeedAtLaunch(engine, windowSeed);
        const auto host = ff::MakeHost(hostKind.empty() ? "demo" : hostKind, engine);
        SetHostActivity(engine, host.get());
        if (!scene.empty() && !engine.HasScene(scene)) {
            std::cerr << "facefold: no scene named " << scene << '\n';
            return 2;
        }
        engine.log().SetSink([](const std::string& line) { std::cerr << line << '\n'; });
        tellPlayer(engine);
        // The sounds are synthesized as the game starts: none ships as a file.
        ff::MadeClips sounds{ff::sound_synth::ClipNames(), [](const std::string& name) {
                                 ff::sound_synth::Pcm pcm = ff::sound_synth::Synthesize(name);
                                 return ff::PcmClip{pcm.sampleRate, 1, std::move(pcm.samples)};
                             }};
        ff::OnlineSession::Of(engine).SetServer(server);
        const int code = ff::desktop::PlayInWindow(
            engine, {[&scene](ff::Engine& e) { ff::BootGame(e, scene); }, frames, std::move(sounds)});
        SetHostActivity(engine, nullptr); // the host goes before the engine
        return code;
    }
#endif

    ff::ScriptDriver driver(*store, std::cout, std::cerr, fileStore);
    driver.engine().screenSize = glm::vec2(screen);
    tellPlayer(driver.engine());
    if (haveServer) {
        // A headless run reaches a server only when told which.
        ff::net::SetTransportFactory(driver.engine(), ff::desktop::BeastTransportFactory());
        ff::OnlineSession::Of(driver.engine()).SetServer(server);
    }
    // "script" is what the driver already uses, so only "none" and "demo" replace its host.
    if (!hostKind.empty() && hostKind != "script") driver.UseHost(ff::MakeHost(hostKind, driver.engine()));
    // The script's result is kept while the screenshot is drawn, even after a failed expectation:
    // a drawn picture leaves this code as it is, and one that cannot be drawn turns it into 2.
    const int code = driver.RunFile(script);
#ifdef FACEFOLD_HAS_DESKTOP
    if (!screenshot.empty()) {
        std::string error;
        if (!ff::desktop::TakeScreenshot(driver.engine(), screenshot, error, screen)) {
            std::cerr << "facefold: no screenshot: " << error << '\n';
            return 2;
        }
    }
#endif
    return code;
}
