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

namespace {
/// Space between the two player-count buttons, canvas units.
constexpr float kPlayerChoiceGap = 40.0f;
} // namespace

void BuildMenuScene(Engine& e) {
    using namespace scene_kit;
    using namespace layout;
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
    // One column down the middle of the screen, each control at its distance
    // from the top of the reference canvas.
    Object* title = Box(e, menu, "title", Pin(Anchor::Top, {1200.0f, 200.0f}, {0.0f, 120.0f}));
    Text(e, title, "text", "facefold", 150.0f, {0.98f, 0.85f, 0.35f, 1.0f})->bold = true;
    const Track players = Row(2, kPlayerChoiceGap).In(Pin(Anchor::Top, {800.0f, 130.0f}, {0.0f, 420.0f}));
    const Region start = Pin(Anchor::Top, {500.0f, 160.0f}, {0.0f, 640.0f});
    MakeButton(e, menu, "SetGamePlayers_1", "1 Player", players.Cell(0), Listener(*control, &menuControl::SetGamePlayers, 1));
    MakeButton(e, menu, "SetGamePlayers_2", "2 Players", players.Cell(1), Listener(*control, &menuControl::SetGamePlayers, 2));
    MakeButton(e, menu, "initGame", "Start", start, Listener(*control, &menuControl::initGame),
               {.color = {0.35f, 0.8f, 0.4f, 1.0f}});
}

} // namespace ff
