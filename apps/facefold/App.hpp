#pragma once
#include <memory>
#include <string>

#include "platform/services/LocalGameServices.hpp"

namespace ff {

class Engine;
class LeaderboardStore;

/// Points the engine at the shipped assets and registers the game's scenes.
void ConfigureHeadless(Engine& engine);
/// Makes local leaderboards kept in `store`, with the local player signed in,
/// the engine's game services for as long as the returned object lives.
std::unique_ptr<LocalGameServices> UseLocalGameServices(Engine& engine, LeaderboardStore& store);
/// Starts the game: the named scene, or the boot scene (the menu) when empty.
void BootGame(Engine& engine, const std::string& scene);

} // namespace ff
