#pragma once
#include <memory>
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
/// Starts the game: the named scene, or the boot scene (the menu) when empty.
void BootGame(Engine& engine, const std::string& scene);

} // namespace ff
