#include "content/MatchScreen.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "content/PortraitArt.hpp"
#include "content/SceneKit.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/CardNameTags.hpp"
#include "presentation/Celebration.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlip.hpp"
#include "presentation/PanelFade.hpp"
#include "presentation/TurnBanner.hpp"
#include "presentation/blink.hpp"
#include "presentation/transicionMensaje.hpp"
#include "progress/PrefKeys.hpp"
#include "rules/Board.hpp"
#include "rules/QuestionTypes.hpp"
#include "settings/options.hpp"


namespace ff {

namespace {
using namespace scene_kit;
using namespace layout;

// The match screen's own colours, beside the palette of the scene kit.
constexpr Color kNavyGlass{0.12f, 0.16f, 0.3f, 0.9f};
constexpr Color kBackdrop{0.09f, 0.12f, 0.24f, 0.97f};
constexpr Color kDim{0.04f, 0.06f, 0.13f, 0.68f};
constexpr Color kTeal{0.2f, 0.74f, 0.72f, 1.0f};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1.0f};

// Nothing on the match screen is set smaller than
// kSmallText, so that it stays readable on a phone.
constexpr float kSmallText = 36.0f;

/// Height of the row of a window's answer controls (cancel, confirm).
constexpr float kChoiceHeight = 150.0f;

/// A full-screen panel that dims what lies behind it and takes every tap;
/// it fades in, its window growing, each time it is shown.
Object* Overlay(Engine& e, Object* parent, const std::string& name, Color color = kDim) {
    Object* panel = Panel(e, parent, name, color);
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<PanelFade>();
    return panel;
}

/// A rounded card in the middle of its parent.
Object* Window(Engine& e, Object* parent, const std::string& name, glm::vec2 size, glm::vec2 offset = {}) {
    Object* o = Box(e, parent, name, Pin(Anchor::Centre, size, offset));
    auto* image = o->AddComponent<Image>();
    image->color = kCream;
    image->cornerRadius = kWindowRadius;
    return o;
}

/// A window's title along its top edge.
Label* Title(Engine& e, Object* window, const std::string& name, float sideRoom = 40.0f) {
    return Bold(TextAt(e, window, name, Band(Side::Top, 110.0f, {sideRoom, 28.0f, sideRoom, 0.0f}), "", kTitleText,
                       kNavy));
}

/// A button with a picture at its left and its caption beside it.
Object* IconTextButton(Engine& e, Object* parent, const std::string& name, const std::string& icon,
                       const std::string& caption, const Region& where, std::function<void()> onClick,
                       float fontSize, Color color) {
    Object* o = MakeButton(e, parent, name, caption, where, std::move(onClick), {.color = color});
    const float height =
        ui_layout::CanvasRect(*o, {ui_layout::kReferenceWidth, ui_layout::kReferenceHeight}).size().y;
    const float side = std::min(height * 0.78f, 200.0f);
    Picture(e, o, "icon", icon, Pin(Anchor::Left, {side, side}, {20.0f, 0.0f}));
    Object* label = o->FindChild("label");
    Apply(*label->GetComponent<RectTransform>(), Fill({side + 40.0f, 8.0f, 20.0f, 14.0f}));
    label->GetComponent<Label>()->fontSize = fontSize;
    return o;
}

/// The cancel (red cross) and confirm (green tick) pair along a window's bottom.
void Choice(Engine& e, Object* window, float width, std::function<void()> cancel, std::function<void()> confirm) {
    const Track row = Row(2, 80.0f).In(Pin(Anchor::Bottom, {width, kChoiceHeight}, {0.0f, 44.0f}));
    MakeIconButton(e, window, "cancel", "clues/no", row.Cell(0), std::move(cancel), {.color = kRed});
    MakeIconButton(e, window, "confirm", "clues/si", row.Cell(1), std::move(confirm), {.color = kGreen});
}

// --- header -----------------------------------------------------------------------

/// A player's box at the top of the screen: avatar, title "stats", count
/// "remaining", with the turn arrow under it. Player 1 sits at the left,
/// player 2 (or the computer) at the right, mirrored.
struct Header {
    Object* box;
    Object* arrow;
    Image* avatar;
    Object* hider;
};

Header BuildHeader(Engine& e, Object* ui, int side) {
    constexpr glm::vec2 kSize{500.0f, 140.0f};
    constexpr glm::vec2 kMargin{28.0f, 22.0f};
    constexpr float kAvatar = 108.0f;
    const bool left = side == 1;
    const std::string n = std::to_string(side);
    Object* box = Box(e, ui, left ? "panelPlayer" : "panelCPU", Pin(left ? Anchor::TopLeft : Anchor::TopRight, kSize, kMargin));
    auto* plate = box->AddComponent<Image>();
    plate->color = kNavyGlass;
    plate->cornerRadius = 32.0f;
    plate->raycastTarget = false;

    Object* avatar = Box(e, box, "P" + n + "avatarBack", Pin(left ? Anchor::Left : Anchor::Right, {kAvatar, kAvatar}, {16.0f, 0.0f}));
    auto* back = avatar->AddComponent<Image>();
    back->cornerRadius = kAvatar / 2;
    back->raycastTarget = false;
    Bold(TextAt(e, avatar, "number", Fill(), n, 64.0f, kWhite));
    // In a two-player match each side's secret stays face down on its avatar.
    Object* hider = Hidden(Picture(e, avatar, "hider" + n, "chars/ask",
                                   Pin(left ? Anchor::BottomRight : Anchor::BottomLeft, {48.0f, 60.0f}, {-14.0f, -8.0f}))
                               ->gameObject());

    const Insets text = left ? Insets{kAvatar + 34.0f, 0.0f, 22.0f, 0.0f} : Insets{22.0f, 0.0f, kAvatar + 34.0f, 0.0f};
    const TextAlign align = left ? TextAlign::Left : TextAlign::Right;
    const Track lines = Column(Weights{1.1f, 1.0f}, 0.0f, {text.left, 14.0f, text.right, 14.0f});
    Aligned(Bold(TextAt(e, box, "stats", lines.Cell(0), "", 44.0f, kGold)), align);
    Aligned(TextAt(e, box, "remaining", lines.Cell(1), "24 / 24", 40.0f, kWhite), align);

    // The arrow points up at the box of the side whose turn it is.
    const glm::vec2 arrowAt{kMargin.x + kSize.x / 2 - 40.0f, kMargin.y + kSize.y + 6.0f};
    Image* arrow = Picture(e, ui, left ? "flechaPlayer" : "flechaCPU", "ui/arrow",
                           Pin(left ? Anchor::TopLeft : Anchor::TopRight, {80.0f, 80.0f}, arrowAt));
    if (!left) {
        // While the computer thinks, its header says so (its dots run on).
        Hidden(Aligned(Bold(TextAt(e, ui, "pensando", Pin(Anchor::TopRight, {420.0f, 60.0f}, {kMargin.x + 20.0f, kMargin.y + kSize.y + 8.0f}),
                                   "", 40.0f, kGold)),
                       TextAlign::Right)
                   ->gameObject());
    }
    return {box, Hidden(arrow->gameObject()), back, hider};
}

// --- game panel ---------------------------------------------------------------------

void BuildGamePanel(Engine& e, Object* ui, ControlInterfaz& s) {
    // No backdrop: the table stays in view and free for the touch camera.
    Object* panel = Hidden(Box(e, ui, "panelJuego", Fill()));
    s.panelJuego = panel;
    const Track bar = Row(Weights{1.0f, 1.0f, 2.4f, 2.4f, 1.8f, 1.0f}, 24.0f).In(Band(Side::Bottom, 150.0f, {28.0f, 0.0f, 28.0f, 28.0f}));
    MakeIconButton(e, panel, "historial", "ui/log", bar.Cell(0), Listener(s, &ControlInterfaz::ChangeVisibilityPanelHistory),
                   {.color = kTeal});
    MakeIconButton(e, panel, "zoomCards", "ui/cards", bar.Cell(1), Listener(s, &ControlInterfaz::ChangeVisibilityPanelFichas),
                   {.color = kTeal});
    Object* ask = MakeButton(e, panel, "newQuestion", "", bar.Cell(2), Listener(s, &ControlInterfaz::ChangeVisibilityPanelPreguntas),
                             {.color = kGreen});
    s.C_ButtonAsk = Bold(ask->FindChild("label")->GetComponent<Label>());
    Object* solve = MakeButton(e, panel, "resolver", "", bar.Cell(3), Listener(s, &ControlInterfaz::Resolver), {.color = kYellow});
    s.C_ButtonResolve = Bold(solve->FindChild("label")->GetComponent<Label>());
    Object* help = MakeButton(e, panel, "help", "", bar.Cell(4), Listener(s, &ControlInterfaz::ShowPanelRewarded), {.color = kPurple});
    s.C_Help = Bold(help->FindChild("label")->GetComponent<Label>());
    help->FindChild("label")->GetComponent<Label>()->color = kWhite;
    MakeIconButton(e, panel, "options", "ui/gear", bar.Cell(5), Listener(s, &ControlInterfaz::ShowOptions), {.color = kSilver});
}

// --- names over the cards on the table ----------------------------------------------

/// One tag per card of the board in view, in letters a phone can read
/// (kSmallText: 13 px on an 844 x 390 screen), under every panel.
void BuildCardNameTags(Engine& e, Object* ui, ControlInterfaz& s) {
    Object* holder = Box(e, ui, "nombresCartas", Fill());
    s.nombresCartas = holder->AddComponent<CardNameTags>();
    for (int n = 1; n <= kCardCount; ++n) {
        Object* tag = Hidden(Box(e, holder, std::to_string(n), Pin(Anchor::TopLeft, {140.0f, 46.0f})));
        auto* pill = tag->AddComponent<Image>();
        pill->color = {0.04f, 0.06f, 0.13f, 0.78f};
        pill->cornerRadius = 23.0f;
        pill->raycastTarget = false;
        Bold(TextAt(e, tag, "name", Fill({6.0f, 2.0f, 6.0f, 2.0f}), "", kSmallText, kWhite));
    }
}

// --- the floating message -----------------------------------------------------------

/// The message of the match ("Your turn!", "Game start!"): over the table and
/// the game panel but under every panel that opens, so that it never lies
/// across a window's title; a dark band behind it keeps it readable on the
/// light table. Its transition fades both in and out.
void BuildFloatingMessage(Engine& e, Object* ui) {
    Object* message = Box(e, ui, "mensaje", Pin(Anchor::Top, {1200.0f, 140.0f}, {0.0f, 180.0f}));
    message->SetTag("mensaje");
    auto* band = message->AddComponent<Image>();
    band->color = {0.04f, 0.06f, 0.13f, 0.0f};
    band->cornerRadius = 70.0f;
    band->raycastTarget = false;
    auto* label = message->AddComponent<Label>();
    label->fontSize = 72.0f;
    label->bold = true;
    label->color = {1.0f, 0.87f, 0.3f, 0.0f};
    auto* fade = message->AddComponent<transicionMensaje>();
    fade->MensajeColor = {1.0f, 0.87f, 0.3f, 1.0f};
}

// --- the online match's waiting states ------------------------------------------------

/// A band under the top of the screen that says what an online match waits
/// for (the friend choosing, a lost link); the screen shows it only then.
void BuildOnlineStatus(Engine& e, Object* ui) {
    Object* holder = Hidden(Box(e, ui, "estadoOnline", Pin(Anchor::Top, {1300.0f, 110.0f}, {0.0f, 330.0f})));
    auto* band = holder->AddComponent<Image>();
    band->color = {0.04f, 0.06f, 0.13f, 0.85f};
    band->cornerRadius = 55.0f;
    band->raycastTarget = false;
    Bold(TextAt(e, holder, "texto", Fill({40.0f, 10.0f, 40.0f, 10.0f}), "", 56.0f, kGold));
}

// --- the turn banner ----------------------------------------------------------------

/// A band across the table, under every panel, that names whose turn it is.
void BuildTurnBanner(Engine& e, Object* ui, ControlInterfaz& s) {
    Object* holder = Box(e, ui, "bannerTurno", Pin(Anchor::Centre, {1920.0f, 200.0f}, {0.0f, -60.0f}));
    auto* group = holder->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Object* band = Hidden(Box(e, holder, "banda", Fill()));
    auto* image = band->AddComponent<Image>();
    image->color = {0.04f, 0.06f, 0.13f, 0.8f};
    image->raycastTarget = false;
    Hidden(Bold(TextAt(e, holder, "texto", Fill({40.0f, 20.0f, 40.0f, 20.0f}), "", 110.0f, kGold))->gameObject());
    s.bannerTurno = holder->AddComponent<TurnBanner>();
}

// --- questions ----------------------------------------------------------------------

struct Category {
    const char* name;     // of its control on the categories panel
    const char* panel;    // the field of the screen
    const char* icon;
    Color color;
    std::vector<std::pair<const char*, Ref<Label> ControlInterfaz::*>> questions;
};

std::vector<Category> Categories() {
    using C = ControlInterfaz;
    return {
        {"hair", "panelHair", "clues/pelostylelargo", kYellow,
         {{"hairBrown", &C::C_HairBrown}, {"hairBlack", &C::C_HairBlack}, {"hairYellow", &C::C_HairBlonde},
          {"hairOrange", &C::C_HairGinger}, {"hairLong", &C::C_HairLong}, {"hairShort", &C::C_HairShort},
          {"hairBald", &C::C_HairBald}}},
        {"eyes", "panelEyes", "clues/ojosazul", kBlue,
         {{"eyesBrown", &C::C_EyesBrown}, {"eyesGreen", &C::C_EyesGreen}, {"eyesBlue", &C::C_EyesBlue}}},
        {"accessories", "panelAccessories", "clues/gafas", kPurple,
         {{"accGlasses", &C::C_AccGlasses}, {"accEarrings", &C::C_AccEarrings}, {"accHair", &C::C_AccHair},
          {"accHat", &C::C_AccHat}}},
        {"other", "panelOther", "clues/barba", kTeal,
         {{"otherSkinWhite", &C::C_OtherSkinW}, {"otherSkinBlack", &C::C_OtherSkinB}, {"otherBeard", &C::C_OtherBeard},
          {"otherMoustache", &C::C_OtherMoustache}}},
    };
}

constexpr glm::vec2 kQuestionWindow{1280.0f, 840.0f};

void BuildQuestionPanels(Engine& e, Object* ui, ControlInterfaz& s) {
    using C = ControlInterfaz;
    const std::vector<Category> categories = Categories();
    Ref<Object> C::*const panels[] = {&C::panelHair, &C::panelEyes, &C::panelAccessories, &C::panelOther};
    Ref<Label> C::*const titles[] = {&C::C_HairTitle, &C::C_EyesTitle, &C::C_AccTitle, &C::C_OtherTitle};
    Ref<Label> C::*const captions[] = {&C::C_Hair, &C::C_Eyes, &C::C_Accessories, &C::C_Other};
    void (C::*const openers[])() = {&C::ChangeVisibilityPanelHair, &C::ChangeVisibilityPanelEyes,
                                    &C::ChangeVisibilityPanelAccessories, &C::ChangeVisibilityPanelOther};

    // The four categories, each a large tile with its picture.
    Object* preguntas = Hidden(Overlay(e, ui, "panelPreguntas"));
    s.panelPreguntas = preguntas;
    Object* window = Window(e, preguntas, "ventana", kQuestionWindow);
    s.C_TitleNewQuestion = Title(e, window, "title", 150.0f);
    // Closing the categories returns to the game panel, as the back key does
    // from them: with no panel up nothing could be tapped any more.
    MakeIconButton(e, window, "close", "clues/no", Pin(Anchor::TopRight, {110.0f, 110.0f}, {26.0f, 26.0f}),
                   [ui = Ref<ControlInterfaz>(&s)] {
                       if (ControlInterfaz* c = ui.get()) {
                           c->ChangeVisibilityPanelPreguntas();
                           c->ChangeVisibilityPanelJuego();
                       }
                   },
                   {.color = kRed});
    const Grid tiles = Grid(2, 2, {36.0f, 36.0f}).In(Fill({50.0f, 170.0f, 50.0f, 50.0f}));
    for (std::size_t k = 0; k < categories.size(); ++k) {
        const Category& c = categories[k];
        Object* tile = IconTextButton(e, window, c.name, c.icon, "", tiles.Cell(static_cast<int>(k)), Listener(s, openers[k]),
                                      kTitleText, c.color);
        s.*captions[k] = Bold(tile->FindChild("label")->GetComponent<Label>());
    }

    // One panel per category with its questions; the back control returns to the categories.
    for (std::size_t k = 0; k < categories.size(); ++k) {
        const Category& c = categories[k];
        Object* panel = Hidden(Overlay(e, ui, c.panel));
        s.*panels[k] = panel;
        Object* list = Window(e, panel, "ventana", kQuestionWindow);
        s.*titles[k] = Title(e, list, "title", 150.0f);
        MakeIconButton(e, list, "back", "ui/back", Pin(Anchor::TopLeft, {110.0f, 110.0f}, {26.0f, 26.0f}),
                       Listener(s, &C::ChangeVisibilityPanelPreguntas), {.color = kSilver});
        const int count = static_cast<int>(c.questions.size());
        const int columns = count > 3 ? 2 : 1;
        const int rows = (count + columns - 1) / columns;
        const Insets area = columns == 1 ? Insets{240.0f, 170.0f, 240.0f, 50.0f} : Insets{50.0f, 170.0f, 50.0f, 50.0f};
        const Grid cells = Grid(columns, rows, {32.0f, 24.0f}).In(Fill(area));
        for (int q = 0; q < count; ++q) {
            const auto& [key, field] = c.questions[static_cast<std::size_t>(q)];
            const question_types::QuestionType* type = question_types::Find(key);
            const std::string icon = "clues/" + (type ? question_types::ClueChild(*type) : std::string());
            Object* control = IconTextButton(e, list, key, icon, "", cells.Cell(q),
                                             Listener(s, &C::MakeQuestion, std::string(key)), kBodyText, c.color);
            s.*field = Bold(control->FindChild("label")->GetComponent<Label>());
        }
    }

    // The confirmation of the picked question, over its list.
    Object* confirm = Hidden(Overlay(e, ui, "panelConfirm"));
    s.panelConfirm = confirm;
    Object* box = Window(e, confirm, "ventana", {1240.0f, 660.0f});
    s.C_ConfirmQuestionTitle = Title(e, box, "title");
    s.C_ConfirmQuestionHeader = TextAt(e, box, "header", Band(Side::Top, 70.0f, {60.0f, 150.0f, 60.0f, 0.0f}), "", kBodyText, kSoftInk);
    Bold(TextAt(e, box, "question", Band(Side::Top, 190.0f, {60.0f, 230.0f, 60.0f, 0.0f}), "", 72.0f, kNavy));
    Choice(e, box, 760.0f, Listener(s, &C::ChangeVisibilityPanelConfirm), Listener(s, &C::ConfirmQuestion));
}

// --- the answer ---------------------------------------------------------------------

void BuildAnswerPanel(Engine& e, Object* ui, ControlInterfaz& s) {
    // A tap anywhere on it dismisses the answer.
    Object* panel = Hidden(Overlay(e, ui, "panelRespuesta"));
    s.panelRespuesta = panel;
    panel->AddComponent<Button>()->AddListener(s, &ControlInterfaz::TocarRespuesta);
    Object* card = Window(e, panel, "Panel", {1100.0f, 560.0f}, {200.0f, 0.0f});
    Image* foto = Picture(e, panel, "foto", "chars/ask", Pin(Anchor::Centre, {340.0f, 425.0f}, {-560.0f, 0.0f}));
    foto->cornerRadius = 24.0f;
    const Track lines = Column(Weights{0.9f, 1.6f, 1.1f}, 12.0f, {70.0f, 50.0f, 70.0f, 60.0f});
    Aligned(Bold(TextAt(e, card, "titulo", lines.Cell(0), "", kBodyText, kSoftInk)), TextAlign::Left);
    Aligned(Bold(TextAt(e, card, "pregunta", lines.Cell(1), "", 72.0f, kNavy)), TextAlign::Left);
    Aligned(Bold(TextAt(e, card, "respuesta", lines.Cell(2), "", 80.0f, {0.2f, 0.6f, 0.3f, 1.0f})), TextAlign::Left);
    // Yes or No at a glance: the answer's own tick or cross at its end.
    Picture(e, card, "icono", "clues/si", Pin(Anchor::BottomRight, {130.0f, 130.0f}, {50.0f, 40.0f}));
    // Under the card: the first few times, how to go on; after the player's
    // own question, a shortcut that folds the cards the answer rules out and
    // ends the turn (a tap anywhere else opens the grid to decide card by card).
    Aligned(Hidden(TextAt(e, panel, "hint", Pin(Anchor::Centre, {600.0f, 100.0f}, {-170.0f, 370.0f}), "", kBodyText,
                          kWhite)->gameObject())->GetComponent<Label>(),
            TextAlign::Left);
    Object* fold = Hidden(MakeButton(e, panel, "foldAll", "", Pin(Anchor::Centre, {440.0f, 130.0f}, {530.0f, 370.0f}),
                                     Listener(s, &ControlInterfaz::DoblarDesdeRespuesta), {.color = kTeal}));
    Label* caption = Bold(fold->FindChild("label")->GetComponent<Label>());
    caption->fontSize = 44.0f;
    caption->color = kWhite;
}

// --- the card grids -----------------------------------------------------------------

constexpr int kGridColumns = 6;
constexpr int kGridRows = 4;

/// Cell `n` (1 to 24) of a grid of cards: a button whose own face frames
/// the portrait "pic", with the name "name" on a plate over the portrait's foot.
Object* BuildCell(Engine& e, Object* grid, int n, const Region& where, const std::string& placeholder) {
    Object* cell = Box(e, grid, std::to_string(n), where);
    auto* face = cell->AddComponent<Image>();
    face->cornerRadius = 20.0f;
    cell->AddComponent<Button>();
    Image* pic = Picture(e, cell, "pic", placeholder, Fill(Insets::All(9.0f)));
    pic->preserveAspect = false; // the cell has the portrait's proportions
    pic->cornerRadius = 12.0f;
    Object* plate = Box(e, cell, "plate", Band(Side::Bottom, 50.0f, {14.0f, 0.0f, 14.0f, 14.0f}));
    auto* plateImage = plate->AddComponent<Image>();
    plateImage->color = kCream;
    plateImage->cornerRadius = 12.0f;
    plateImage->raycastTarget = false;
    Bold(TextAt(e, cell, "name", Band(Side::Bottom, 50.0f, {16.0f, 0.0f, 16.0f, 14.0f}), "", kSmallText, kInk));
    return cell;
}

/// A 6 x 4 grid of portrait-shaped cells, as large as `height` allows,
/// centred in the space left of the grid's side column and `top` down.
Grid CardGrid(float top, float height, float sideColumn) {
    constexpr glm::vec2 kGap{18.0f, 18.0f};
    const float cellH = (height - (kGridRows - 1) * kGap.y) / kGridRows;
    const float cellW = cellH * portrait_art::kPortraitWidth / portrait_art::kPortraitHeight;
    const glm::vec2 size{kGridColumns * cellW + (kGridColumns - 1) * kGap.x, height};
    const float middle = (ui_layout::kReferenceWidth - sideColumn) / 2;
    return Grid(kGridColumns, kGridRows, kGap).In(Pin(Anchor::TopLeft, size, {middle - size.x / 2, top}));
}

void BuildGrids(Engine& e, Object* ui, ControlInterfaz& s) {
    using C = ControlInterfaz;
    // Until the screen copies the board's own pictures, a cell shows the
    // portrait of its number in the style of the chosen board.
    const int board = ControlPartida::Tablero(e);
    const auto placeholder = [board](int n) {
        return std::string("chars/") + PictureFolder(board) + "/Materials/" + std::to_string(n);
    };
    // The grid keeps a column at the right for its thumb control.
    constexpr float kSideColumn = 300.0f;

    // The interface grid: tap to cross a card out, or to name it while solving.
    Object* fichas = Hidden(Overlay(e, ui, "panelFichas", kBackdrop));
    s.panelFichas = fichas;
    const Grid cells = CardGrid(36.0f, ui_layout::kReferenceHeight - 72.0f, kSideColumn);
    for (int n = 1; n <= kCardCount; ++n) {
        Object* cell = BuildCell(e, fichas, n, cells.Cell(n - 1), placeholder(n));
        cell->GetComponent<Button>()->AddListener(s, &C::CambiarEstadoFichaInterfaz, std::to_string(n));
        Image* cross = Picture(e, cell, "cross", "ui/cross", Fill({24.0f, 20.0f, 24.0f, 70.0f}));
        cross->SetEnabled(false); // the screen shows it on a crossed-out card
        Hidden(Picture(e, cell, "assistant", "ui/hint", Pin(Anchor::TopRight, {70.0f, 70.0f}, {-10.0f, -10.0f}))->gameObject());
        // Blinks only when the assistant points at the card.
        cell->AddComponent<blink>()->initOnStart = false;
    }
    // The side column says what the grid is for, offers to fold every marked
    // card at once, and holds the control that closes it ("Done").
    Aligned(Bold(TextAt(e, fichas, "titulo", Pin(Anchor::TopRight, {270.0f, 270.0f}, {16.0f, 40.0f}), "", 44.0f, kGold)),
            TextAlign::Center);
    // The first few times, how the marks are used.
    Aligned(Hidden(TextAt(e, fichas, "hint", Pin(Anchor::TopRight, {270.0f, 180.0f}, {16.0f, 320.0f}), "", kSmallText,
                          kWhite)->gameObject())->GetComponent<Label>(),
            TextAlign::Center);
    Object* foldAll = Hidden(MakeButton(e, fichas, "foldAll", "", Pin(Anchor::Right, {250.0f, 170.0f}, {25.0f, 60.0f}),
                                        Listener(s, &C::DoblarMarcadas), {.color = kTeal}));
    Label* foldCaption = Bold(foldAll->FindChild("label")->GetComponent<Label>());
    foldCaption->fontSize = 40.0f;
    foldCaption->color = kWhite;
    s.C_FoldMarked = foldCaption;
    Object* close = MakeIconButton(e, fichas, "close", "ui/back", Pin(Anchor::BottomRight, {220.0f, 200.0f}, {40.0f, 40.0f}),
                                   Listener(s, &C::ChangeVisibilityPanelFichas), {.color = kYellow});
    Apply(*close->FindChild("icon")->GetComponent<RectTransform>(), Pin(Anchor::Top, {110.0f, 110.0f}, {0.0f, 16.0f}));
    s.C_GridDone = Bold(TextAt(e, close, "caption", Band(Side::Bottom, 66.0f, {8.0f, 0.0f, 8.0f, 12.0f}), "", 40.0f, kNavy));

    // The choice grid: its direct children with a picture are greyed and
    // highlighted by the screen, so nothing else at its top level carries one.
    Object* elegir = Hidden(Overlay(e, ui, "panelElegirFicha", kBackdrop));
    s.panelElegirFicha = elegir;
    Aligned(Bold(TextAt(e, elegir, "desc", Band(Side::Top, 110.0f, {40.0f, 14.0f, kSideColumn, 0.0f}), "", 56.0f, kGold)),
            TextAlign::Center);
    const Grid choice = CardGrid(134.0f, ui_layout::kReferenceHeight - 164.0f, kSideColumn);
    for (int n = 1; n <= kCardCount; ++n) {
        Object* cell = BuildCell(e, elegir, n, choice.Cell(n - 1), placeholder(n));
        cell->GetComponent<Button>()->AddListener(s, &C::PlayerEligeFicha, std::to_string(n));
    }
    Hidden(MakeIconButton(e, elegir, "close", "clues/si", Pin(Anchor::BottomRight, {220.0f, 200.0f}, {40.0f, 30.0f}),
                          Listener(s, &C::PlayerConfirmaFicha), {.color = kGreen}));

    // Naming a character: over the interface grid.
    Object* resolver = Hidden(Overlay(e, ui, "panelConfirmResolver"));
    s.panelConfirmResolver = resolver;
    Object* window = Window(e, resolver, "ventana", {1340.0f, 720.0f});
    const Insets right{440.0f, 0.0f, 50.0f, 0.0f};
    s.C_TitleResolve = Aligned(Title(e, window, "title", 50.0f), TextAlign::Center);
    Apply(*s.C_TitleResolve->gameObject()->GetComponent<RectTransform>(), Band(Side::Top, 110.0f, {right.left, 28.0f, right.right, 0.0f}));
    Bold(TextAt(e, window, "question", Band(Side::Top, 170.0f, {right.left, 150.0f, right.right, 0.0f}), "", 64.0f, kNavy));
    s.C_ResolveAdvice =
        TextAt(e, window, "advice", Band(Side::Top, 130.0f, {right.left, 330.0f, right.right, 0.0f}), "", kSmallText, kRed);
    s.C_ResolveAdvice->bold = true;
    const Track row = Row(2, 60.0f).In(Band(Side::Bottom, kChoiceHeight, {right.left + 40.0f, 0.0f, right.right + 40.0f, 50.0f}));
    MakeIconButton(e, window, "cancel", "clues/no", row.Cell(0), Listener(s, &C::CerrarPanelConfirmarResolver), {.color = kRed});
    MakeIconButton(e, window, "confirm", "clues/si", row.Cell(1), Listener(s, &C::ConfirmarResolucion), {.color = kGreen});
    Image* charImage = Picture(e, resolver, "charImage", placeholder(1), Pin(Anchor::Centre, {320.0f, 400.0f}, {-420.0f, 0.0f}));
    charImage->cornerRadius = 24.0f;
    // A badge on the portrait; it keeps the text it is given here.
    Object* badge = Box(e, resolver, "resolveBadge", Pin(Anchor::Centre, {110.0f, 110.0f}, {-290.0f, -190.0f}));
    auto* badgeImage = badge->AddComponent<Image>();
    badgeImage->color = kYellow;
    badgeImage->cornerRadius = 55.0f;
    badgeImage->raycastTarget = false;
    s.C_ResolveText = Bold(TextAt(e, badge, "text", Fill(), "?", 72.0f, kNavy));
}

// --- log ----------------------------------------------------------------------------

/// Lines of the log, newest first; each holds a question and its answer.
constexpr int kLogLines = 34;
constexpr float kLogLineHeight = 112.0f;

void BuildLog(Engine& e, Object* ui, ControlInterfaz& s) {
    Object* panel = Hidden(Overlay(e, ui, "panelHistorial", kBackdrop));
    s.panelHistorial = panel;
    s.C_TitleHistory = Bold(TextAt(e, panel, "title", Band(Side::Top, 120.0f, {180.0f, 20.0f, 180.0f, 0.0f}), "", kTitleText, kGold));
    MakeIconButton(e, panel, "close", "clues/no", Pin(Anchor::TopRight, {120.0f, 120.0f}, {40.0f, 20.0f}),
                   Listener(s, &ControlInterfaz::ChangeVisibilityPanelHistory), {.color = kRed});

    Object* view = Box(e, panel, "Historial", Fill({60.0f, 160.0f, 60.0f, 40.0f}));
    auto* paper = view->AddComponent<Image>(); // also what a drag presses on to scroll
    paper->color = kCream;
    paper->cornerRadius = 28.0f;
    auto* scroll = view->AddComponent<ScrollView>();
    Object* viewport = Box(e, view, "Viewport", Fill({30.0f, 20.0f, 30.0f, 20.0f}));
    Object* content = e.CreateObject("Content", viewport);
    auto* rect = content->AddComponent<RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 0.0f};
    rect->pivot = {0.5f, 0.0f};
    rect->sizeDelta = {0.0f, kLogLines * kLogLineHeight};
    rect->anchoredPosition = {0.0f, 0.0f};
    scroll->content = content;
    const Track lines = Column(kLogLines, 0.0f);
    for (int k = 1; k <= kLogLines; ++k)
        Aligned(Bold(TextAt(e, content, std::to_string(k), lines.Cell(k - 1), "", 40.0f, kInk)), TextAlign::Left);
}

// --- opening and hand-over ----------------------------------------------------------

void BuildCoinPanel(Engine& e, Object* ui, ControlInterfaz& s) {
    Object* panel = Hidden(Overlay(e, ui, "panelCoin", {0.04f, 0.06f, 0.13f, 0.45f}));
    s.panelCoin = panel;
    Object* window = Window(e, panel, "ventana", {1040.0f, 600.0f});
    s.TextoElegirLadoCoin = Title(e, window, "prompt");
    const Track sides = Row(2, 160.0f).In(Pin(Anchor::Bottom, {680.0f, 260.0f}, {0.0f, 140.0f}));
    MakeIconButton(e, window, "ElegidoLadoCoin_cara", "ui/cara", sides.Cell(0),
                   Listener(s, &ControlInterfaz::ElegidoLadoCoin, std::string("cara")),
                   {.color = {1.0f, 0.84f, 0.32f, 1.0f}, .cornerRadius = 130.0f});
    MakeIconButton(e, window, "ElegidoLadoCoin_cruz", "ui/cruz", sides.Cell(1),
                   Listener(s, &ControlInterfaz::ElegidoLadoCoin, std::string("cruz")),
                   {.color = {0.78f, 0.8f, 0.86f, 1.0f}, .cornerRadius = 130.0f});
    // Each side's name under it, so that the choice says what it is.
    const Track names = Row(2, 160.0f).In(Pin(Anchor::Bottom, {680.0f, 90.0f}, {0.0f, 40.0f}));
    s.C_CoinCara = Bold(TextAt(e, window, "nombreCara", names.Cell(0), "", kBodyText, kNavy));
    s.C_CoinCruz = Bold(TextAt(e, window, "nombreCruz", names.Cell(1), "", kBodyText, kNavy));

    // The toss itself, after the choice: the coin flips large in the middle
    // of the screen, lands, and the side it shows says who starts.
    Object* toss = Hidden(Overlay(e, ui, "panelMoneda", {0.04f, 0.06f, 0.13f, 0.45f}));
    s.panelMoneda = toss;
    Object* box = Window(e, toss, "ventana", {1040.0f, 760.0f});
    Image* coin = Picture(e, box, "moneda", "ui/cara", Pin(Anchor::Top, {330.0f, 330.0f}, {0.0f, 60.0f}));
    coin->cornerRadius = 165.0f;
    auto* flip = coin->gameObject()->AddComponent<CoinFlip>();
    flip->faceCara = e.resources().LoadTexture("ui/cara");
    flip->faceCruz = e.resources().LoadTexture("ui/cruz");
    Bold(TextAt(e, box, "lado", Pin(Anchor::Top, {960.0f, 120.0f}, {0.0f, 410.0f}), "", 96.0f, kNavy));
    Bold(TextAt(e, box, "quienEmpieza", Pin(Anchor::Top, {960.0f, 180.0f}, {0.0f, 540.0f}), "", 64.0f, kSoftInk));
}

void BuildHandOver(Engine& e, Object* ui, ControlInterfaz& s) {
    // Opaque, so that the next player does not see the previous one's board
    // while the device changes hands; a tap anywhere continues.
    Object* panel = Hidden(Overlay(e, ui, "panelChangePlayer", kNavy));
    s.panelChangePlayer = panel;
    panel->AddComponent<Button>()->AddListener(s, &ControlInterfaz::ChangeVisibilityPanelChangePlayer);
    Object* card = Window(e, panel, "Panel", {1300.0f, 520.0f});
    Picture(e, card, "icon", "ui/cards", Pin(Anchor::Top, {140.0f, 140.0f}, {0.0f, 40.0f}));
    Bold(TextAt(e, card, "titulo", Fill({60.0f, 190.0f, 60.0f, 40.0f}), "", 72.0f, kNavy));
}

// --- clue, options, exit ------------------------------------------------------------

void BuildCluePanel(Engine& e, Object* ui, ControlInterfaz& s) {
    using C = ControlInterfaz;
    Object* panel = Hidden(Overlay(e, ui, "panelRewarded"));
    s.panelRewarded = panel;
    // Every child of the window is either part of the offer (video, cancel,
    // confirm) or of the clue, and the two sets take turns.
    Object* window = Window(e, panel, "ventana", {1160.0f, 760.0f});
    Object* video = IconTextButton(e, window, "video", "ui/video", "", Pin(Anchor::Top, {1000.0f, 360.0f}, {0.0f, 60.0f}),
                                   Listener(s, &C::RequestRewardedVideo, 0), kTitleText, kPurple);
    s.C_HelpTitle = Bold(video->FindChild("label")->GetComponent<Label>());
    video->FindChild("label")->GetComponent<Label>()->color = kWhite;
    Choice(e, window, 760.0f, Listener(s, &C::ShowPanelRewarded), Listener(s, &C::RequestRewardedVideo, 0));

    Hidden(Bold(TextAt(e, window, "pistaTitle", Band(Side::Top, 120.0f, {60.0f, 50.0f, 60.0f, 0.0f}), "", 80.0f, kNavy))
               ->gameObject());
    const std::vector<std::string>& clues = portrait_art::ClueNames();
    for (const std::string& name : clues) {
        if (name == "si" || name == "no") continue;
        Hidden(Picture(e, window, name, "clues/" + name, Pin(Anchor::Centre, {300.0f, 300.0f}, {0.0f, -20.0f}))->gameObject());
    }
    for (const char* mark : {"si", "no"})
        Hidden(Picture(e, window, mark, std::string("clues/") + mark, Pin(Anchor::Centre, {130.0f, 130.0f}, {190.0f, 90.0f}))
                   ->gameObject());
    Hidden(MakeIconButton(e, window, "closeRewarded", "clues/si", Pin(Anchor::Bottom, {340.0f, kChoiceHeight}, {0.0f, 44.0f}),
                          Listener(s, &C::ShowPanelRewarded), {.color = kGreen}));
}

void BuildOptions(Engine& e, Object* ui, ControlInterfaz& s, options& settings) {
    using C = ControlInterfaz;
    Object* panel = Hidden(Overlay(e, ui, "panelOptions"));
    s.panelOptions = panel;
    Object* window = Window(e, panel, "ventana", {1160.0f, 560.0f});
    const Track row = Row(4, 48.0f).In(Pin(Anchor::Top, {1000.0f, 220.0f}, {0.0f, 60.0f}));
    const auto toggle = [&](const char* name, const char* icon, void (options::*flip)(), int cell) {
        Object* button = MakeIconButton(e, window, name, icon, row.Cell(cell), Listener(settings, flip), {.color = kSilver});
        button->GetComponent<Button>()->AddListener(s, &C::DrawOptionsControls);
        Hidden(Picture(e, button, "isOff", "ui/off", Pin(Anchor::Centre, {150.0f, 150.0f}))->gameObject());
        return button;
    };
    s.buttonMusic = toggle("buttonMusic", "ui/music", &options::TurnOnOffMusic, 0);
    s.buttonSfx = toggle("buttonSfx", "ui/sound", &options::TurnOnOffSfx, 1);
    MakeIconButton(e, window, "exit", "ui/exit", row.Cell(2), Listener(s, &C::ShowExitGame), {.color = kRed});
    MakeIconButton(e, window, "resume", "clues/si", row.Cell(3), Listener(s, &C::ChangeVisibilityPanelJuego),
                   {.color = kGreen});
    // For players who know the questions: a picked one is asked at once.
    Object* quick = MakeButton(e, window, "quickAsk", "", Pin(Anchor::Bottom, {1000.0f, 150.0f}, {0.0f, 50.0f}),
                               Listener(s, &C::CambiarPreguntaRapida), {.color = kSilver});
    s.C_QuickAsk = Bold(quick->FindChild("label")->GetComponent<Label>());
    s.C_QuickAsk->fontSize = 48.0f;

    Object* exit = Hidden(Overlay(e, ui, "panelExitGame"));
    s.panelExitGame = exit;
    Object* box = Window(e, exit, "ventana", {1160.0f, 500.0f});
    s.C_OptionsExitGame = Bold(TextAt(e, box, "question", Fill({60.0f, 50.0f, 60.0f, kChoiceHeight + 80.0f}), "", 72.0f, kNavy));
    Choice(e, box, 760.0f, Listener(s, &C::ChangeVisibilityPanelJuego), Listener(s, &C::ReturnToMenu));
}

// --- end of the match ---------------------------------------------------------------

void BuildResult(Engine& e, Object* ui, ControlInterfaz& s, int board) {
    using C = ControlInterfaz;
    const std::string folder = std::string("chars/") + PictureFolder(board) + "/Materials/";
    Object* panel = Hidden(Overlay(e, ui, "panelGameResult", kBackdrop));
    s.panelGameResult = panel;
    Picture(e, panel, "confetti", "ui/confetti", Band(Side::Top, 560.0f))->preserveAspect = false;
    Bold(TextAt(e, panel, "title", Pin(Anchor::Top, {1400.0f, 130.0f}, {0.0f, 50.0f}), "", 104.0f, kGold));
    Picture(e, panel, "star1", "ui/star", Pin(Anchor::Top, {130.0f, 130.0f}, {-190.0f, 210.0f}));
    Picture(e, panel, "star2", "ui/star", Pin(Anchor::Top, {170.0f, 170.0f}, {0.0f, 180.0f}));
    Picture(e, panel, "star3", "ui/star", Pin(Anchor::Top, {130.0f, 130.0f}, {190.0f, 210.0f}));
    Picture(e, panel, "winLogo", "ui/trophy", Pin(Anchor::Top, {240.0f, 240.0f}, {0.0f, 370.0f}));
    Hidden(Picture(e, panel, "loseLogo", "ui/lose", Pin(Anchor::Top, {240.0f, 240.0f}, {0.0f, 370.0f}))->gameObject());
    s.celebracion = panel->AddComponent<Celebration>();

    // The two secret characters, player 1 at the left.
    for (int side = 1; side <= 2; ++side) {
        const float x = side == 1 ? -540.0f : 540.0f;
        Object* player = Box(e, panel, "player" + std::to_string(side), Pin(Anchor::Top, {280.0f, 420.0f}, {x, 220.0f}));
        Image* card = Picture(e, player, "card", folder + std::to_string(side), Band(Side::Top, 350.0f));
        card->cornerRadius = 24.0f;
        if (side == 2) Bold(TextAt(e, player, "title", Band(Side::Bottom, 60.0f), "", 44.0f, kWhite));
    }

    // The coin box, with the offer to double the coins by a video.
    Object* reward = Box(e, panel, "rewardPanel", Pin(Anchor::Top, {660.0f, 150.0f}, {0.0f, 650.0f}));
    auto* pill = reward->AddComponent<Image>();
    pill->color = kCream;
    pill->cornerRadius = 75.0f;
    pill->raycastTarget = false;
    Picture(e, reward, "coin", "ui/coin", Pin(Anchor::Left, {110.0f, 110.0f}, {24.0f, 0.0f}));
    Label* qty = Bold(TextAt(e, reward, "qty", Fill({150.0f, 10.0f, 330.0f, 10.0f}), "+4", 80.0f, kNavy));
    // The coins won count up as the result comes in, and stop on the amount.
    auto* count = qty->gameObject()->AddComponent<CoinCounter>();
    count->prefix = "+";
    count->countSeconds = 0.8f;
    s.contadorMonedas = count;
    Object* doubling = Box(e, reward, "panelDouble", Band(Side::Right, 310.0f, {0.0f, 16.0f, 16.0f, 16.0f}));
    IconTextButton(e, doubling, "double", "ui/video", "x2", Fill(), Listener(s, &C::RequestRewardedVideo, 1), 64.0f, kPurple)
        ->FindChild("label")
        ->GetComponent<Label>()
        ->color = kWhite;

    const Track buttons = Row(2, 60.0f).In(Pin(Anchor::Bottom, {1080.0f, 150.0f}, {0.0f, 60.0f}));
    Object* exit = MakeButton(e, panel, "ReturnToMenu", "", buttons.Cell(0), Listener(s, &C::ReturnToMenu), {.color = kBlue});
    s.C_VictoryButtonExit = Bold(exit->FindChild("label")->GetComponent<Label>());
    Object* again = MakeButton(e, panel, "ReloadCurrentScene", "", buttons.Cell(1), Listener(s, &C::ReloadCurrentScene),
                               {.color = kGreen});
    s.C_VictoryButtonRepeat = Bold(again->FindChild("label")->GetComponent<Label>());

    // The computer names the player's character; its continue control leads to the loss.
    Object* solved = Hidden(Overlay(e, ui, "panelCPUResolved"));
    s.panelCPUResolved = solved;
    Object* window = Window(e, solved, "Panel", {1160.0f, 820.0f});
    s.C_CPUResolvesTitle = Title(e, window, "title");
    Image* who = Picture(e, window, "charImage", folder + "1", Pin(Anchor::Top, {290.0f, 360.0f}, {0.0f, 150.0f}));
    who->cornerRadius = 24.0f;
    Bold(TextAt(e, window, "solucion", Pin(Anchor::Top, {1060.0f, 110.0f}, {0.0f, 525.0f}), "", 64.0f, kNavy));
    MakeIconButton(e, window, "continue", "clues/si", Pin(Anchor::Bottom, {420.0f, 130.0f}, {0.0f, 36.0f}),
                   Listener(s, &C::showYouLose), {.color = kGreen});
}

} // namespace

void BuildMatchScreen(Engine& e, ControlInterfaz& screen, options& settings) {
    Object* ui = screen.gameObject();
    // Online, the room's board: the creator's, whatever this device has stored.
    const int board = ControlPartida::Tablero(e);

    // Back to front: the header and the game panel lie under every panel that opens over them.
    const Header player = BuildHeader(e, ui, 1);
    const Header cpu = BuildHeader(e, ui, 2);
    screen.panelPlayer = player.box;
    screen.flechaPlayer = player.arrow;
    screen.P1avatarBack = player.avatar;
    screen.hider1 = player.hider;
    screen.panelCPU = cpu.box;
    screen.flechaCPU = cpu.arrow;
    screen.P2avatarBack = cpu.avatar;
    screen.hider2 = cpu.hider;

    BuildCardNameTags(e, ui, screen);
    BuildGamePanel(e, ui, screen);
    BuildOnlineStatus(e, ui);
    BuildFloatingMessage(e, ui);
    BuildTurnBanner(e, ui, screen);
    BuildLog(e, ui, screen);
    BuildGrids(e, ui, screen);
    BuildQuestionPanels(e, ui, screen);
    BuildAnswerPanel(e, ui, screen);
    BuildCoinPanel(e, ui, screen);
    BuildCluePanel(e, ui, screen);
    BuildOptions(e, ui, screen, settings);
    BuildResult(e, ui, screen, board);
    BuildHandOver(e, ui, screen);
}

} // namespace ff
