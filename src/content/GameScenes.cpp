#include "content/GameScenes.hpp"

#include "content/MenuScene.hpp"
#include "content/Room1Scene.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {

void RegisterGameScenes() {
    Engine::RegisterScene("menu", BuildMenuScene);
    Engine::RegisterScene("room1", BuildRoom1Scene);
}

} // namespace ff
