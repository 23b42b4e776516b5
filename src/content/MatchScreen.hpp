#pragma once

namespace ff {

class ControlInterfaz;
class Engine;
class options;

/// Builds the 2D panels of the match under the object of `screen` (the one
/// tagged "UIController", stretched over the canvas) and fills every
/// reference of `screen` with them: the header, the game panel and its turn
/// controls, the question panels, the answer, both card grids, the log, the
/// coin choice, the clue offer, options and exit, the hand-over and the end
/// of the match. Every control is bound to the screen's operation it
/// serves; the music and sound switches go through `settings` first. Only
/// the header is shown at start.
void BuildMatchScreen(Engine& e, ControlInterfaz& screen, options& settings);

} // namespace ff
