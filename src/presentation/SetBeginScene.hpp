#pragma once

namespace ff {

class Engine;

/// The boot step: once, when the app starts and its first scene is active,
/// loads the menu unless the menu is already the active scene.
struct SetBeginScene {
    /// Call once after the first scene has loaded.
    static void Initialize(Engine& engine);
};

} // namespace ff
