#include "content/MenuScene.hpp"

#include "content/SceneKit.hpp"
#include "menu/menuControl.hpp"
#include "menu/options.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void BuildMenuScene(Engine& e) {
    using namespace scene_kit;
    Object* cam = Node(e, nullptr, "MainCamera", {0.0f, 4.0f, -10.0f}, {20.0f, 0.0f, 0.0f});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    Object* sfx = e.CreateObject("audioSourceSfx");
    sfx->SetTag("audioSourceSfx");
    sfx->AddComponent<AudioSource>();
    sfx->AddComponent<options>();

    Object* canvas = MakeCanvas(e, "Canvas");
    Object* menu = Panel(e, canvas, "menuControl", {0.12f, 0.16f, 0.3f, 1.0f});
    auto* control = menu->AddComponent<menuControl>();
    Object* title = Box(e, menu, "title", {360.0f, 120.0f}, {1200.0f, 200.0f});
    Text(e, title, "text", "facefold", 150.0f, {0.98f, 0.85f, 0.35f, 1.0f})->bold = true;
    MakeButton(e, menu, "SetGamePlayers_1", "1 Player", {560.0f, 420.0f}, {380.0f, 130.0f},
               Listener(*control, &menuControl::SetGamePlayers, 1));
    MakeButton(e, menu, "SetGamePlayers_2", "2 Players", {980.0f, 420.0f}, {380.0f, 130.0f},
               Listener(*control, &menuControl::SetGamePlayers, 2));
    MakeButton(e, menu, "initGame", "Start", {710.0f, 640.0f}, {500.0f, 160.0f}, Listener(*control, &menuControl::initGame),
           {0.35f, 0.8f, 0.4f, 1.0f});
}

} // namespace ff
