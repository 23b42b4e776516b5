#include "presentation/SetBeginScene.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

void SetBeginScene::Initialize(Engine& engine) {
    // Whatever scene the app was built or started to open on, the player
    // meets the menu first; the menu itself is not loaded a second time.
    if (engine.activeSceneName() != kMenuScene) engine.LoadScene(kMenuScene);
}

} // namespace ff
