#include "App.hpp"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "content/GameScenes.hpp"
#include "platform/host/DemoHost.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "presentation/SetBeginScene.hpp"
#include "progress/PrefKeys.hpp"
#include "platform/host/HostActivity.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

namespace {

// The share/facefold folder of an install (bin/facefold beside share/), or
// empty when the binary runs from its build tree.
std::filesystem::path InstalledShare() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path share = exe.parent_path().parent_path() / "share" / "facefold";
    return std::filesystem::is_directory(share / "generated", ec) ? share : std::filesystem::path{};
}

} // namespace

void ConfigureHeadless(Engine& engine) {
    RegisterGameScenes(engine);
    const std::filesystem::path share = InstalledShare();
    // A relocated build names its assets folder in FACEFOLD_ASSETS; an
    // installed one finds it beside its bin/.
    const char* assets = std::getenv("FACEFOLD_ASSETS");
    engine.resources().SetRoot(assets && *assets ? std::filesystem::path(assets)
                               : share.empty()  ? std::filesystem::path(FACEFOLD_ASSETS_DIR)
                                                : share / "assets");
    // Pictures made by the build (the character portraits) sit beside the binary's build tree.
    const char* generated = std::getenv("FACEFOLD_GENERATED_ASSETS");
    engine.resources().AddRoot(generated && *generated ? std::filesystem::path(generated)
                               : share.empty()        ? std::filesystem::path(FACEFOLD_GENERATED_ASSETS_DIR)
                                                      : share / "generated");
    engine.screenSize = {1920.0f, 1080.0f};
}

std::unique_ptr<LocalGameServices> UseLocalGameServices(Engine& engine, LeaderboardStore& store) {
    auto services = std::make_unique<LocalGameServices>(engine, store);
    SetGameServices(engine, services.get());
    return services;
}

std::unique_ptr<HostActivity> MakeHost(const std::string& kind, Engine& engine) {
    if (kind == "none") return std::make_unique<NoHostActivity>();
    if (kind == "demo") return std::make_unique<DemoHost>(DemoHostSettings::Load(engine.resources()));
    if (kind == "script") return std::make_unique<ScriptHost>();
    return nullptr;
}

void BootGame(Engine& engine, const std::string& scene) {
    if (scene.empty()) {
        engine.LoadScene(kFirstScene);
        SetBeginScene::Initialize(engine);
        return;
    }
    // A named scene is a developer's shortcut and skips the boot step. Going
    // straight to a scene skips the menu, which is what stores the player
    // count: a store that never saw one plays a one-player match.
    if (scene != "menu" && PrefsOf(engine).GetInt(pref_keys::kPlayers) < 1) PrefsOf(engine).SetInt(pref_keys::kPlayers, 1);
    engine.LoadScene(scene);
}

std::uint32_t SeedAtLaunch(Engine& engine, std::optional<std::uint32_t> seed) {
    const std::uint32_t used = seed ? *seed : std::random_device{}();
    engine.random().Seed(used);
    return used;
}

} // namespace ff
