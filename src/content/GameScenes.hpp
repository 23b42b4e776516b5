#pragma once

namespace ff {

/// Registers the game's scenes ("menu", "room1") with the engine runtime.
void RegisterGameScenes();

} // namespace ff
