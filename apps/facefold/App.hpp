#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/HostActivity.hpp"
#include "platform/services/LocalGameServices.hpp"

namespace ff {

class Engine;
class LeaderboardStore;

/// Points the engine at the shipped assets and registers the game's scenes.
void ConfigureHeadless(Engine& engine);
/// Makes local leaderboards kept in `store`, with the local player signed in,
/// the engine's game services for as long as the returned object lives.
std::unique_ptr<LocalGameServices> UseLocalGameServices(Engine& engine, LeaderboardStore& store);
/// The host named `kind`: "none" (quiet), "demo" (the local stand-in, with
/// the settings of the engine's "host.xml") or "script" (the driver's);
/// nullptr for any other name. Configure the engine's resources first.
std::unique_ptr<HostActivity> MakeHost(const std::string& kind, Engine& engine);
/// The scene the app's build opens on, before the boot step runs.
inline constexpr const char* kFirstScene = "menu";
/// Starts the game. With `scene` empty, as the app starts: loads the build's
/// first scene (kFirstScene), then runs the boot step (SetBeginScene) once.
/// A named scene (the developer's `--scene NAME`, the driver's `start NAME`)
/// is loaded straight away and skips the boot step, so that it stays there.
void BootGame(Engine& engine, const std::string& scene);
/// Seeds the engine's random numbers for a launch of the window or the page:
/// with `seed` (the player's `--seed`) exactly as the driver's `seed` does,
/// else from the operating system's entropy, so that no two launches replay
/// the same draws. Returns the seed used.
std::uint32_t SeedAtLaunch(Engine& engine, std::optional<std::uint32_t> seed);

} // namespace ff
