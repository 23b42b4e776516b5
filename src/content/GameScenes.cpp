/*
 * Ties the scene names "menu" and "room1" to the functions that build them.
 */
#include "content/GameScenes.hpp"

#include "content/MenuScene.hpp"
#include "content/Room1Scene.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {

void RegisterGameScenes(Engine& engine) {
    engine.RegisterScene("menu", BuildMenuScene);
    engine.RegisterScene("room1", BuildRoom1Scene);
}

} // namespace ff
