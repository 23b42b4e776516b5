#pragma once

namespace ff {
class Engine;

/// Builds the menu scene "menu".
void BuildMenuScene(Engine& engine);

} // namespace ff
