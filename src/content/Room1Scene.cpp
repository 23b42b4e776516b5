#include "content/Room1Scene.hpp"

#include <cstdint>
#include <string>

#include "rules/Characters.hpp"
#include "content/MatchScreen.hpp"
#include "content/SceneKit.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "menu/SaveNotice.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "presentation/TouchCamera.hpp"
#include "presentation/fichaAtributos.hpp"
#include "presentation/fichaMover.hpp"
#include "rules/Board.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {
using namespace scene_kit;

// The soft sound of a card laid flat: once a frame, however many cards land
// together (a whole answer's worth folds at once).
void PlayFoldOnce(Engine& e) {
    static const AudioClip kFold{"fold"};
    static const Engine* lastEngine = nullptr;
    static std::int64_t lastFrame = -1;
    const std::int64_t frame = e.time().frameCount;
    if (&e == lastEngine && frame == lastFrame) return;
    lastEngine = &e;
    lastFrame = frame;
    options::PlayClip(&kFold);
}

// The table: its top is the plane y = 0. Player 1 sits on the -z side and
// player 2 on the +z side; each board stands on its owner's half, cards
// facing the owner.
constexpr float kBoardZ = 3.5f; // leaves the coin a clear strip of table between the boards
constexpr int kColumns = 6;

struct Design {
    const char* name;
    Color base;    // the board's plate
    Color accent;  // trim that takes no player colour
    float cardTilt; // degrees the cards lean back
};

constexpr Design kDesigns[3] = {
    {"Classic", {0.55f, 0.36f, 0.2f, 1.0f}, {0.85f, 0.8f, 0.7f, 1.0f}, 12.0f},
    {"Arcade", {0.16f, 0.17f, 0.22f, 1.0f}, {0.95f, 0.85f, 0.3f, 1.0f}, 8.0f},
    {"Garden", {0.36f, 0.55f, 0.3f, 1.0f}, {0.95f, 0.95f, 0.9f, 1.0f}, 16.0f},
};

// The cards stand in rows across the board, in world units from the board's
// centre (a card is 1 wide and 1.2 tall), the front row nearest the owner.
constexpr float kCardPitch = 1.15f;      // between the centres of neighbouring cards in a row
constexpr float kFrontRowHeight = 0.62f; // of a card's centre over the cards' holder
constexpr float kRowRise = 0.3f;         // each row further back stands this much higher
constexpr float kFrontRowZ = -1.4f;
constexpr float kRowDepth = 0.95f;       // between rows, away from the owner

Object* BuildBoard(Engine& e, int design, int side) {
    const Design& d = kDesigns[design];
    const float z = side == 1 ? -kBoardZ : kBoardZ;
    const float yaw = side == 1 ? 0.0f : 180.0f;
    Object* board = Node(e, nullptr, "P" + std::to_string(side) + "Board" + std::to_string(design), {0.0f, 0.0f, z},
                         {0.0f, yaw, 0.0f});
    Shape(e, board, "plate", MeshKind::Box, d.base, {0.0f, 0.08f, 0.0f}, {7.4f, 0.16f, 4.4f});
    Object* frame = Shape(e, board, "frame", MeshKind::Box, Color{}, {0.0f, 0.1f, -2.25f}, {7.6f, 0.22f, 0.16f});
    frame->SetTag(side == 1 ? "player1Colorify" : "player2Colorify");
    Shape(e, board, "trim", MeshKind::Box, d.accent, {0.0f, 0.1f, 2.25f}, {7.6f, 0.22f, 0.16f});

    Resources& res = e.resources();
    Object* fichas = Node(e, board, "fichas", {0.0f, 0.16f, 0.0f});
    for (int n = 1; n <= kCardCount; ++n) {
        const int col = (n - 1) % kColumns;
        const int row = (n - 1) / kColumns;
        // Rows further from the owner stand a little higher, so every face shows.
        const glm::vec3 at{(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kCardPitch,
                           kFrontRowHeight + static_cast<float>(row) * kRowRise,
                           kFrontRowZ + static_cast<float>(row) * kRowDepth};
        Object* card = Shape(e, fichas, "ficha" + std::to_string(n), MeshKind::Quad, Color{}, at, {1.0f, 1.2f, 1.0f},
                             {d.cardTilt, 0.0f, 0.0f});
        card->GetComponent<Renderer>()->material.mainTexture =
            res.LoadTexture(std::string("chars/") + PictureFolder(design) + "/Materials/" + std::to_string(n));
        const CharacterDef& c = kCharacters[static_cast<std::size_t>(n - 1)];
        auto* a = card->AddComponent<fichaAtributos>();
        a->nombre = c.nombre;
        a->peloColor = c.peloColor;
        a->peloLongitud = c.peloLongitud;
        a->colorOjos = c.colorOjos;
        a->colorPiel = c.colorPiel;
        a->tieneGafas = c.gafas;
        a->tienePendientes = c.pendientes;
        a->tieneBarba = c.barba;
        a->tieneBigote = c.bigote;
        a->tieneSombrero = c.sombrero;
        a->tieneAccesorioPelo = c.accesorioPelo;
        // A fold tips the card back until it lies flat: 90 degrees less its
        // lean, which the angle read from the standing card leaves out. Each
        // stop lies half a step past its angle, clear of the float noise.
        auto* mover = card->AddComponent<fichaMover>();
        mover->isPlayer1 = side == 1;
        mover->posOculta = 270.0f + d.cardTilt + 0.5f * mover->stepQty;
        mover->posVisible = 0.5f * mover->stepQty;
        mover->onFolded = [&e] { PlayFoldOnce(e); };
    }
    // The holder of the owner's own secret card, beside the board and turned to its owner.
    Object* own = Shape(e, board, "fichaPropia", MeshKind::Quad, Color{}, {4.45f, 0.72f, -1.5f}, {1.0f, 1.2f, 1.0f},
                        {15.0f, 20.0f, 0.0f});
    own->GetComponent<Renderer>()->material.mainTexture = res.LoadTexture("chars/ask");
    return board;
}
} // namespace

void BuildRoom1Scene(Engine& e) {
    // Camera: starts back from the table and travels along +z to it.
    Object* cam = Node(e, nullptr, "MainCamera", {0.0f, 6.5f, -15.0f});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 55.0f;
    // The fingers move the camera around a player's spot (9.7 from the
    // table's centre, 6 up): steps five times those of a table a fifth our size.
    auto* touch = cam->AddComponent<TouchCamera>();
    touch->limitLeft = -2.0f;
    touch->limitRight = 2.0f;
    touch->limitBottom = 4.0f;
    touch->limitTop = 8.0f;
    touch->limitFront = 7.0f;
    touch->limitBack = 12.5f;
    touch->CamSpeed = 0.005f;
    touch->zoomSpeed = 0.05f;

    Shape(e, nullptr, "floor", MeshKind::Box, {0.3f, 0.25f, 0.22f, 1.0f}, {0.0f, -3.2f, 0.0f}, {40.0f, 0.2f, 40.0f});
    Object* table = Node(e, nullptr, "table", {0.0f, 0.0f, 0.0f});
    Shape(e, table, "top", MeshKind::Box, {0.42f, 0.27f, 0.16f, 1.0f}, {0.0f, -0.25f, 0.0f}, {11.0f, 0.5f, 12.5f});
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 5.0f : -5.0f;
        const float z = i / 2 ? 5.6f : -5.6f;
        Shape(e, table, "leg" + std::to_string(i + 1), MeshKind::Box, {0.36f, 0.23f, 0.14f, 1.0f}, {x, -1.85f, z},
              {0.5f, 2.7f, 0.5f});
    }

    Object* spot1 = Node(e, nullptr, "spot1", {0.0f, 6.0f, -9.7f});
    spot1->SetTag("spot1");
    Node(e, nullptr, "lookAt1", {0.0f, 0.0f, -2.5f});
    Object* spot2 = Node(e, nullptr, "spot2", {0.0f, 6.0f, 9.7f});
    spot2->SetTag("spot2");
    Node(e, nullptr, "lookAt2", {0.0f, 0.0f, 2.5f});

    // The coin waits hidden a hand's height over the middle of the table, so
    // that its spin is free of the table when it is tossed; it comes to rest
    // at its half thickness.
    Object* coin = Shape(e, nullptr, "coin", MeshKind::Cylinder, {0.93f, 0.76f, 0.25f, 1.0f}, {0.0f, 0.5f, 0.0f},
                         {0.7f, 0.06f, 0.7f});
    coin->SetTag("coin");
    // Two faces that tell the sides apart at a glance: gold "cara" on top,
    // silver "cruz" underneath (it shows when the coin lands turned over).
    Shape(e, coin, "cara", MeshKind::Cylinder, {1.0f, 0.84f, 0.32f, 1.0f}, {0.0f, 0.35f, 0.0f}, {0.78f, 0.35f, 0.78f});
    Shape(e, coin, "cruz", MeshKind::Cylinder, {0.78f, 0.8f, 0.86f, 1.0f}, {0.0f, -0.35f, 0.0f}, {0.78f, 0.35f, 0.78f});
    auto* body = coin->AddComponent<Rigidbody>();
    body->useGravity = false; // until the toss
    body->mass = 1.0f;
    body->radius = 0.35f;
    body->halfThickness = 0.03f;
    body->groundHeight = 0.0f;
    // Air and a soft felt top take the spin out quickly, so the coin lies
    // still well before the toss is read 1.5 s later.
    body->angularDrag = 1.0f;
    body->restitution = 0.2f;
    body->friction = 0.5f;
    body->contactAngularDamping = 10.0f;

    Object* gc = e.CreateObject("GameController");
    gc->SetTag("GameController");
    auto* match = gc->AddComponent<ControlPartida>();
    match->GoToTable_Stop = -9.9f;
    // The crossing from one player's spot to the other (19.4 units) in 2 s.
    match->GoToSpot_Speed = 9.7f;
    for (int design = 0; design < 3; ++design) {
        match->allP1Boards.push_back(BuildBoard(e, design, 1));
        match->allP2Boards.push_back(BuildBoard(e, design, 2));
    }

    Object* sfx = e.CreateObject("audioSourceSfx");
    sfx->SetTag("audioSourceSfx");
    sfx->AddComponent<AudioSource>();
    auto* settings = sfx->AddComponent<options>();
    Object* music = e.CreateObject("music");
    music->SetTag("music");
    auto* musicSource = music->AddComponent<AudioSource>();
    static const AudioClip kMusic{"music"};
    musicSource->clip = &kMusic;
    musicSource->loop = true;
    musicSource->playOnAwake = true;

    Object* canvas = MakeCanvas(e, "Canvas");
    Object* ui = Box(e, canvas, "UIController", layout::Fill());
    ui->SetTag("UIController");
    auto* screen = ui->AddComponent<ControlInterfaz>();
    static const AudioClip kClick{"click"}, kCoin{"coin"}, kCorrect{"correct"}, kIncorrect{"incorrect"}, kLose{"lose"},
        kWin{"win"}, kTouchCard{"touchCard"};
    screen->SoundClick = &kClick;
    screen->SoundCoin = &kCoin;
    screen->SoundCorrect = &kCorrect;
    screen->SoundIncorrect = &kIncorrect;
    screen->SoundLose = &kLose;
    screen->SoundWin = &kWin;
    screen->SoundTouchCard = &kTouchCard;
    SoundEveryClick(e);
    BuildMatchScreen(e, *screen, *settings);
    SaveNotice::AddTo(e);
}

} // namespace ff
