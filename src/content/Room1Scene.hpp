#pragma once

namespace ff {
class Engine;

/// Builds the match scene "room1": the table with the three board designs
/// (a pair of boards each, facing each other), the coin, the camera and its
/// spots, the match controller, the match screen and the sound sources.
void BuildRoom1Scene(Engine& engine);

} // namespace ff
