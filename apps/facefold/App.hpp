#pragma once
#include <string>

namespace ff {

class Engine;

/// Points the engine at the shipped assets and registers the game's scenes.
void ConfigureHeadless(Engine& engine);
/// Starts the game: the named scene, or the boot scene (the menu) when empty.
void BootGame(Engine& engine, const std::string& scene);

} // namespace ff
