#pragma once

namespace ff {

class Engine;

/// The boot step: once, when the app starts and its first scene is active,
/// loads the menu unless the menu is already the active scene.
struct SetBeginScene {
    /// The menu's stored scene name.
    static constexpr const char* kMenuScene = "menu";
    /// Call once after the first scene has loaded: loads "menu" (at the end of
    /// the frame, or at once between frames) unless the active scene is
    /// named "menu", in which case it loads nothing.
    static void Initialize(Engine& engine);
};

} // namespace ff
