// libFuzzer target for the messages the app's host sends the game: they go
// through the engine's bridge to the receivers of a running scene (the menu
// or the match), with frames between them. Any object, method and value may
// arrive at any time; the game must neither crash nor hang.
//
// Input: the first byte picks the scene (even: "menu", odd: "room1"), then
// one line each:
//   OBJECT<TAB>METHOD[<TAB>VALUE]   a message, queued for the next frame; an
//                                   OBJECT of "#N" names the scene's N-th object
//                                   (in tree order, modulo their number)
//   !SCENE                          loads the named scene at the end of a frame
//   anything else                   runs as many frames as the line has bytes
// Frames are capped at kMaxFrames per input; whatever is still queued at the
// end is delivered by one last frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App.hpp"
#include "platform/host/HostActivity.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/Object.hpp"
#include "platform/store/MemoryLeaderboardStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "presentation/TouchCamera.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace {

void Names(const ff::Object& o, std::vector<std::string>& out) {
    out.push_back(o.name());
    for (const auto& child : o.children()) Names(*child, out);
}

// "#N": the name of the N-th object of the running scene; anything else as it is.
std::string Target(ff::Engine& engine, std::string_view object) {
    if (object.size() < 2 || object.front() != '#' || object.find_first_not_of("0123456789", 1) != std::string_view::npos)
        return std::string(object);
    std::vector<std::string> names;
    for (const ff::Object* root : engine.Roots()) Names(*root, names);
    if (names.empty()) return std::string(object);
    std::size_t n = 0;
    for (const char c : object.substr(1)) n = (n * 10 + static_cast<std::size_t>(c - '0')) % 1'000'003;
    return names[n % names.size()];
}

constexpr double kFrame = 1.0 / 60.0;
// 15 s of game time per input.
constexpr long long kMaxFrames = 900;

struct Game {
    ff::MemoryPreferenceStore prefs;
    ff::MemoryLeaderboardStore boards;
    // Before the engine, which borrows it.
    ff::ScriptHost host;
    ff::Engine engine;
    std::unique_ptr<ff::LocalGameServices> services;
    long long frames = 0;

    Game() {
        SetPrefs(engine, &prefs);
        SetHostActivity(engine, &host);
        services = ff::UseLocalGameServices(engine, boards);
        ff::ConfigureHeadless(engine);
    }
    ~Game() { SetHostActivity(engine, nullptr); }

    void Frames(long long count) {
        for (count = std::min(count, kMaxFrames - frames); count > 0; --count, ++frames) engine.Tick(kFrame);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ff::TouchCamera::ReiniciarBloqueo();
    Game game;
    ff::BootGame(game.engine, data[0] % 2 == 0 ? "menu" : "room1");
    game.Frames(1);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos) {
            const std::string_view tail = line.substr(tab + 1);
            const std::size_t second = tail.find('\t');
            ff::HostMessage message{Target(game.engine, line.substr(0, tab)), std::string(tail.substr(0, second)), {}};
            if (second != std::string_view::npos) message.value = std::string(tail.substr(second + 1));
            HostOf(game.engine).Send(std::move(message));
        } else if (!line.empty() && line.front() == '!') {
            const std::string scene(line.substr(1));
            if (game.engine.HasScene(scene)) {
                game.engine.LoadScene(scene);
                game.Frames(1);
            }
        } else {
            game.Frames(static_cast<long long>(line.size()) + 1);
        }
    }
    // The last messages reach their receivers; this frame is not counted against the cap.
    game.engine.Tick(kFrame);
    return 0;
}
