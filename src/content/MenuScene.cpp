#include "content/MenuScene.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/ClearPackageData.hpp"
#include "ads/EmailManager.hpp"
#include "ads/MoreGameManager.hpp"
#include "ads/PolicyManager.hpp"
#include "content/SceneKit.hpp"
#include "localization/TextLocalize.hpp"
#include "menu/CoinText.hpp"
#include "menu/OnlinePanel.hpp"
#include "menu/SaveNotice.hpp"
#include "menu/giftsController.hpp"
#include "menu/menuControl.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/ChestOpening.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlight.hpp"
#include "presentation/Nudge.hpp"
#include "presentation/PanelFade.hpp"
#include "presentation/Unlocking.hpp"
#include "presentation/WheelSpin.hpp"
#include "presentation/rotateAllAxis.hpp"
#include "online_client/OnlineSession.hpp"
#include "progress/PrefKeys.hpp"
#include "progress/Wallet.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {
using namespace scene_kit;
using namespace layout;

// The menu's own colours, beside the palette of the scene kit.
constexpr Color kGlass{0.05f, 0.07f, 0.16f, 0.55f};
constexpr Color kDim{0.04f, 0.06f, 0.13f, 0.72f};
constexpr Color kSand{0.97f, 0.9f, 0.76f, 1.0f};
constexpr Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// Nothing in the menu is set smaller than
// kSmallText, so that it stays readable on a phone.
constexpr float kSmallText = 34.0f;

/// Side of the round icon controls of the top bar and of the windows' close controls.
constexpr float kIconControl = 110.0f;
/// Distance of the top bar from the screen's edges.
constexpr float kEdge = 28.0f;

/// The language flags, in the panel's reading order, with each language's own name.
struct LanguageFlag {
    const char* code;
    const char* picture;
    const char* endonym;
};
constexpr LanguageFlag kFlags[] = {
    {"EN", "ui/flag_en", "English"},  {"ES", "ui/flag_es", "Español"},    {"FR", "ui/flag_fr", "Français"},
    {"DE", "ui/flag_de", "Deutsch"},  {"IT", "ui/flag_it", "Italiano"},   {"PT", "ui/flag_pt", "Português"},
    {"NL", "ui/flag_nl", "Nederlands"}, {"PL", "ui/flag_pl", "Polski"}, {"ZH", "ui/flag_zh", "中文"},
};

/// The roulette's sectors clockwise from the top, by sector number: the
/// share of a draw of 1..100 that lights each (inclusive ranges that cover
/// 1..100 once) and the picture of its prize.
struct Sector {
    int from;
    int to;
    const char* prize;
};
constexpr Sector kSectors[] = {
    {1, 20, "ui/coins"},   {21, 40, "ui/coins"},   {41, 45, "ui/chest_open"}, {46, 50, "ui/coins"},
    {51, 58, "ui/palette"}, {59, 66, "ui/palette"}, {67, 83, "ui/coins"},      {84, 100, "ui/coins"},
};
/// Marks of finished matches towards a spin.
constexpr int kGamesForRoulette = 5;

Label* CaptionOf(Object* button) { return button->FindChild("label")->GetComponent<Label>(); }

/// A label that shows the catalogue's text of `source` in the current
/// language, looked up when the scene starts; it reads `source` until then.
Label* Localized(Engine& e, Object* parent, const std::string& name, const Region& where, const std::string& source,
                 float fontSize, Color color) {
    Label* label = TextAt(e, parent, name, where, source, fontSize, color);
    label->gameObject()->AddComponent<TextLocalize>()->localizeKey = source;
    return label;
}

/// Gives the caption of `button` the catalogue's text of `source`.
Label* LocalizeCaption(Object* button, const std::string& source) {
    Label* label = CaptionOf(button);
    label->text = source;
    label->gameObject()->AddComponent<TextLocalize>()->localizeKey = source;
    return label;
}

/// A full-screen panel that dims what lies behind it and takes every tap.
Object* Overlay(Engine& e, Object* parent, const std::string& name, Color color = kDim) {
    // Each panel fades in, its window growing, whenever it is shown.
    Object* panel = Panel(e, parent, name, color);
    panel->AddComponent<CanvasGroup>();
    // Only the fade: a menu window's content sits beside its card, not in it.
    panel->AddComponent<PanelFade>()->startScale = 1.0f;
    return panel;
}

/// A rounded card drawn at `where`; taps on it go nowhere.
Object* Card(Engine& e, Object* parent, const std::string& name, const Region& where, Color color = kCream,
             float radius = kWindowRadius) {
    Object* o = Box(e, parent, name, where);
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    return o;
}

/// A plain decoration: a rounded coloured rectangle that lets taps through.
Object* Plate(Engine& e, Object* parent, const std::string& name, const Region& where, Color color, float radius) {
    Object* o = Card(e, parent, name, where, color, radius);
    o->GetComponent<Image>()->raycastTarget = false;
    return o;
}

/// A window's title along its top edge, inside `window` (a region of the title's parent).
Label* WindowTitle(Engine& e, Object* parent, const Region& window, const std::string& source) {
    return Bold(Localized(e, parent, "title", Band(Side::Top, 100.0f, {160.0f, 30.0f, 160.0f, 0.0f}).Within(window),
                          source, kTitleText, kNavy));
}

/// The red close control at the top-right corner of `window`.
Object* CloseControl(Engine& e, Object* parent, const Region& window, std::function<void()> onClick) {
    return MakeIconButton(e, parent, "close", "clues/no",
                          Pin(Anchor::TopRight, {kIconControl, kIconControl}, {26.0f, 26.0f}).Within(window),
                          std::move(onClick), {.color = kRed});
}

/// A button with a picture at its left and its caption beside it.
Object* IconTextButton(Engine& e, Object* parent, const std::string& name, const std::string& icon,
                       const std::string& caption, const Region& where, std::function<void()> onClick, float fontSize,
                       Color color) {
    Object* o = MakeButton(e, parent, name, caption, where, std::move(onClick), {.color = color});
    const float height =
        ui_layout::CanvasRect(*o, {ui_layout::kReferenceWidth, ui_layout::kReferenceHeight}).size().y;
    const float side = std::min(height * 0.74f, 200.0f);
    Picture(e, o, "icon", icon, Pin(Anchor::Left, {side, side}, {18.0f, 0.0f}));
    Apply(*o->FindChild("label")->GetComponent<RectTransform>(), Fill({side + 30.0f, 8.0f, 18.0f, 14.0f}));
    CaptionOf(o)->fontSize = fontSize;
    return o;
}

/// A control that is only its picture (the chest, a star): the picture is a
/// child "icon" over a clear face, so it takes the button's greyed look.
Object* PictureButton(Engine& e, Object* parent, const std::string& name, const std::string& picture,
                      const Region& where, std::function<void()> onClick) {
    Object* o = Box(e, parent, name, where);
    o->AddComponent<Image>()->color = kClear;
    o->AddComponent<Button>()->AddListener(std::move(onClick));
    Picture(e, o, "icon", picture, Fill());
    return o;
}

/// A price: the coin and the amount, on a yellow control.
Object* PriceButton(Engine& e, Object* parent, const std::string& name, int price, const Region& where,
                    std::function<void()> onClick) {
    Object* o = IconTextButton(e, parent, name, "ui/coin", std::to_string(price), where, std::move(onClick), kBodyText,
                               kYellow);
    Bold(CaptionOf(o));
    o->AddComponent<Nudge>(); // shakes "no" when the balance is short
    return o;
}

// --- main screen ------------------------------------------------------------------

void BuildTopBar(Engine& e, Object* menu, menuControl& m, options& settings) {
    // Left: the balance, the shop that sells coins, the gifts.
    Object* coins = Plate(e, menu, "coins", Pin(Anchor::TopLeft, {330.0f, kIconControl}, {kEdge, kEdge}), kGlass, 55.0f);
    Picture(e, coins, "coin", "ui/coin", Pin(Anchor::Left, {88.0f, 88.0f}, {12.0f, 0.0f}));
    m.userCoins = Aligned(Bold(TextAt(e, coins, "userCoins", Fill({114.0f, 0.0f, 24.0f, 0.0f}), "x0", 56.0f, kGold)),
                          TextAlign::Left);
    // Gains count up and purchases down, so the player sees the coins come and go.
    m.coinCounter = m.userCoins->gameObject()->AddComponent<CoinCounter>();
    MakeIconButton(e, menu, "ShowOrHideShop", "ui/shop",
                   Pin(Anchor::TopLeft, {kIconControl, kIconControl}, {kEdge + 346.0f, kEdge}),
                   Listener(m, &menuControl::ShowOrHideShop), {.color = kGreen});
    Object* gifts = MakeIconButton(e, menu, "ShowPanelGifts", "ui/gift",
                                   Pin(Anchor::TopLeft, {kIconControl, kIconControl}, {kEdge + 476.0f, kEdge}),
                                   Listener(m, &menuControl::ShowPanelGifts), {.color = kPurple});
    m.giftIcon = gifts;
    Object* alert = Hidden(Plate(e, gifts, "alert", Pin(Anchor::TopRight, {50.0f, 50.0f}, {-14.0f, -14.0f}), kRed, 25.0f));
    Bold(TextAt(e, alert, "mark", Fill(), "!", kSmallText, kWhite));

    // Right: the language, the two sound switches, leaving the game.
    const auto switchAt = [&](const char* name, const char* icon, void (options::*flip)(), float fromRight) {
        Object* button = MakeIconButton(e, menu, name, icon,
                                        Pin(Anchor::TopRight, {kIconControl, kIconControl}, {fromRight, kEdge}),
                                        Listener(settings, flip), {.color = kSilver});
        button->GetComponent<Button>()->AddListener(m, &menuControl::DrawControls);
        Hidden(Picture(e, button, "isOff", "ui/off", Pin(Anchor::Centre, {96.0f, 96.0f}))->gameObject());
        return button;
    };
    Object* exit = MakeIconButton(e, menu, "ShowConfirmExit", "ui/exit",
                                  Pin(Anchor::TopRight, {kIconControl, kIconControl}, {kEdge, kEdge}), {},
                                  {.color = kRed});
    m.buttonSfx = switchAt("buttonSfx", "ui/sound", &options::TurnOnOffSfx, kEdge + 126.0f);
    m.buttonMusic = switchAt("buttonMusic", "ui/music", &options::TurnOnOffMusic, kEdge + 252.0f);
    Object* language = IconTextButton(e, menu, "ShowLanguagePanel", "ui/globe", "Change language",
                                      Pin(Anchor::TopRight, {470.0f, kIconControl}, {kEdge + 388.0f, kEdge}),
                                      Listener(m, &menuControl::ShowLanguagePanel), 38.0f, kBlue);
    m.C_ChangeLanguage = Bold(CaptionOf(language));
    // The menu has no operation that opens the exit confirmation (the back
    // key toggles it), so the control shows the panel itself.
    exit->GetComponent<Button>()->AddListener([menu = Ref<menuControl>(&m)] {
        if (menuControl* c = menu.get()) {
            options::PlayClip(c->SoundClick);
            if (Object* panel = c->panelConfirmExit.get()) panel->SetActive(true);
        }
    });
}

void BuildTitleAndPlayers(Engine& e, Object* menu, menuControl& m) {
    Object* title = Box(e, menu, "title", Pin(Anchor::Top, {1100.0f, 230.0f}, {0.0f, 170.0f}));
    Picture(e, title, "logo", "ui/logo", Pin(Anchor::Left, {230.0f, 230.0f}));
    Aligned(Bold(TextAt(e, title, "text", Fill({250.0f, 0.0f, 0.0f, 0.0f}), "facefold", 150.0f, kGold)), TextAlign::Left);

    // The three big choices; each opens the configuration, where the match
    // starts (online, through the online panel).
    const Track players = Row(3, 80.0f).In(Pin(Anchor::Top, {1560.0f, 320.0f}, {0.0f, 500.0f}));
    const struct {
        const char* name;
        const char* icon;
        int count;
        Color color;
        Ref<Label> menuControl::*caption;
        const char* source;
    } choices[] = {{"SetGamePlayers_1", "ui/player1", 1, kBlue, &menuControl::C_OnePlayer, "1 player"},
                   {"SetGamePlayers_2", "ui/player2", 2, kGreen, &menuControl::C_TwoPlayer, "2 players"},
                   {"SetGamePlayers_3", "ui/globe", pref_keys::kOnlinePlayers, kPurple, &menuControl::C_Online, "Online"}};
    for (int k = 0; k < 3; ++k) {
        const auto& c = choices[k];
        Object* button = MakeButton(e, menu, c.name, c.source, players.Cell(k), Listener(m, &menuControl::SetGamePlayers, c.count),
                                    {.color = c.color, .cornerRadius = 48.0f});
        button->GetComponent<Button>()->AddListener(m, &menuControl::ShowPanelConfig);
        Picture(e, button, "icon", c.icon, Pin(Anchor::Top, {160.0f, 160.0f}, {0.0f, 30.0f}));
        Label* caption = Bold(CaptionOf(button));
        caption->fontSize = kTitleText;
        Apply(*caption->gameObject()->GetComponent<RectTransform>(), Band(Side::Bottom, 100.0f, {24.0f, 0.0f, 24.0f, 40.0f}));
        m.*c.caption = caption;
    }
}

/// The publisher's discreet row along the bottom: the support address at the
/// left, its three pages at the right.
Object* BuildPublisherRow(Engine& e, Object* menu) {
    Object* email = Aligned(Localized(e, menu, "email", Band(Side::Bottom, 64.0f, {kEdge + 10.0f, 0.0f, 1060.0f, 22.0f}),
                                      "Contact us", kSmallText, {0.8f, 0.84f, 0.95f, 1.0f}),
                            TextAlign::Left)
                        ->gameObject();
    email->AddComponent<EmailManager>();

    const Track row = Row(Weights{1.0f, 1.15f, 1.0f}, 18.0f).In(Pin(Anchor::BottomRight, {1000.0f, 70.0f}, {kEdge, 18.0f}));
    const ButtonStyle quiet{.color = {0.24f, 0.3f, 0.5f, 1.0f}, .cornerRadius = 35.0f};
    const auto link = [&](const char* name, const char* source, int cell) {
        Object* button = MakeButton(e, menu, name, source, row.Cell(cell), {}, quiet);
        Label* caption = LocalizeCaption(button, source);
        caption->fontSize = kSmallText;
        caption->color = kWhite;
        return button;
    };
    link("MoreGame", "More games", 0)->AddComponent<MoreGameManager>();
    link("Policy", "Privacy policy", 1)->AddComponent<PolicyManager>();
    return link("ClearData", "Clear data", 2);
}

/// Faint faces of the first board in two columns at the sides, well clear of
/// the player choices.
void BuildDecor(Engine& e, Object* menu) {
    const struct {
        const char* picture;
        Anchor anchor;
        glm::vec2 offset;
    } cards[] = {{"menu/boards/0/1", Anchor::TopLeft, {70.0f, 430.0f}},
                 {"menu/boards/0/3", Anchor::TopLeft, {70.0f, 630.0f}},
                 {"menu/boards/0/2", Anchor::TopRight, {70.0f, 430.0f}},
                 {"menu/boards/0/4", Anchor::TopRight, {70.0f, 630.0f}}};
    for (const auto& c : cards) {
        Object* frame = Plate(e, menu, "decor", Pin(c.anchor, {170.0f, 170.0f}, c.offset), {1.0f, 1.0f, 1.0f, 0.1f}, 30.0f);
        Image* face = Picture(e, frame, "face", c.picture, Fill(Insets::All(10.0f)));
        face->cornerRadius = 24.0f;
        face->color = {1.0f, 1.0f, 1.0f, 0.35f};
    }
}

// --- configuration ----------------------------------------------------------------

void BuildConfigPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelConfig"));
    m.panelConfig = panel;
    const Region window = Pin(Anchor::Centre, {1680.0f, 940.0f});
    Card(e, panel, "window", window);
    WindowTitle(e, panel, window, "Game setup");
    CloseControl(e, panel, window, Listener(m, &menuControl::ShowPanelConfig));
    const auto at = [&](glm::vec2 topLeft, glm::vec2 size) { return Pin(Anchor::TopLeft, size, topLeft).Within(window); };

    // Left: the two players' colours, each with its arrows and, while the
    // colour is not owned, its lock and price.
    Plate(e, panel, "colours", at({40.0f, 140.0f}, {760.0f, 580.0f}), kSand, 32.0f);
    const struct {
        int player;
        Ref<Label> menuControl::*caption;
        Ref<Image> menuControl::*swatch;
        Ref<Object> menuControl::*lock;
        void (menuControl::*change)(int);
        void (menuControl::*buy)();
        Ref<Unlocking> menuControl::*unlock;
    } players[] = {{1, &menuControl::C_ColorP1, &menuControl::P1Color, &menuControl::P1ColorLocked,
                    &menuControl::Player1ChangeColor, &menuControl::BuyColorP1, &menuControl::P1Unlock},
                   {2, &menuControl::C_ColorP2, &menuControl::P2Color, &menuControl::P2ColorLocked,
                    &menuControl::Player2ChangeColor, &menuControl::BuyColorP2, &menuControl::P2Unlock}};
    for (const auto& p : players) {
        const std::string n = std::to_string(p.player);
        const float top = 160.0f + static_cast<float>(p.player - 1) * 295.0f;
        m.*p.caption = Bold(TextAt(e, panel, "C_ColorP" + n, at({60.0f, top}, {720.0f, 60.0f}),
                                   "Player " + n + " color", kBodyText, kNavy));
        MakeIconButton(e, panel, "Player" + n + "ChangeColor_-1", "ui/back", at({110.0f, top + 72.0f}, {120.0f, 130.0f}),
                       Listener(m, p.change, -1), {.color = kBlue});
        MakeIconButton(e, panel, "Player" + n + "ChangeColor_+1", "ui/next", at({610.0f, top + 72.0f}, {120.0f, 130.0f}),
                       Listener(m, p.change, 1), {.color = kBlue});
        const Region swatchAt = at({270.0f, top + 72.0f}, {300.0f, 130.0f});
        Object* swatch = Plate(e, panel, "P" + n + "Color", swatchAt, options::BoardColors(p.player - 1), 28.0f);
        m.*p.swatch = swatch->GetComponent<Image>();
        // The marker has no rectangle of its own: what it holds lies where the
        // swatch and the price are.
        Object* lock = Hidden(e.CreateObject("P" + n + "ColorLocked", panel));
        m.*p.lock = lock;
        Object* shade = Plate(e, lock, "shade", at({270.0f, top + 72.0f}, {300.0f, 130.0f}), {0.05f, 0.06f, 0.1f, 0.55f}, 28.0f);
        Picture(e, shade, "lock", "ui/lock", Pin(Anchor::Centre, {100.0f, 100.0f}));
        PriceButton(e, lock, "BuyColorP" + n, kCoinTable.colourPrice, at({300.0f, top + 212.0f}, {240.0f, 76.0f}),
                    Listener(m, p.buy));
        // Bought, the lock opens and fades where it was and the swatch pulses once.
        auto* unlock = swatch->AddComponent<Unlocking>();
        unlock->openLock = Picture(e, panel, "P" + n + "OpenLock", "ui/lock_open",
                                   Pin(Anchor::Centre, {100.0f, 100.0f}).Within(swatchAt));
        Hidden(unlock->openLock->gameObject());
        unlock->pulse = {swatch};
        m.*p.unlock = unlock;
    }

    // Right: the board of characters, four of its faces, its arrows and its lock.
    Object* board = Plate(e, panel, "board", at({840.0f, 140.0f}, {800.0f, 580.0f}), kSand, 32.0f);
    m.C_BoardTitle = Bold(TextAt(e, panel, "C_BoardTitle", at({860.0f, 160.0f}, {760.0f, 60.0f}), "Characters", kBodyText, kNavy));
    const Grid faces = Grid(2, 2, {14.0f, 14.0f}).In(at({1070.0f, 232.0f}, {340.0f, 340.0f}));
    Ref<Image> menuControl::*const previews[] = {&menuControl::BoardChar1, &menuControl::BoardChar2,
                                                 &menuControl::BoardChar3, &menuControl::BoardChar4};
    for (int b = 0; b < 3; ++b)
        for (int k = 1; k <= 4; ++k)
            m.charsMats.push_back(e.resources().LoadTexture("menu/boards/" + std::to_string(b) + "/" + std::to_string(k)));
    auto* boardUnlock = board->AddComponent<Unlocking>();
    for (int k = 0; k < 4; ++k) {
        Object* face = Card(e, panel, "BoardChar" + std::to_string(k + 1), faces.Cell(k), kWhite, 22.0f);
        auto* image = face->GetComponent<Image>();
        image->sprite = m.charsMats[static_cast<std::size_t>(k)];
        image->raycastTarget = false;
        m.*previews[k] = image;
        boardUnlock->pulse.emplace_back(face); // the four faces swell as one board
    }
    MakeIconButton(e, panel, "ChangeBoard_-1", "ui/back", at({910.0f, 337.0f}, {120.0f, 130.0f}),
                   Listener(m, &menuControl::ChangeBoard, -1), {.color = kBlue});
    MakeIconButton(e, panel, "ChangeBoard_+1", "ui/next", at({1450.0f, 337.0f}, {120.0f, 130.0f}),
                   Listener(m, &menuControl::ChangeBoard, 1), {.color = kBlue});
    Object* boardLock = Hidden(e.CreateObject("BoardLocked", panel));
    m.BoardLocked = boardLock;
    Object* shade = Plate(e, boardLock, "shade", at({1062.0f, 224.0f}, {356.0f, 356.0f}), {0.05f, 0.06f, 0.1f, 0.55f}, 28.0f);
    Picture(e, shade, "lock", "ui/lock", Pin(Anchor::Centre, {140.0f, 140.0f}));
    PriceButton(e, boardLock, "BuyBoard", kCoinTable.boardPrice, at({1120.0f, 598.0f}, {240.0f, 76.0f}),
                Listener(m, &menuControl::BuyBoard));
    boardUnlock->openLock = Picture(e, panel, "BoardOpenLock", "ui/lock_open",
                                    Pin(Anchor::Centre, {140.0f, 140.0f}).Within(at({1062.0f, 224.0f}, {356.0f, 356.0f})));
    Hidden(boardUnlock->openLock->gameObject());
    m.BoardUnlock = boardUnlock;

    // Bottom left, beside Start: the computer's level, for one player only.
    Object* level = e.CreateObject("levelSelector", panel);
    m.levelSelector = level;
    m.C_Level = Bold(TextAt(e, level, "C_Level", at({40.0f, 735.0f}, {460.0f, 55.0f}), "Level", kBodyText, kNavy));
    MakeIconButton(e, level, "ChangeLevel_-1", "ui/back", at({40.0f, 795.0f}, {90.0f, 100.0f}),
                   Listener(m, &menuControl::ChangeLevel, -1), {.color = kBlue});
    MakeIconButton(e, level, "ChangeLevel_+1", "ui/next", at({410.0f, 795.0f}, {90.0f, 100.0f}),
                   Listener(m, &menuControl::ChangeLevel, 1), {.color = kBlue});
    Plate(e, level, "levelPlate", at({140.0f, 795.0f}, {260.0f, 100.0f}), kSand, 24.0f);
    m.C_LevelName = Aligned(Bold(TextAt(e, level, "C_LevelName", at({140.0f, 795.0f}, {260.0f, 100.0f}), "Normal", kBodyText, kNavy)),
                            TextAlign::Center);

    Object* start = MakeButton(e, panel, "initGame", "Start!", Pin(Anchor::Bottom, {620.0f, 150.0f}, {0.0f, 40.0f}).Within(window),
                               Listener(m, &menuControl::initGame), {.color = kGreen, .cornerRadius = 40.0f});
    m.startGameButton = start->GetComponent<Button>();
    m.C_StartGame = Bold(CaptionOf(start));
    CaptionOf(start)->fontSize = kTitleText;
}

// --- languages --------------------------------------------------------------------

void BuildLanguagePanel(Engine& e, Object* menu, menuControl& m, options& settings) {
    Object* panel = Hidden(Overlay(e, menu, "panelLanguages"));
    m.panelLanguages = panel;
    Object* window = Card(e, panel, "Panel", Pin(Anchor::Centre, {1500.0f, 920.0f}));
    WindowTitle(e, window, Fill(), "Change language");
    CloseControl(e, window, Fill(), Listener(m, &menuControl::ShowLanguagePanel));
    const Grid cells = Grid(3, 3, {60.0f, 24.0f}).In(Fill({110.0f, 160.0f, 110.0f, 40.0f}));
    for (int k = 0; k < 9; ++k) {
        const LanguageFlag& f = kFlags[k];
        // The button's own image is the flag, so that the menu can dim the
        // flags of the languages not chosen.
        Object* flag = Box(e, window, f.code, Pin(Anchor::Top, {216.0f, 144.0f}).Within(cells.Cell(k)));
        auto* picture = flag->AddComponent<Image>();
        picture->sprite = e.resources().LoadTexture(f.picture);
        picture->cornerRadius = 16.0f;
        auto* button = flag->AddComponent<Button>();
        button->AddListener(settings, &options::ChangeLanguage, std::string(f.code));
        button->AddListener(m, &menuControl::RefreshLanguageFlags);
        // Each language by its own name, so that anyone finds theirs.
        Bold(TextAt(e, flag, "name", Pin(Anchor::Bottom, {380.0f, 52.0f}, {0.0f, -62.0f}), f.endonym, 40.0f, kNavy));
    }
}

// --- gifts ------------------------------------------------------------------------

giftsController* BuildGiftsPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Overlay(e, menu, "panelGifts");
    m.panelGifts = panel;
    auto* g = panel->AddComponent<giftsController>();
    const Region window = Pin(Anchor::Centre, {1720.0f, 960.0f});
    Card(e, panel, "window", window);
    WindowTitle(e, panel, window, "Gifts");
    CloseControl(e, panel, window, Listener(m, &menuControl::ShowPanelGifts));
    const auto at = [&](glm::vec2 topLeft, glm::vec2 size) { return Pin(Anchor::TopLeft, size, topLeft).Within(window); };
    static const AudioClip kTick{"rouletteTick"}, kFinish{"rouletteFinish"}, kChest{"chest"};
    g->soundRouletteTick = &kTick;
    g->soundRouletteFinish = &kFinish;
    g->soundChestOpen = &kChest;

    // The chest, glowing while it can be opened.
    Plate(e, panel, "chestCard", at({40.0f, 140.0f}, {600.0f, 780.0f}), kSand, 32.0f);
    Bold(Localized(e, panel, "chestTitle", at({60.0f, 165.0f}, {560.0f, 70.0f}), "Free chest", kTitleText * 0.85f, kNavy));
    Image* radial = Picture(e, panel, "chestRadial", "ui/radial", at({90.0f, 250.0f}, {500.0f, 500.0f}));
    radial->color = {1.0f, 0.85f, 0.4f, 1.0f};
    g->chestRadial = radial;
    const Region chestAt = at({185.0f, 345.0f}, {310.0f, 310.0f});
    Object* chest = PictureButton(e, panel, "chest", "ui/chest", chestAt, Listener(*g, &giftsController::LootChest));
    g->chest = chest->GetComponent<Button>();
    // Its opening, laid over it: the lid behind the body's rim swings up, coins burst out.
    Object* opening = Hidden(Box(e, panel, "chestOpening", chestAt));
    auto* open = opening->AddComponent<ChestOpening>();
    open->lid = Picture(e, opening, "lid", "ui/chest_lid", Fill())->gameObject();
    Picture(e, opening, "base", "ui/chest_base", Fill());
    for (int k = 0; k < 8; ++k) {
        Image* coin = Picture(e, opening, "coin" + std::to_string(k), "ui/coin", Pin(Anchor::TopLeft, {58.0f, 58.0f}));
        open->coins.emplace_back(Hidden(coin->gameObject())->GetComponent<Image>());
    }
    open->still = chest->FindChild("icon");
    g->chestOpening = open;
    g->chestCountdown = Bold(TextAt(e, panel, "chestCountdown", at({60.0f, 780.0f}, {560.0f, 110.0f}), "", kBodyText, kSoftInk));
    g->ChestLoot = e.resources().LoadTexture("ui/chest_open");

    // The roulette: a wheel of eight prizes, a light over the sector drawn,
    // the five matches that open it.
    constexpr float kWheel = 580.0f;
    Object* wheel = PictureButton(e, panel, "roulette", "ui/wheel", at({885.0f, 130.0f}, {kWheel, kWheel}),
                                  Listener(*g, &giftsController::StartOrStopRoulette));
    g->roulette = wheel->GetComponent<Button>();
    auto* spin = wheel->AddComponent<rotateAllAxis>();
    // About a turn and a half a second, so that it has a way to slow from.
    // (A span of 60 like the speeds it once had: its draw takes the same chance.)
    spin->ZspeedMin = 540;
    spin->ZspeedMax = 600;
    spin->SetEnabled(false); // while the roulette runs only
    wheel->AddComponent<WheelSpin>(); // from the stop to rest on the prize
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i < static_cast<int>(std::size(kSectors)); ++i) {
        // A ring around the prize of sector i (clockwise from the top).
        const double a = i * 2.0 * kPi / static_cast<double>(std::size(kSectors));
        const float r = kWheel * 0.28f;
        const glm::vec2 offset{static_cast<float>(r * std::sin(a)), static_cast<float>(-r * std::cos(a))};
        Image* light = Picture(e, wheel, "light" + std::to_string(i), "ui/light", Pin(Anchor::Centre, {190.0f, 190.0f}, offset));
        g->rouletteArrows.push_back(Hidden(light->gameObject()));
        g->rouletteArrowsChanceFrom.push_back(kSectors[i].from);
        g->rouletteArrowsChanceTo.push_back(kSectors[i].to);
        g->rouletteLoots.push_back(e.resources().LoadTexture(kSectors[i].prize));
    }
    // The pointer over the top of the wheel: the sector under it is the prize.
    Picture(e, panel, "roulettePointer", "ui/pointer", at({1130.0f, 92.0f}, {90.0f, 100.0f}));
    // At its right, the control that starts it.
    Object* spinControl = MakeButton(e, panel, "spinRoulette", "Spin", at({1480.0f, 365.0f}, {210.0f, 110.0f}),
                                     Listener(*g, &giftsController::Spin), {.color = kGreen});
    Bold(LocalizeCaption(spinControl, "Spin"));
    g->spinButton = spinControl->GetComponent<Button>();
    // The hints over the lower rim; taps pass through them to the wheel.
    Object* spinHint =
        Hidden(Plate(e, panel, "tapToSpinRoulette", at({885.0f, 640.0f}, {580.0f, 86.0f}), kBlue, 43.0f));
    g->tapToSpinRoulette = spinHint;
    Bold(Localized(e, spinHint, "text", Fill({16.0f, 6.0f, 16.0f, 8.0f}), "Tap the wheel to spin", 40.0f, kWhite));
    Object* hint = Hidden(Plate(e, panel, "tapToStopRoulette", at({935.0f, 640.0f}, {480.0f, 86.0f}), kRed, 43.0f));
    g->tapToStopRoulette = hint;
    Bold(Localized(e, hint, "text", Fill({16.0f, 6.0f, 16.0f, 8.0f}), "Tap to stop!", 44.0f, kWhite));
    g->rouletteLabel = Bold(TextAt(e, panel, "rouletteLabel", at({700.0f, 735.0f}, {950.0f, 70.0f}), "", kBodyText, kNavy));
    const Track marks = Row(kGamesForRoulette, 30.0f).In(at({895.0f, 820.0f}, {560.0f, 88.0f}));
    for (int k = 0; k < kGamesForRoulette; ++k) {
        Object* mark = Plate(e, panel, "game" + std::to_string(k + 1), Pin(Anchor::Centre, {88.0f, 88.0f}).Within(marks.Cell(k)),
                             {0.85f, 0.87f, 0.92f, 1.0f}, 44.0f);
        Bold(TextAt(e, mark, "number", Fill(), std::to_string(k + 1), 40.0f, kSoftInk));
        Hidden(Picture(e, mark, "done", "ui/check", Fill())->gameObject());
        g->gamesDone.push_back(mark);
    }

    // The prize, over the whole panel.
    Object* loot = Hidden(Overlay(e, panel, "panelLootDetail"));
    g->panelLootDetail = loot;
    Object* card = Card(e, loot, "Panel", Pin(Anchor::Centre, {900.0f, 720.0f}));
    Bold(Localized(e, card, "title", Band(Side::Top, 90.0f, {60.0f, 36.0f, 60.0f, 0.0f}), "Your prize", kTitleText, kNavy));
    Picture(e, card, "glow", "ui/radial", Pin(Anchor::Top, {420.0f, 420.0f}, {0.0f, 80.0f}))->color = {1.0f, 0.85f, 0.4f, 1.0f};
    g->rewardDetailImg = Picture(e, card, "rewardDetailImg", "ui/chest_open", Pin(Anchor::Top, {260.0f, 260.0f}, {0.0f, 160.0f}));
    g->lootDetailDesc = Bold(TextAt(e, card, "lootDetailDesc", Band(Side::Top, 100.0f, {40.0f, 430.0f, 40.0f, 0.0f}), "",
                                    72.0f, kNavy));
    Object* ok = MakeButton(e, card, "HideLootDetail", "OK", Pin(Anchor::Bottom, {380.0f, 130.0f}, {0.0f, 44.0f}),
                            Listener(*g, &giftsController::HideLootDetail), {.color = kGreen});
    Bold(LocalizeCaption(ok, "OK"));
    // Closed until the menu opens it; the controller then sets it up.
    Hidden(panel);
    g->coinCounter = m.coinCounter;
    return g;
}

// --- shop -------------------------------------------------------------------------

void BuildShopPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelShop"));
    m.panelShop = panel;
    const Region window = Pin(Anchor::Centre, {1100.0f, 760.0f});
    Card(e, panel, "window", window);
    WindowTitle(e, panel, window, "Shop");
    CloseControl(e, panel, window, Listener(m, &menuControl::ShowOrHideShop));
    const auto at = [&](glm::vec2 topLeft, glm::vec2 size) { return Pin(Anchor::TopLeft, size, topLeft).Within(window); };

    Object* balance = Plate(e, panel, "balance", at({370.0f, 150.0f}, {360.0f, 100.0f}), kNavy, 50.0f);
    Picture(e, balance, "coin", "ui/coin", Pin(Anchor::Left, {80.0f, 80.0f}, {12.0f, 0.0f}));
    Label* amount = Aligned(Bold(TextAt(e, balance, "amount", Fill({104.0f, 0.0f, 24.0f, 0.0f}), "x0", 52.0f, kGold)),
                            TextAlign::Left);
    amount->gameObject()->AddComponent<CoinText>()->prefix = "x";

    Bold(Localized(e, panel, "freeCoins", at({80.0f, 280.0f}, {940.0f, 70.0f}), "Free coins", kBodyText, kNavy));
    Object* video = IconTextButton(e, panel, "RequestRewarded", "ui/video", "+" + std::to_string(kCoinTable.freeCoinsReward),
                                   at({230.0f, 365.0f}, {640.0f, 220.0f}),
                                   Listener(m, &menuControl::RequestRewarded), 96.0f, kPurple);
    m.rewardedButton = video;
    Label* reward = Bold(CaptionOf(video));
    reward->color = kWhite;
    Apply(*reward->gameObject()->GetComponent<RectTransform>(), Fill({200.0f, 8.0f, 170.0f, 14.0f}));
    Picture(e, video, "coin", "ui/coin", Pin(Anchor::Right, {130.0f, 130.0f}, {30.0f, 0.0f}));
    Localized(e, panel, "watchVideo", at({80.0f, 615.0f}, {940.0f, 60.0f}), "Watch a video", kSmallText + 4.0f, kSoftInk);
}

// --- confirmations ----------------------------------------------------------------

/// The cancel (red cross) and confirm (green tick) pair along the bottom of `window`.
void Choice(Engine& e, Object* parent, const Region& window, const std::string& cancelName, std::function<void()> cancel,
            const std::string& confirmName, std::function<void()> confirm) {
    const Track row = Row(2, 80.0f).In(Pin(Anchor::Bottom, {720.0f, 150.0f}, {0.0f, 44.0f}).Within(window));
    MakeIconButton(e, parent, cancelName, "clues/no", row.Cell(0), std::move(cancel), {.color = kRed});
    MakeIconButton(e, parent, confirmName, "clues/si", row.Cell(1), std::move(confirm), {.color = kGreen});
}

/// Said when a price is more than the balance, with the way to more coins.
void BuildNoCoinsPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelNoCoins"));
    m.panelNoCoins = panel;
    const Region window = Pin(Anchor::Centre, {1000.0f, 520.0f});
    Card(e, panel, "window", window);
    Picture(e, panel, "icon", "ui/coin", Pin(Anchor::Top, {130.0f, 130.0f}, {0.0f, 40.0f}).Within(window));
    Bold(Localized(e, panel, "text", Band(Side::Top, 120.0f, {60.0f, 190.0f, 60.0f, 0.0f}).Within(window), "Not enough coins",
                   kTitleText, kNavy));
    const Track row = Row(Weights{1.0f, 2.2f}, 60.0f).In(Pin(Anchor::Bottom, {760.0f, 140.0f}, {0.0f, 44.0f}).Within(window));
    MakeIconButton(e, panel, "closeNoCoins", "clues/no", row.Cell(0), Listener(m, &menuControl::CloseNoCoins), {.color = kRed});
    Object* shop = MakeButton(e, panel, "shopFromNoCoins", "", row.Cell(1), Listener(m, &menuControl::ShopFromNoCoins),
                              {.color = kGreen});
    Bold(LocalizeCaption(shop, "Get coins"));
}

void BuildExitPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelConfirmExit"));
    m.panelConfirmExit = panel;
    const Region window = Pin(Anchor::Centre, {1160.0f, 520.0f});
    Card(e, panel, "window", window);
    Picture(e, panel, "icon", "ui/exit", Pin(Anchor::Top, {110.0f, 110.0f}, {0.0f, 40.0f}).Within(window));
    m.C_ExitGame = Bold(TextAt(e, panel, "C_ExitGame", Fill({60.0f, 160.0f, 60.0f, 220.0f}).Within(window),
                               "EXIT CURRENT GAME?", kTitleText, kNavy));
    Choice(e, panel, window, "cancelExitGame", Listener(m, &menuControl::cancelExitGame), "ExitGame",
           Listener(m, &menuControl::ExitGame));
}

void BuildRatingPanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelRating"));
    m.panelRating = panel;
    Object* window = Card(e, panel, "Panel", Pin(Anchor::Centre, {1240.0f, 660.0f}));
    Bold(TextAt(e, window, "text", Band(Side::Top, 200.0f, {70.0f, 50.0f, 70.0f, 0.0f}),
                "Do you like this game? Please rate it: ", 56.0f, kNavy));
    const Track stars = Row(5, 24.0f).In(Pin(Anchor::Top, {860.0f, 150.0f}, {0.0f, 270.0f}));
    for (int k = 1; k <= 5; ++k)
        PictureButton(e, window, "RateConfirm_" + std::to_string(k), "ui/star", stars.Cell(k - 1),
                      Listener(m, &menuControl::RateConfirm, k));
    // Not now: the prompt comes again at a later start.
    Object* later = MakeButton(e, window, "later", "Later", Pin(Anchor::Bottom, {380.0f, 110.0f}, {0.0f, 44.0f}),
                               [menu = Ref<menuControl>(&m), panel = Ref<Object>(panel)] {
                                   if (menuControl* c = menu.get()) options::PlayClip(c->SoundClick);
                                   if (Object* p = panel.get()) p->SetActive(false);
                               },
                               {.color = kSilver});
    Bold(LocalizeCaption(later, "Later"));
}

/// The clear-data confirmation; its component wires the buttons itself.
void BuildClearDataPopUp(Engine& e, Object* menu, Object* clearButton) {
    Object* pop = Hidden(Overlay(e, menu, "pop"));
    const Region window = Pin(Anchor::Centre, {1160.0f, 520.0f});
    Card(e, pop, "window", window);
    Bold(Localized(e, pop, "question", Fill({60.0f, 60.0f, 60.0f, 220.0f}).Within(window), "Clear all game data?",
                   kTitleText, kNavy));
    Choice(e, pop, window, "No", {}, "Yes", {});
    auto* clear = clearButton->AddComponent<ClearPackageData>();
    clear->pop = pop;
    clear->yes = pop->FindChild("Yes")->GetComponent<Button>();
    clear->no = pop->FindChild("No")->GetComponent<Button>();
}

/// Coins won fly over everything into the top bar's counter.
CoinFlight* BuildCoinFlight(Engine& e, Object* menu) {
    Object* layer = Box(e, menu, "coinFlight", Fill());
    auto* flight = layer->AddComponent<CoinFlight>();
    // Two flights at once at most: a gift's and the video's.
    for (int k = 0; k < 12; ++k) {
        Image* coin = Picture(e, layer, "coin" + std::to_string(k), "ui/coin", Pin(Anchor::TopLeft, {72.0f, 72.0f}));
        flight->coins.emplace_back(Hidden(coin->gameObject())->GetComponent<Image>());
    }
    return flight;
}

// --- online -----------------------------------------------------------------------

/// The online panel: "Create a game" shows the room's code while the friend
/// has not joined; "Join" opens a keypad of the code's 31 letters (the game
/// has no text field: a phone's keyboard would cover half the screen).
void BuildOnlinePanel(Engine& e, Object* menu, menuControl& m) {
    Object* panel = Hidden(Overlay(e, menu, "panelOnline"));
    m.panelOnline = panel;
    auto* online = panel->AddComponent<OnlinePanel>();
    const Region window = Pin(Anchor::Centre, {1500.0f, 940.0f});
    Card(e, panel, "window", window);
    WindowTitle(e, panel, window, "Play online");
    CloseControl(e, panel, window, [p = Ref<OnlinePanel>(online)] {
        if (OnlinePanel* o = p.get()) o->Close();
    });
    const auto at = [&](glm::vec2 topLeft, glm::vec2 size) { return Pin(Anchor::TopLeft, size, topLeft).Within(window); };
    const auto call = [online](void (OnlinePanel::*method)()) {
        return [p = Ref<OnlinePanel>(online), method] {
            if (OnlinePanel* o = p.get()) (o->*method)();
        };
    };

    Object* choice = e.CreateObject("choice", panel);
    online->choice = choice;
    Bold(CaptionOf(MakeButton(e, choice, "createGame", "Create a game", at({250.0f, 260.0f}, {1000.0f, 170.0f}),
                              call(&OnlinePanel::CreateGame), {.color = kGreen, .cornerRadius = 40.0f})))
        ->fontSize = kTitleText;
    Bold(CaptionOf(MakeButton(e, choice, "showKeypad", "Join", at({250.0f, 500.0f}, {1000.0f, 170.0f}),
                              call(&OnlinePanel::ShowKeypad), {.color = kBlue, .cornerRadius = 40.0f})))
        ->fontSize = kTitleText;
    LocalizeCaption(choice->FindChild("createGame"), "Create a game");
    LocalizeCaption(choice->FindChild("showKeypad"), "Join");

    Object* waiting = Hidden(e.CreateObject("waiting", panel));
    online->waiting = waiting;
    Aligned(Bold(Localized(e, waiting, "text", at({100.0f, 230.0f}, {1300.0f, 100.0f}), "Waiting for your friend to join",
                           kTitleText, kNavy)),
            TextAlign::Center);
    Plate(e, waiting, "codePlate", at({350.0f, 380.0f}, {800.0f, 220.0f}), kSand, 40.0f);
    online->codeLabel = Aligned(Bold(TextAt(e, waiting, "code", at({350.0f, 380.0f}, {800.0f, 220.0f}), "......", 150.0f, kNavy)),
                                TextAlign::Center);
    online->linkLabel = Aligned(TextAt(e, waiting, "link", at({100.0f, 650.0f}, {1300.0f, 70.0f}), "", kBodyText, kNavy),
                                TextAlign::Center);

    Object* keypad = Hidden(e.CreateObject("keypad", panel));
    online->keypad = keypad;
    Plate(e, keypad, "typedPlate", at({300.0f, 130.0f}, {900.0f, 130.0f}), kSand, 30.0f);
    online->typedLabel = Aligned(Bold(TextAt(e, keypad, "typed", at({300.0f, 130.0f}, {900.0f, 130.0f}), "______", 96.0f, kNavy)),
                                 TextAlign::Center);
    const std::string letters = OnlineSession::kCodeLetters;
    const Grid keys = Grid(11, 3, {14.0f, 14.0f}).In(at({60.0f, 290.0f}, {1380.0f, 400.0f}));
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const char letter = letters[k];
        Object* key = MakeButton(e, keypad, std::string("key_") + letter, std::string(1, letter), keys.Cell(static_cast<int>(k)),
                                 [p = Ref<OnlinePanel>(online), letter] {
                                     if (OnlinePanel* o = p.get()) o->Key(letter);
                                 },
                                 {.color = kBlue, .cornerRadius = 24.0f});
        Bold(CaptionOf(key))->fontSize = 64.0f;
    }
    MakeIconButton(e, keypad, "keyDelete", "ui/back", keys.Cell(32), call(&OnlinePanel::DeleteKey), {.color = kRed});
    Bold(CaptionOf(MakeButton(e, keypad, "joinGame", "Join", at({450.0f, 720.0f}, {600.0f, 150.0f}), call(&OnlinePanel::JoinGame),
                              {.color = kGreen, .cornerRadius = 40.0f})))
        ->fontSize = kTitleText;
    LocalizeCaption(keypad->FindChild("joinGame"), "Join");

    online->status = Aligned(Bold(TextAt(e, panel, "status", at({100.0f, 880.0f}, {1300.0f, 60.0f}), "", kBodyText, kRed)),
                             TextAlign::Center);
    online->panelLoading = m.panelLoading;
}

void BuildLoadingPanel(Engine& e, Object* menu, menuControl& m) {
    // Opaque: the match scene replaces the menu behind it.
    Object* panel = Hidden(Overlay(e, menu, "panelLoading", kNavy));
    m.panelLoading = panel;
    Picture(e, panel, "logo", "ui/logo", Pin(Anchor::Centre, {300.0f, 300.0f}, {0.0f, -90.0f}));
    Bold(Localized(e, panel, "text", Pin(Anchor::Centre, {1000.0f, 110.0f}, {0.0f, 130.0f}), "Loading...", 72.0f, kGold));
}

} // namespace

void BuildMenuScene(Engine& e) {
    Object* cam = Node(e, nullptr, "MainCamera", {0.0f, 4.0f, -10.0f}, {20.0f, 0.0f, 0.0f});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    Object* sfx = e.CreateObject("audioSourceSfx");
    sfx->SetTag("audioSourceSfx");
    sfx->AddComponent<AudioSource>();
    auto* settings = sfx->AddComponent<options>();
    Object* music = e.CreateObject("music");
    music->SetTag("music");
    auto* musicSource = music->AddComponent<AudioSource>();
    static const AudioClip kMusic{"music"}, kClick{"click"}, kBuy{"buy"};
    musicSource->clip = &kMusic;
    musicSource->loop = true;
    musicSource->playOnAwake = true;

    Object* canvas = MakeCanvas(e, "Canvas");
    Object* menu = Panel(e, canvas, "menuControl", kNavy);
    auto* control = menu->AddComponent<menuControl>();
    control->SoundClick = &kClick;
    control->SoundBuy = &kBuy;

    // Back to front: the main screen, then the panels that open over it.
    BuildDecor(e, menu);
    BuildTitleAndPlayers(e, menu, *control);
    BuildTopBar(e, menu, *control, *settings);
    Object* clearData = BuildPublisherRow(e, menu);
    BuildConfigPanel(e, menu, *control);
    BuildNoCoinsPanel(e, menu, *control);
    BuildShopPanel(e, menu, *control);
    giftsController* gifts = BuildGiftsPanel(e, menu, *control);
    BuildLanguagePanel(e, menu, *control, *settings);
    BuildExitPanel(e, menu, *control);
    BuildRatingPanel(e, menu, *control);
    BuildClearDataPopUp(e, menu, clearData);
    CoinFlight* flight = BuildCoinFlight(e, menu);
    control->coinFlight = flight;
    gifts->coinFlight = flight;
    BuildLoadingPanel(e, menu, *control);
    BuildOnlinePanel(e, menu, *control);
    SoundEveryClick(e);
    SaveNotice::AddTo(e);
}

} // namespace ff
