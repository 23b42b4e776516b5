#pragma once

namespace ff {

class Engine;

/// Registers the game's scenes ("menu", "room1") with the engine.
void RegisterGameScenes(Engine& engine);

} // namespace ff
