#include "match_ui/ControlInterfaz.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "ads/ADManager.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "match/ControlPartida.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Contrast.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/CardNameTags.hpp"
#include "presentation/Celebration.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlip.hpp"
#include "presentation/TouchCamera.hpp"
#include "presentation/TurnBanner.hpp"
#include "presentation/blink.hpp"
#include "presentation/fichaAtributos.hpp"
#include "presentation/fichaMover.hpp"
#include "progress/GPGSIds.hpp"
#include "progress/PrefKeys.hpp"
#include "progress/Wallet.hpp"
#include "rules/Board.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {

constexpr int kLogLines = 34;
/// The paper the log is written on (the scene's cream).
constexpr Color kLogPaper{0.99f, 0.96f, 0.9f, 1.0f};
const Color kChoiceGrey{120.0f / 255.0f, 120.0f / 255.0f, 120.0f / 255.0f, 1.0f};
const Color kChoicePicked{225.0f / 255.0f, 25.0f / 255.0f, 25.0f / 255.0f, 1.0f};

int Players() { return PlayerPrefs::GetInt(pref_keys::kPlayers); }
// One person on this device: against the computer, or online.
bool OnePlayer() { return pref_keys::OnePersonHere(Players()); }
bool Online() { return Players() == pref_keys::kOnlinePlayers; }
int Other(int side) { return side == 1 ? 2 : 1; }

/// Seconds a just-shown answer ignores taps, so that a tap meant for what
/// was under it cannot dismiss the answer unread.
constexpr double kAnswerTapGuard = 0.5;
/// Seconds the computer's question stays up unless tapped away sooner: long
/// enough to read it, so that a player need not tap after every computer turn.
constexpr double kComputerAnswerSeconds = 4.0;
/// Seconds the grid stays up after "Fold marked" before the turn ends by
/// itself, so that the player sees the crosses land (a tap on a card keeps it open).
constexpr double kFoldedPause = 0.6;
/// How many times each hint is shown.
constexpr int kHintShowings = 3;

/// Whether the hint counted under `key` is still due, counting this showing when it is.
bool ShowHint(const char* key) {
    if (PlayerPrefs::GetInt(key) >= kHintShowings) return false;
    PlayerPrefs::AddInt(key, 1);
    return true;
}

// Counts saturate in the store: a hand-edited value at the end of int stays there.
void AddToPref(const std::string& key, int amount) { PlayerPrefs::AddInt(key, amount); }

// --- scene objects, each step forgiving a missing one ----------------------------

Object* Child(Object* o, std::string_view path) { return o ? o->FindByPath(path) : nullptr; }
Object* Child(const Ref<Object>& o, std::string_view path) { return Child(o.get(), path); }
bool Up(const Ref<Object>& o) { return o && o->activeSelf(); }
void Show(Object* o, bool active) {
    if (o) o->SetActive(active);
}
void Show(const Ref<Object>& o, bool active) { Show(o.get(), active); }

Label* LabelOf(Object* o) { return o ? o->GetComponent<Label>() : nullptr; }
Image* ImageOf(Object* o) { return o ? o->GetComponent<Image>() : nullptr; }
Button* ButtonOf(Object* o) { return o ? o->GetComponent<Button>() : nullptr; }

void SetText(Label* label, const std::string& text) {
    if (label) label->text = text;
}
void SetText(Object* o, const std::string& text) { SetText(LabelOf(o), text); }
void SetText(const Ref<Label>& label, const std::string& text) { SetText(label.get(), text); }
std::string TextOf(Object* o) {
    const Label* label = LabelOf(o);
    return label ? label->text : std::string();
}

void Tint(Image* image, const Color& color) {
    if (image) image->color = color;
}
/// Keeps the picture's colour and gives it `alpha` (0 to 255).
void SetAlpha(Image* image, int alpha) {
    if (image) image->color.a = static_cast<float>(std::clamp(alpha, 0, 255)) / 255.0f;
}
void SetPicture(Image* image, const Texture* picture) {
    if (image && picture) image->sprite = picture;
}
void SetInteractable(Object* o, bool interactable) {
    if (Button* b = ButtonOf(o)) b->interactable = interactable;
}

/// The card number that a cell's name gives ("1" to "24"), or 0.
int CardNumber(const std::string& name) {
    int n = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), n);
    return error == std::errc{} && end == name.data() + name.size() && n >= 1 && n <= kCardCount ? n : 0;
}

// --- the presentation's components ---------------------------------------------------

Object* MainCameraObject(Engine& e) {
    Camera* camera = MainCamera(e);
    return camera ? camera->gameObject() : nullptr;
}
TouchCamera* TouchCameraOf(Engine& e) {
    Object* cam = MainCameraObject(e);
    return cam ? cam->GetComponent<TouchCamera>() : nullptr;
}
// The lock is shared by every touch camera; the main camera's one takes the call.
void LockCamera(Engine& e) {
    if (TouchCamera* touch = TouchCameraOf(e)) touch->BloquearCamaraPermanente();
}
void UnlockCamera(Engine& e) {
    if (TouchCamera* touch = TouchCameraOf(e)) touch->DesbloquearCamara();
}

fichaMover* MoverOf(Object* card) { return card ? card->GetComponent<fichaMover>() : nullptr; }
bool IsClosed(Object* card) {
    const fichaMover* mover = MoverOf(card);
    return mover && mover->isClosed;
}
void LayDown(Object* card) {
    if (fichaMover* mover = MoverOf(card)) mover->BajarFicha();
}
void StandUp(Object* card) {
    if (fichaMover* mover = MoverOf(card)) mover->SubirFicha();
}

blink* BlinkOf(Object* cell) { return cell ? cell->GetComponent<blink>() : nullptr; }
void StartBlink(Object* cell) {
    if (blink* b = BlinkOf(cell)) b->StartBlink();
}
void StopBlink(Object* cell) {
    if (blink* b = BlinkOf(cell)) b->StopBlink();
}

// --- boards ---------------------------------------------------------------------

Object* CardOf(Object* board, int n) { return Child(board, "fichas/ficha" + std::to_string(n)); }
fichaAtributos* RecordOf(Object* card) { return card ? card->GetComponent<fichaAtributos>() : nullptr; }
std::string NameOf(Object* card) {
    const fichaAtributos* r = RecordOf(card);
    return r ? r->nombre : std::string();
}

} // namespace

ControlInterfaz::ControlInterfaz() = default;

// --- start and back key ---------------------------------------------------------------

void ControlInterfaz::Start() {
    if (Object* gc = engine().FindWithTag("GameController")) CtrlPartida = gc->GetComponent<ControlPartida>();
    InicializarPorIdioma();
    InicializarFichas();
    PlayerPrefs::SetInt(pref_keys::kAssistant, 1);
    options::LoadMusicStatus();
    PlayerPrefs::SetInt(pref_keys::HelpUsed(1), 0);
    PlayerPrefs::SetInt(pref_keys::HelpUsed(2), 0);
    Show(hider1, !OnePlayer());
    Show(hider2, !OnePlayer());
    Tint(ImageOf(flechaPlayer.get()), options::BoardColors(ControlPartida::ColorLado(engine(), 1)));
    Tint(ImageOf(flechaCPU.get()), options::BoardColors(ControlPartida::ColorLado(engine(), 2)));
    const int board = ControlPartida::Tablero(engine());
    if (board >= 1) CFolder = std::to_string(board);
    ColorBoards();
}

void ControlInterfaz::InicializarPorIdioma() {
    SetText(TextoElegirLadoCoin, Diccionario::CoinSelection());
    SetText(C_FoldMarked, Diccionario::FoldMarked());
    SetText(C_QuickAsk, Diccionario::QuickAsk());
    SetText(C_GridDone, Diccionario::GridDone());
    SetText(C_CoinCara, Diccionario::CoinSideName("cara"));
    SetText(C_CoinCruz, Diccionario::CoinSideName("cruz"));
    SetText(Child(panelPlayer, "stats"), Diccionario::GetPlayerTitle(1));
    // Against the computer its box names the level it plays.
    SetText(Child(panelCPU, "stats"), Players() == 1 && CtrlPartida ? Diccionario::LevelName(CtrlPartida->nivel)
                                                                 : Diccionario::GetPlayerTitle(2));
    SetText(C_ButtonResolve, Diccionario::ButtonResolve());
    SetText(C_TitleResolve, Diccionario::ButtonResolve());
    SetText(C_ButtonAsk, Diccionario::ButtonAsk());
    SetText(C_TitleHistory, Diccionario::TitleResponseHistory());
    SetText(C_OptionsExitGame, Diccionario::OptionsExitGame());
    for (const Ref<Label>* title : {&C_TitleNewQuestion, &C_ConfirmQuestionTitle, &C_HairTitle, &C_EyesTitle,
                                    &C_AccTitle, &C_OtherTitle})
        SetText(*title, Diccionario::TitleNewQuestion());
    SetText(C_ResolveAdvice, Diccionario::ResolveAdvice());
    SetText(C_Hair, Diccionario::Hair());
    SetText(C_Eyes, Diccionario::Eyes());
    SetText(C_Accessories, Diccionario::Accessories());
    SetText(C_Other, Diccionario::Other());
    SetText(C_HairBrown, Diccionario::Brown());
    SetText(C_HairBlack, Diccionario::Black());
    SetText(C_HairBlonde, Diccionario::Blonde());
    SetText(C_HairGinger, Diccionario::Ginger());
    SetText(C_HairLong, Diccionario::Long());
    SetText(C_HairShort, Diccionario::Short());
    SetText(C_HairBald, Diccionario::Bald());
    SetText(C_EyesBrown, Diccionario::Brown());
    SetText(C_EyesGreen, Diccionario::Green());
    SetText(C_EyesBlue, Diccionario::Blue());
    SetText(C_AccGlasses, Diccionario::Glasses());
    SetText(C_AccEarrings, Diccionario::Earrings());
    SetText(C_AccHair, Diccionario::AccHair());
    SetText(C_AccHat, Diccionario::Hat());
    SetText(C_OtherSkinW, Diccionario::Skin());
    SetText(C_OtherSkinB, Diccionario::Skin());
    SetText(C_OtherBeard, Diccionario::Beard());
    SetText(C_OtherMoustache, Diccionario::Moustache());
    SetText(C_ConfirmQuestionHeader, Diccionario::ConfirmQuestionHeader());
    SetText(C_VictoryButtonExit, Diccionario::VictoryButtonExit());
    SetText(C_VictoryButtonRepeat, Diccionario::VictoryButtonRepeat());
    SetText(C_CPUResolvesTitle, Diccionario::CPUResolvesTitle());
    SetText(C_Help, Diccionario::Help());
    SetText(C_HelpTitle, Diccionario::HelpTitle());
}

bool ControlInterfaz::PanelJuegoDesnudo() const {
    if (!Up(panelJuego)) return false;
    for (const Ref<Object>* panel :
         {&panelCoin, &panelMoneda, &panelHistorial, &panelFichas, &panelPreguntas, &panelHair, &panelEyes, &panelAccessories,
          &panelOther, &panelConfirm, &panelConfirmResolver, &panelRespuesta, &panelCPUResolved, &panelOptions,
          &panelExitGame, &panelElegirFicha, &panelChangePlayer, &panelGameResult, &panelRewarded})
        if (Up(*panel)) return false;
    return true;
}

void ControlInterfaz::Update(double) {
    if (Online()) MostrarEstadoOnline();
    // Whatever closed the last panel (its own control, the grid's, the log's
    // or the back key), the bare game panel gives the table back to the fingers.
    // The computer's header says it is thinking, its dots running, while it does.
    if (Object* thinking = Child(gameObject(), "pensando")) {
        const bool on = CtrlPartida && CtrlPartida->cpuPensando() && !Up(panelGameResult);
        if (thinking->activeSelf() != on) thinking->SetActive(on);
        if (on) {
            const int dots = static_cast<int>(engine().time().time * 2.5) % 4;
            SetText(thinking, Diccionario::Thinking() + std::string(static_cast<std::size_t>(dots), '.'));
        }
    }
    const bool bare = PanelJuegoDesnudo();
    if (TouchCamera::EstaCamaraBloqueada() && bare) UnlockCamera(engine());
    // The names over the cards of the side in turn, while the table is what the player looks at.
    if (CardNameTags* tags = nombresCartas.get()) {
        tags->shown = bare && CtrlPartida;
        Object* board = CtrlPartida ? (CtrlPartida->turnoDe == 2 && !OnePlayer() ? CtrlPartida->tableroJugador2
                                                                                   : CtrlPartida->tableroJugador)
                                          .get()
                                    : nullptr;
        tags->cards = board ? board->FindChild("fichas") : nullptr;
    }
    if (!engine().input().GetKeyDown(Key::Back)) return;
    if (!CtrlPartida || !CtrlPartida->partidaIniciada || Up(panelRespuesta)) return;
    // While the device passes to the other player, no panel may come up for
    // the one who has just played: the hand-over alone passes the turn. The
    // first hand-over of a match may still be on its way when the camera has
    // arrived; the game panel it opens must not be up already, or its tap
    // would close it and leave nothing to tap.
    if (Up(panelChangePlayer) || IsInvoking("ChangeVisibilityPanelChangePlayer") || CtrlPartida->IsInvoking("ShowPlayerTurn"))
        return;
    options::PlayClip(SoundClick);
    if (Up(panelHair) || Up(panelEyes) || Up(panelAccessories) || Up(panelOther) || Up(panelConfirm)) {
        ChangeVisibilityPanelPreguntas();
        return;
    }
    // The computer solves over the game panel: the options must not close
    // its panel, whose continue control alone ends the match.
    const bool ended = Up(panelGameResult) || Up(panelCPUResolved);
    if (ended || Up(panelJuego)) {
        if (!ended && !Up(panelOptions)) ShowOptions();
        return;
    }
    if (Up(panelFichas))
        ChangeVisibilityPanelFichas();
    else
        ChangeVisibilityPanelJuego();
}

// --- panels ---------------------------------------------------------------------------

void ControlInterfaz::HideAllPanels() {
    for (const Ref<Object>* panel :
         {&panelCoin, &panelHistorial, &panelFichas, &panelJuego, &panelPreguntas, &panelHair, &panelEyes,
          &panelAccessories, &panelOther, &panelConfirm, &panelConfirmResolver, &panelRespuesta, &panelCPUResolved,
          &panelOptions, &panelExitGame, &panelElegirFicha, &panelChangePlayer})
        Show(*panel, false);
}

void ControlInterfaz::ChangeVisibilityPanelJuego() {
    if (Up(panelJuego)) {
        Show(panelJuego, false);
        LockCamera(engine());
        return;
    }
    UnlockCamera(engine());
    HideAllPanels();
    Show(panelMoneda, false);
    RepintarCabeceraTurno();
    Show(panelJuego, true);
}

void ControlInterfaz::ChangeVisibilityPanelPreguntas() {
    if (ComputerHasTurn()) return;
    if (!Up(panelPreguntas)) {
        LockCamera(engine());
        HideAllPanels();
        Show(panelPreguntas, true);
    } else {
        Show(panelPreguntas, false);
    }
    ADManager::ShowAD(ADName::AskingAD);
}

void ControlInterfaz::ChangeVisibilityPanelHair() {
    Show(panelHair, true);
    Show(panelPreguntas, false);
}
void ControlInterfaz::ChangeVisibilityPanelEyes() {
    Show(panelEyes, true);
    Show(panelPreguntas, false);
}
void ControlInterfaz::ChangeVisibilityPanelAccessories() {
    Show(panelAccessories, true);
    Show(panelPreguntas, false);
}
void ControlInterfaz::ChangeVisibilityPanelOther() {
    Show(panelOther, true);
    Show(panelPreguntas, false);
}

void ControlInterfaz::ChangeVisibilityPanelConfirm() { Show(panelConfirm, !Up(panelConfirm)); }

void ControlInterfaz::ChangeVisibilityPanelFichas() {
    if (!Up(panelFichas)) {
        // The grid shows the board of the side in turn: on the computer's
        // turn it would put the player's marks on the computer's board.
        if (ComputerHasTurn()) return;
        LockCamera(engine());
        Show(panelFichas, true);
        for (const Ref<Object>* panel : {&panelJuego, &panelCoin, &panelHistorial, &panelPreguntas}) Show(*panel, false);
        CopiaFichas_TableroToInterface();
        // What the grid is for, said at its side; the assistant's marks can
        // all be folded with one tap.
        SetText(Child(panelFichas, "titulo"), resolviendo  ? Diccionario::GridTitleName()
                                              : descartando ? Diccionario::GridTitleRuleOut()
                                                            : std::string());
        bool marked = false;
        for (int n = 1; n <= kCardCount && !marked; ++n) marked = Up(Ref<Object>(Child(panelFichas, std::to_string(n) + "/assistant")));
        Show(Child(panelFichas, "foldAll"), descartando && !resolviendo && marked);
        const bool hint = descartando && !resolviendo && marked && ShowHint(pref_keys::kHintFold);
        SetText(Child(panelFichas, "hint"), hint ? Diccionario::HintFold() : std::string());
        Show(Child(panelFichas, "hint"), hint);
    } else {
        CancelInvoke("TerminarDescarte");
        Show(panelFichas, false);
        Show(panelJuego, true);
        CopiaFichas_InterfaceToTablero();
        if (descartando) {
            descartando = false;
            // The other side's turn, in the way of its kind (the computer at
            // once, a second player after the hand-over).
            if (CtrlPartida) CtrlPartida->PasarTurno();
        }
        resolviendo = false;
    }
    ADManager::ShowAD(ADName::DetailAD);
}

void ControlInterfaz::ChangeVisibilityPanelHistory() {
    ADManager::ShowAD(ADName::RecordAD);
    if (Up(panelHistorial)) {
        Show(panelHistorial, false);
        Show(panelJuego, true);
        return;
    }
    LockCamera(engine());
    Show(panelHistorial, true);
    for (const Ref<Object>* panel : {&panelJuego, &panelFichas, &panelCoin, &panelPreguntas}) Show(*panel, false);
    ActualizaLog();
}

void ControlInterfaz::ChangeVisibilityPanelCoin() {
    if (!Up(panelCoin)) {
        LockCamera(engine());
        HideAllPanels();
        Show(panelCoin, true);
    } else {
        Show(panelCoin, false);
    }
}

void ControlInterfaz::ShowOptions() {
    HideAllPanels();
    DrawOptionsControls();
    Show(panelOptions, true);
    ADManager::ShowAD(ADName::SettingAD);
}

void ControlInterfaz::DrawOptionsControls() {
    Show(Child(buttonMusic, "isOff"), PlayerPrefs::GetInt(pref_keys::kMusic) == 0);
    Show(Child(buttonSfx, "isOff"), PlayerPrefs::GetInt(pref_keys::kSfx) == 0);
    // The quick-ask switch is green while it is on.
    if (Image* quick = ImageOf(Child(panelOptions, "ventana/quickAsk")))
        quick->color = PlayerPrefs::GetInt(pref_keys::kQuickAsk) == 1 ? Color{0.35f, 0.8f, 0.4f, 1.0f}
                                                                      : Color{0.82f, 0.85f, 0.9f, 1.0f};
}

void ControlInterfaz::ShowExitGame() {
    HideAllPanels();
    Show(panelExitGame, true);
}

void ControlInterfaz::ReloadCurrentScene() {
    // Online, another match is another room: the menu's online panel makes or joins it.
    if (Online()) {
        ReturnToMenu();
        return;
    }
    engine().LoadScene(engine().activeSceneName());
}

void ControlInterfaz::ReturnToMenu() {
    // Leaving a match under way gives it up: the friend is told at once, and wins.
    if (Online() && OnlineSession::Of(engine()).room().phase != "over") OnlineSession::Of(engine()).Leave();
    engine().LoadScene("menu");
}

void ControlInterfaz::ClickSound() { options::PlayClip(SoundClick); }
void ControlInterfaz::ClickButtonSound(const AudioClip* audio) { options::PlayClip(audio ? audio : SoundClick); }

// --- turns ------------------------------------------------------------------------------

void ControlInterfaz::SwitchElementosTurnoJugador() {
    const int turno = CtrlPartida ? CtrlPartida->turnoDe : 0;
    const bool person = (turno == 1 && OnePlayer()) || Players() == 2;
    for (const char* control : {"newQuestion", "resolver", "zoomCards", "help"})
        SetInteractable(Child(panelJuego, control), person);
    RefreshHelpControl();
    ++turnosPasados;
    RepintarCabeceraTurno();
    if (turnosPasados >= 2 && (turno == 1 || Players() == 2) && CtrlPartida)
        CtrlPartida->MostrarMensaje(Diccionario::YourTurn(turno));
    // Every change of turn is announced across the screen, the computer's too.
    if (TurnBanner* banner = bannerTurno.get(); banner && turno >= 1) banner->Show(Diccionario::TurnBanner(turno));
}

void ControlInterfaz::RefreshHelpControl() {
    Object* help = Child(panelJuego, "help");
    Show(help, false);
    if (!CtrlPartida) return;
    const int turno = CtrlPartida->turnoDe;
    // Online, the friend's card is known to the server alone: no clue to draw from it.
    const bool first = turno == 1 && CtrlPartida->restantesPlayer1 >= 2 && PlayerPrefs::GetInt(pref_keys::HelpUsed(1)) == 0 &&
                       !Online();
    const bool second = turno == 2 && CtrlPartida->restantesPlayer2 >= 2 &&
                        PlayerPrefs::GetInt(pref_keys::HelpUsed(2)) == 0 && Players() == 2;
    if (first || second) Show(help, true);
}

bool ControlInterfaz::ComputerHasTurn() const { return CtrlPartida && CtrlPartida->turnoDe == 2 && OnePlayer(); }

void ControlInterfaz::RepintarCabeceraTurno() {
    const bool first = CtrlPartida && CtrlPartida->turnoDe == 1;
    Show(flechaPlayer, first);
    Show(flechaCPU, !first);
    // The header of the side in turn glows; the other one stays glass.
    const Color lit{0.2f, 0.32f, 0.7f, 0.95f}, glass{0.12f, 0.16f, 0.3f, 0.9f};
    Tint(ImageOf(panelPlayer.get()), first ? lit : glass);
    Tint(ImageOf(panelCPU.get()), first ? glass : lit);
}

void ControlInterfaz::ChangeVisibilityPanelChangePlayer() {
    if (!CtrlPartida) return;
    const int turno = CtrlPartida->turnoDe;
    if (!Up(panelChangePlayer)) {
        SetText(Child(panelChangePlayer, "Panel/titulo"), Diccionario::Fill(Diccionario::NextPlayerTurn(), Other(turno)));
        TaparFichasPropias();
        Show(panelMoneda, false);
        Show(panelChangePlayer, true);
        return;
    }
    if (entregaParaElegir) {
        // Player 2 has the device now and chooses unseen by player 1.
        entregaParaElegir = false;
        Show(panelChangePlayer, false);
        IniciarSeleccionFichas(2);
        return;
    }
    Object* spot = (turno == 1 ? CtrlPartida->posicionJugador2 : CtrlPartida->posicionJugador).get();
    if (Object* cam = MainCameraObject(engine()); cam && spot) {
        cam->SetPosition(spot->position());
        if (Object* lookAt = engine().Find(turno == 1 ? "lookAt2" : "lookAt1")) cam->LookAt(lookAt->position());
    }
    Show(panelChangePlayer, false);
    CtrlPartida->CambiarTurnoJugador();
    // The player who has just taken the device sees their own secret card.
    MostrarFichaPropia(CtrlPartida->turnoDe);
    ChangeVisibilityPanelJuego();
}

void ControlInterfaz::EntregarDispositivo() {
    HideAllPanels();
    // The device may change hands from now on: the secret card goes face
    // down before the hand-over comes.
    TaparFichasPropias();
    Invoke("ChangeVisibilityPanelChangePlayer", 1.5);
}

void ControlInterfaz::TaparFichasPropias() {
    if (!CtrlPartida || OnePlayer()) return;
    const Texture* back = engine().resources().LoadTexture("chars/ask");
    for (const Ref<Object>* holder : {&CtrlPartida->fichaJugador, &CtrlPartida->fichaJugador2})
        if (Renderer* r = *holder ? (*holder)->GetComponent<Renderer>() : nullptr; r && back) r->material.mainTexture = back;
}

void ControlInterfaz::MostrarFichaPropia(int side) {
    if (!CtrlPartida) return;
    TaparFichasPropias();
    const Ref<Object>& holder = side == 2 ? CtrlPartida->fichaJugador2 : CtrlPartida->fichaJugador;
    const int card = side == 2 ? CtrlPartida->player2CharId : CtrlPartida->player1CharId;
    Renderer* r = holder ? holder->GetComponent<Renderer>() : nullptr;
    const Texture* face = card >= 1 ? engine().resources().LoadTexture("chars/" + CFolder + "/Materials/" + std::to_string(card)) : nullptr;
    if (r && face) r->material.mainTexture = face;
}

void ControlInterfaz::ElegidoLadoCoin(const std::string& lado) {
    if (!CtrlPartida || !CtrlPartida->caraElegida.empty()) return;
    CtrlPartida->caraElegida = lado;
    CtrlPartida->LanzarMoneda();
    ChangeVisibilityPanelCoin();
    // The coin in the air, where the player can see it.
    SetText(Child(panelMoneda, "ventana/lado"), "");
    SetText(Child(panelMoneda, "ventana/quienEmpieza"), "");
    if (Object* coin = Child(panelMoneda, "ventana/moneda"))
        if (auto* flip = coin->GetComponent<CoinFlip>()) flip->Toss();
    Show(panelMoneda, true);
}

void ControlInterfaz::MostrarMonedaCaida(const std::string& lado, int starter) {
    if (Object* coin = Child(panelMoneda, "ventana/moneda"))
        if (auto* flip = coin->GetComponent<CoinFlip>()) flip->Land(lado);
    SetText(Child(panelMoneda, "ventana/lado"), Diccionario::CoinSideName(lado));
    SetText(Child(panelMoneda, "ventana/quienEmpieza"), starter == 1 ? Diccionario::CoinWin() : Diccionario::CoinLose());
}

// --- board views -----------------------------------------------------------------------

void ControlInterfaz::InicializarFichas() {
    Object* board = CtrlPartida ? CtrlPartida->tableroJugador.get() : nullptr;
    for (int n = 1; n <= kCardCount; ++n) {
        Object* card = CardOf(board, n);
        if (!card) continue;
        const std::string cell = std::to_string(n);
        const std::string name = Localizator::GetLoc(NameOf(card));
        SetText(Child(panelFichas, cell + "/name"), name);
        SetText(Child(panelElegirFicha, cell + "/name"), name);
        if (const Renderer* r = card->GetComponent<Renderer>()) {
            SetPicture(ImageOf(Child(panelElegirFicha, cell + "/pic")), r->material.mainTexture);
            SetPicture(ImageOf(Child(panelFichas, cell + "/pic")), r->material.mainTexture);
        }
    }
}

void ControlInterfaz::CopiaFichas_TableroToInterface() {
    if (!CtrlPartida) return;
    const int turno = CtrlPartida->turnoDe;
    Object* board = (turno == 2 ? CtrlPartida->tableroJugador2 : CtrlPartida->tableroJugador).get();
    const Color colour = options::BoardColors(ControlPartida::ColorLado(engine(), turno));
    const bool assistant = PlayerPrefs::GetInt(pref_keys::kAssistant) == 1 && assistantReady &&
                           CtrlPartida->TurnoDeJugador();
    for (int n = kCardCount; n >= 1; --n) {
        Object* cell = Child(panelFichas, std::to_string(n));
        if (!cell) continue;
        Object* card = CardOf(board, n);
        Tint(ImageOf(cell), colour);
        StopBlink(cell);
        const bool lies = IsClosed(card);
        if (card && TextOf(cell->FindChild("name")) == NameOf(card)) {
            if (Image* cross = ImageOf(cell->FindChild("cross"))) cross->SetEnabled(lies);
            SetAlpha(ImageOf(cell->FindChild("pic")), lies ? AlphaFichasOff : 255);
        }
        Object* mark = cell->FindChild("assistant");
        Show(mark, false);
        // The standing cards whose feature disagrees with the answer just
        // received: those the answer rules out.
        const fichaAtributos* record = RecordOf(card);
        if (assistant && record && !lies &&
            CtrlPartida->CheckPreguntaCorrecta(PreguntaPorConfirmar, record) != assistantResponse) {
            Show(mark, true);
            StartBlink(cell);
        }
    }
    assistantReady = false;
}

void ControlInterfaz::DoblarMarcadas() {
    bool folded = false;
    for (int n = 1; n <= kCardCount; ++n) {
        Object* cell = Child(panelFichas, std::to_string(n));
        Image* cross = ImageOf(Child(cell, "cross"));
        if (!Up(Ref<Object>(Child(cell, "assistant"))) || !cross || cross->enabled()) continue;
        StopBlink(cell);
        Show(Child(cell, "assistant"), false);
        cross->SetEnabled(true);
        SetAlpha(ImageOf(Child(cell, "pic")), AlphaFichasOff);
        folded = true;
    }
    Show(Child(panelFichas, "foldAll"), false);
    if (folded) options::PlayClip(SoundTouchCard);
    // The marks were the answer's whole verdict: with them folded nothing is
    // left to decide, and the turn ends by itself after a moment.
    if (descartando && !resolviendo && Up(panelFichas)) Invoke("TerminarDescarte", kFoldedPause);
}

void ControlInterfaz::TerminarDescarte() {
    if (Up(panelFichas) && descartando && !resolviendo) ChangeVisibilityPanelFichas();
}

void ControlInterfaz::DoblarDesdeRespuesta() {
    if (!Up(panelRespuesta) || ComputerHasTurn()) return;
    if (engine().time().realtimeSinceStartup - respuestaMostradaEn < kAnswerTapGuard) return;
    OcultarRespuesta();
    if (Up(panelFichas) && descartando) DoblarMarcadas();
}

void ControlInterfaz::CerrarRespuestaCPU() {
    if (Up(panelRespuesta) && (ComputerHasTurn() || respuestaRival_)) OcultarRespuesta();
}

void ControlInterfaz::CambiarEstadoFichaInterfaz(const std::string& numeroFicha) {
    // A card of the player's own choosing: the player closes the grid.
    CancelInvoke("TerminarDescarte");
    Object* cell = Child(panelFichas, numeroFicha);
    if (resolviendo) {
        Show(panelConfirmResolver, true);
        nombreResolver = TextOf(Child(cell, "name"));
        numeroResolver_ = CardNumber(numeroFicha);
        SetText(Child(panelConfirmResolver, "ventana/question"), Diccionario::Fill(Diccionario::ResolveText(), nombreResolver));
        SetPicture(ImageOf(Child(panelConfirmResolver, "charImage")),
                   engine().resources().LoadTexture("chars/" + CFolder + "/Materials/" + numeroFicha));
        return;
    }
    Image* cross = ImageOf(Child(cell, "cross"));
    Image* pic = ImageOf(Child(cell, "pic"));
    if (cross && cross->enabled()) {
        cross->SetEnabled(false);
        SetAlpha(pic, 255);
    } else {
        StopBlink(cell);
        Show(Child(cell, "assistant"), false);
        if (cross) cross->SetEnabled(true);
        SetAlpha(pic, AlphaFichasOff);
    }
    options::PlayClip(SoundTouchCard);
}

void ControlInterfaz::CopiaFichas_InterfaceToTablero() {
    if (!CtrlPartida) return;
    const int turno = CtrlPartida->turnoDe;
    Object* board = (turno == 2 ? CtrlPartida->tableroJugador2 : CtrlPartida->tableroJugador).get();
    int crossed = 0;
    for (int n = kCardCount; n >= 1; --n) {
        Object* cell = Child(panelFichas, std::to_string(n));
        Object* card = CardOf(board, n);
        fichaAtributos* record = RecordOf(card);
        if (!cell || !record || TextOf(cell->FindChild("name")) != record->nombre) continue;
        const Image* cross = ImageOf(cell->FindChild("cross"));
        if (cross && cross->enabled()) {
            ++crossed;
            if (!IsClosed(card)) {
                record->descartadaPorPlayer = true;
                LayDown(card);
            }
        } else if (IsClosed(card)) {
            record->descartadaPorPlayer = false;
            StandUp(card);
        }
    }
    const int left = kCardCount - crossed;
    if (turno == 1) {
        CtrlPartida->restantesPlayer1 = left;
        SetText(Child(panelPlayer, "remaining"), std::to_string(left) + " / 24");
    } else {
        CtrlPartida->restantesPlayer2 = left;
        SetText(Child(panelCPU, "remaining"), std::to_string(left) + " / 24");
    }
    RefreshHelpControl();
}

void ControlInterfaz::BajarFichasDescartadasCPU() {
    if (!CtrlPartida) return;
    const auto& records = CtrlPartida->allCharsCPU;
    const auto ruledOut = [&records](const std::string& nombre) {
        return std::any_of(records.begin(), records.end(),
                           [&](const fichaAtributos* r) { return r && r->descartadaPorCPU && r->nombre == nombre; });
    };
    // The computer's rulings sit on player 1's records; its own board shows
    // them on the cards of the same characters.
    for (int y = 1; y <= kCardCount; ++y) {
        Object* card = CardOf(CtrlPartida->tableroJugador2.get(), y);
        if (card && !IsClosed(card) && ruledOut(NameOf(card))) LayDown(card);
    }
    const auto discarded =
        std::count_if(records.begin(), records.end(), [](const fichaAtributos* r) { return r && r->descartadaPorCPU; });
    SetText(Child(panelCPU, "remaining"), std::to_string(kCardCount - discarded) + " / 24");
}

void ControlInterfaz::ColorBoards() {
    Engine& e = engine();
    for (int side = 1; side <= 2; ++side) {
        const Color colour = options::BoardColors(ControlPartida::ColorLado(engine(), side));
        for (Object* o : e.FindGameObjectsWithTag(side == 1 ? "player1Colorify" : "player2Colorify")) {
            if (auto* r = o->GetComponent<Renderer>()) r->material.color = colour;
            Tint(o->GetComponent<Image>(), colour);
        }
        Tint((side == 1 ? P1avatarBack : P2avatarBack).get(), colour);
    }
}

// --- questions and the log -------------------------------------------------------------

void ControlInterfaz::MakeQuestion(const std::string& QuestionType) {
    SetText(Child(panelConfirm, "ventana/question"), Diccionario::ObtenerTextoPregunta(QuestionType));
    PreguntaPorConfirmar = QuestionType;
    // A player who chose to skip the confirmation asks at once.
    if (PlayerPrefs::GetInt(pref_keys::kQuickAsk) == 1) {
        ConfirmQuestion();
        return;
    }
    ChangeVisibilityPanelConfirm();
}

void ControlInterfaz::CambiarPreguntaRapida() {
    options::PlayClip(SoundClick);
    PlayerPrefs::SetInt(pref_keys::kQuickAsk, PlayerPrefs::GetInt(pref_keys::kQuickAsk) == 1 ? 0 : 1);
    DrawOptionsControls();
}

void ControlInterfaz::ConfirmQuestion() {
    if (!CtrlPartida) return;
    if (Online()) {
        // The server answers from the friend's card; the answer arrives as
        // RespuestaPropia. One question a turn: a second tap sends nothing.
        if (!preguntaEnviada_ && CtrlPartida->turnoDe == 1) preguntaEnviada_ = OnlineSession::Of(engine()).Ask(PreguntaPorConfirmar);
        ChangeVisibilityPanelJuego();
        return;
    }
    const std::string texto = TextOf(Child(panelConfirm, "ventana/question"));
    CtrlPartida->GuardarLog(texto, CtrlPartida->CheckPreguntaCorrecta(PreguntaPorConfirmar) ? "True" : "False");
    CtrlPartida->AnotarPregunta(PreguntaPorConfirmar, CtrlPartida->CheckPreguntaCorrecta(PreguntaPorConfirmar));
    ChangeVisibilityPanelJuego();
    assistantResponse = CtrlPartida->CheckPreguntaCorrecta(PreguntaPorConfirmar);
    options::PlayClip(assistantResponse ? SoundCorrect : SoundIncorrect);
    MostrarRespuesta(Diccionario::ObtenerTextoPregunta(PreguntaPorConfirmar),
                     Diccionario::ObtenerTrueFalseTraducido(assistantResponse ? "true" : "false"));
}

void ControlInterfaz::RespuestaPropia(bool si) {
    if (!CtrlPartida) return;
    preguntaEnviada_ = false;
    CtrlPartida->GuardarLog(Diccionario::ObtenerTextoPregunta(PreguntaPorConfirmar), si ? "True" : "False");
    CtrlPartida->AnotarPregunta(PreguntaPorConfirmar, si);
    assistantResponse = si;
    options::PlayClip(si ? SoundCorrect : SoundIncorrect);
    HideAllPanels();
    Show(panelJuego, true);
    MostrarRespuesta(Diccionario::ObtenerTextoPregunta(PreguntaPorConfirmar), Diccionario::ObtenerTrueFalseTraducido(si ? "true" : "false"));
}

void ControlInterfaz::FinTurnoRival() { BajarFichasDescartadasCPU(); }

void ControlInterfaz::MostrarMonedaRemota(const std::string& lado, int starter) {
    HideAllPanels();
    if (Object* coin = Child(panelMoneda, "ventana/moneda"))
        if (auto* flip = coin->GetComponent<CoinFlip>()) flip->Toss();
    Show(panelMoneda, true);
    MostrarMonedaCaida(lado, starter);
}

void ControlInterfaz::ResultadoRemoto(bool ganado, const std::string& motivo) {
    if (Up(panelGameResult)) return;
    ShowGameResult(ganado);
    if (ganado && motivo == "left") SetText(Child(panelGameResult, "title"), Localizator::GetLoc("Your friend left: you win"));
}

void ControlInterfaz::RetomarPartida(int carta, const std::vector<int>& abajo) {
    if (!CtrlPartida) return;
    ControlPartida& m = *CtrlPartida;
    m.player1CharId = carta;
    m.personajePlayer = RecordOf(CardOf(m.tableroJugador.get(), carta));
    if (Renderer* r = m.fichaJugador ? m.fichaJugador->GetComponent<Renderer>() : nullptr)
        if (const Texture* t = engine().resources().LoadTexture("chars/" + CFolder + "/Materials/" + std::to_string(carta))) r->material.mainTexture = t;
    for (int n : abajo) {
        Object* card = CardOf(m.tableroJugador.get(), n);
        if (fichaAtributos* record = RecordOf(card)) record->descartadaPorPlayer = true;
        if (card && !IsClosed(card)) LayDown(card);
    }
    m.restantesPlayer1 = kCardCount - static_cast<int>(abajo.size());
    SetText(Child(panelPlayer, "remaining"), std::to_string(m.restantesPlayer1) + " / 24");
    HideAllPanels();
}

void ControlInterfaz::MostrarEstadoOnline() {
    Object* band = Child(gameObject(), "estadoOnline");
    if (!band) return;
    const OnlineSession& session = OnlineSession::Of(engine());
    const OnlineRoom& room = session.room();
    std::string texto;
    if (room.phase == "over" || Up(panelGameResult))
        texto.clear();
    else if (session.connection() != net::ConnectionState::kOpen || !session.welcomed())
        texto = Localizator::GetLoc("Connection lost, reconnecting...");
    else if (room.phase == "pick" && CtrlPartida && CtrlPartida->personajePlayer && !room.theyPicked)
        texto = Localizator::GetLoc("Your friend is choosing");
    else if (!room.theyHere && (room.phase == "pick" || room.phase == "play"))
        texto = Localizator::GetLoc("Your friend is away");
    if (band->activeSelf() != !texto.empty()) band->SetActive(!texto.empty());
    if (!texto.empty() && TextOf(Child(band, "texto")) != texto) SetText(Child(band, "texto"), texto);
}

const AudioClip* ControlInterfaz::Sonido(SonidoPartida sonido) const {
    switch (sonido) {
    case SonidoPartida::Moneda: return SoundCoin;
    case SonidoPartida::Acierto: return SoundCorrect;
    case SonidoPartida::Fallo: return SoundIncorrect;
    }
    return nullptr;
}

void ControlInterfaz::MostrarRespuesta(const std::string& pregunta, const std::string& respuesta) {
    const int turno = CtrlPartida ? CtrlPartida->turnoDe : 0;
    const bool human = (turno == 1 && OnePlayer()) || Players() == 2;
    respuestaRival_ = !human && Online();
    // The answer comes above everything the player may have opened while
    // the computer thought (the options, the exit question, the log): under
    // them it could not be tapped, and closing them would hide it unread,
    // leaving the turn with the computer and nothing to tap.
    if (!human) {
        for (const Ref<Object>* panel : {&panelOptions, &panelExitGame, &panelHistorial, &panelFichas, &panelPreguntas,
                                         &panelHair, &panelEyes, &panelAccessories, &panelOther, &panelConfirm,
                                         &panelConfirmResolver, &panelRewarded})
            Show(*panel, false);
        resolviendo = false;
    }
    Show(panelRespuesta, true);
    respuestaMostradaEn = engine().time().realtimeSinceStartup;
    const bool hint = ShowHint(pref_keys::kHintContinue);
    SetText(Child(panelRespuesta, "hint"), hint ? Diccionario::HintContinue() : std::string());
    Show(Child(panelRespuesta, "hint"), hint);
    // The player's own answer offers to fold what it rules out at once; the
    // computer's question goes by itself once read.
    SetText(Child(panelRespuesta, "foldAll/label"), Diccionario::FoldMarked());
    Show(Child(panelRespuesta, "foldAll"), human);
    CancelInvoke("CerrarRespuestaCPU");
    if (!human) Invoke("CerrarRespuestaCPU", kComputerAnswerSeconds);
    Image* foto = ImageOf(Child(panelRespuesta, "foto"));
    if (human) {
        SetPicture(foto, engine().resources().LoadTexture("chars/ask"));
        assistantReady = true;
    } else if (CtrlPartida && CtrlPartida->fichaJugador) {
        if (const Renderer* own = CtrlPartida->fichaJugador->GetComponent<Renderer>())
            SetPicture(foto, own->material.mainTexture);
    }
    SetText(Child(panelRespuesta, "Panel/titulo"), Diccionario::ResponseTitle(turno));
    SetText(Child(panelRespuesta, "Panel/pregunta"), pregunta);
    SetText(Child(panelRespuesta, "Panel/respuesta"), Diccionario::Fill(Diccionario::ResponseResponse(), respuesta));
    // Yes in green with its tick, No in red with its cross.
    const bool yes = respuesta == Diccionario::ObtenerTrueFalseTraducido("true");
    if (Label* answer = LabelOf(Child(panelRespuesta, "Panel/respuesta")))
        answer->color = yes ? Color{0.13f, 0.55f, 0.25f, 1.0f} : Color{0.78f, 0.16f, 0.14f, 1.0f};
    SetPicture(ImageOf(Child(panelRespuesta, "Panel/icono")), engine().resources().LoadTexture(yes ? "clues/si" : "clues/no"));
}

void ControlInterfaz::TocarRespuesta() {
    if (!Up(panelRespuesta)) return;
    if (engine().time().realtimeSinceStartup - respuestaMostradaEn < kAnswerTapGuard) return;
    OcultarRespuesta();
}

void ControlInterfaz::OcultarRespuesta() {
    CancelInvoke("CerrarRespuestaCPU");
    Show(panelRespuesta, false);
    if (respuestaRival_) {
        // The friend's question, read: the turn passes when the server says
        // the friend has folded (it may have already).
        respuestaRival_ = false;
        if (!Up(panelJuego)) ChangeVisibilityPanelJuego();
        return;
    }
    if (ComputerHasTurn()) {
        BajarFichasDescartadasCPU();
        CtrlPartida->CambiarTurnoJugador();
        // The answer may have closed the options the player had opened over
        // the game panel: the player's turn begins on the bare game panel.
        if (!Up(panelJuego)) ChangeVisibilityPanelJuego();
        return;
    }
    descartando = true;
    ChangeVisibilityPanelFichas();
}

void ControlInterfaz::ActualizaLog() {
    Object* content = Child(panelHistorial, "Historial/Viewport/Content");
    for (int k = 1; k <= kLogLines; ++k) SetText(Child(content, std::to_string(k)), "");
    if (!CtrlPartida) return;
    const std::vector<std::string>& log = CtrlPartida->logPreguntas;
    // Each asker's colour, darkened where it is too light to read on the
    // log's cream paper (grey, yellow, pink).
    const auto ink = [this](int side) {
        return DarkenToContrast(options::BoardColors(ControlPartida::ColorLado(engine(), side)), kLogPaper);
    };
    const Color first = ink(CtrlPartida->lastLogSaved);
    const Color colour1 = ink(1);
    const Color colour2 = ink(2);
    Color colour = first;
    // From the newest answer back, two entries a question; a lone question
    // entry at the very start has no line of its own.
    for (long i = static_cast<long>(log.size()) - 1, line = 1; i >= 1 && line <= kLogLines; i -= 2, ++line) {
        const auto at = static_cast<std::size_t>(i);
        if (Label* label = LabelOf(Child(content, std::to_string(line)))) {
            label->text = "#" + std::to_string(i / 2 + 1) + " " + log[at - 1] + "\n     " + Diccionario::LogRespuesta() +
                          ": " + log[at];
            label->color = colour;
        }
        colour = colour == colour1 ? colour2 : colour1;
    }
}

// --- character choice and solving ------------------------------------------------------

void ControlInterfaz::IniciarSeleccionFichas(int player) {
    HideAllPanels();
    SetText(Child(panelElegirFicha, "desc"), OnePlayer() ? Diccionario::ChooseYourCharacter()
                                                         : Diccionario::Fill(Diccionario::ChooseCharacterDesc(), player));
    if (panelElegirFicha)
        for (const auto& child : panelElegirFicha->children())
            if (child->name() != "close") Tint(ImageOf(child.get()), kChoiceGrey);
    Show(panelElegirFicha, true);
}

void ControlInterfaz::PlayerEligeFicha(const std::string& ficha) {
    if (panelElegirFicha)
        for (const auto& child : panelElegirFicha->children())
            if (child->name() != "close") Tint(ImageOf(child.get()), child->name() == ficha ? kChoicePicked : kChoiceGrey);
    Show(Child(panelElegirFicha, "close"), true);
    if (!CtrlPartida) return;
    (CtrlPartida->personajePlayer ? CtrlPartida->player2CharId : CtrlPartida->player1CharId) = CardNumber(ficha);
}

void ControlInterfaz::PlayerConfirmaFicha() {
    if (!CtrlPartida) return;
    ControlPartida& m = *CtrlPartida;
    Resources& res = engine().resources();
    const auto picture = [&](int n) { return res.LoadTexture("chars/" + CFolder + "/Materials/" + std::to_string(n)); };
    const auto showOn = [&](const Ref<Object>& holder, int n) {
        Renderer* r = holder ? holder->GetComponent<Renderer>() : nullptr;
        if (const Texture* t = picture(n); r && t) r->material.mainTexture = t;
    };

    // A confirm without a card to stand for it changes nothing.
    const bool first = !m.personajePlayer;
    fichaAtributos* chosen = RecordOf(CardOf((first ? m.tableroJugador : m.tableroJugador2).get(),
                                             first ? m.player1CharId : m.player2CharId));
    if (!chosen) return;
    // In a two-player match a secret card stays face down on the table until
    // its owner holds the device for a turn (the hand-over turns it up).
    const bool twoPlayers = Players() == 2;
    if (first) {
        m.personajePlayer = chosen;
        if (!twoPlayers) showOn(m.fichaJugador, m.player1CharId);
    } else {
        m.personajePlayer2 = chosen;
        if (!twoPlayers) showOn(m.fichaJugador2, m.player2CharId);
    }

    if (Online()) {
        // The friend's card stays unknown here: the server holds it, and the
        // coin comes from the server once both have picked.
        Show(panelElegirFicha, false);
        Show(Child(panelElegirFicha, "close"), false);
        m.Remoto().Pick(m.player1CharId);
        return;
    }
    if (twoPlayers && !m.personajePlayer2) {
        // Player 1 hands the device over before player 2 sees the choice grid.
        HideAllPanels();
        SetText(Child(panelChangePlayer, "Panel/titulo"), Diccionario::Fill(Diccionario::NextPlayerTurn(), 2));
        entregaParaElegir = true;
        Show(Child(panelElegirFicha, "close"), false);
        Show(panelChangePlayer, true);
        return;
    } else if (OnePlayer() && !m.personajePlayer2) {
        Random& random = engine().random();
        m.player2CharId = random.RangeInt(1, kCardCount);
        for (int redraw = 0; redraw < 3 && m.player2CharId == m.player1CharId; ++redraw)
            m.player2CharId = random.RangeInt(1, kCardCount);
        m.personajePlayer2 = RecordOf(CardOf(m.tableroJugador2.get(), m.player2CharId));
        showOn(m.fichaJugador2, m.player2CharId);
    }

    if (m.personajePlayer && m.personajePlayer2) {
        const int whoStarts = PlayerPrefs::GetInt(pref_keys::kWhoStarts);
        if (whoStarts != 0) {
            if (OnePlayer())
                m.MostrarMensaje(whoStarts == 1 ? Diccionario::Replay1P_Player() : Diccionario::Replay1P_CPU());
            else
                m.MostrarMensaje(Diccionario::Fill(Diccionario::Replay2P(), whoStarts));
            Show(panelElegirFicha, false);
            m.UbicarCamara();
        } else {
            ChangeVisibilityPanelCoin();
        }
    }
    Show(Child(panelElegirFicha, "close"), false);
}

void ControlInterfaz::Resolver() {
    if (ComputerHasTurn()) return;
    descartando = false;
    resolviendo = true;
    ChangeVisibilityPanelFichas();
}

void ControlInterfaz::CerrarPanelConfirmarResolver() { Show(panelConfirmResolver, false); }

void ControlInterfaz::ConfirmarResolucion() {
    if (!CtrlPartida) return;
    if (Online()) {
        // The server tells right from wrong; its verdict ends the match (ResultadoRemoto).
        if (CtrlPartida->turnoDe == 1) OnlineSession::Of(engine()).Name(numeroResolver_);
        Show(panelConfirmResolver, false);
        return;
    }
    const bool playerHasWon = CtrlPartida->ComprobarAciertoPlayer(nombreResolver);
    CtrlPartida->ResolverPartida(playerHasWon);
    ShowGameResult(playerHasWon);
}

// --- end of match ------------------------------------------------------------------------

void ControlInterfaz::ShowGameResult(bool playerHasWon) {
    HideAllPanels();
    // The match is over: no turn is announced any more. A banner or message
    // still fading under the result would keep a still screen drawing.
    if (TurnBanner* banner = bannerTurno.get()) banner->Hide();
    if (CtrlPartida) CtrlPartida->OcultarMensaje();
    const bool twoPlayers = Players() == 2;
    const int turno = CtrlPartida ? CtrlPartida->turnoDe : 0;
    Object* result = panelGameResult.get();
    Object* reward = Child(result, "rewardPanel");
    if (playerHasWon || twoPlayers) {
        SetText(Child(result, "title"), Diccionario::VictoryTitle(playerHasWon, turno));
        if (twoPlayers) {
            AddToPref(pref_keys::kGames2PPlayed, 1);
            Show(Child(result, "winLogo"), true);
        } else if (Online()) {
            AddToPref(pref_keys::kOnlineWins, 1);
        } else {
            AddToPref(pref_keys::kGamesWon, 1);
            const int level = CtrlPartida ? CtrlPartida->nivel : 1;
            AddToPref(pref_keys::LevelWins(level), 1);
            if (Social::IsSignedIn()) {
                Social::ReportScore(GPGSIds::leaderboard_total_wins, PlayerPrefs::GetInt(pref_keys::kGamesWon), [](bool ok) {
                    if (Engine::HasCurrent())
                        Engine::Current().log().Write(std::string("(Total Wins) Leaderboard update success: ") +
                                                      (ok ? "True" : "False"));
                });
                Social::ReportScore(GPGSIds::LevelWins(level), PlayerPrefs::GetInt(pref_keys::LevelWins(level)), [](bool ok) {
                    if (Engine::HasCurrent())
                        Engine::Current().log().Write(std::string("(Level Wins) Leaderboard update success: ") +
                                                      (ok ? "True" : "False"));
                });
            }
        }
        Show(Child(result, "loseLogo"), false);
        for (const char* star : {"star1", "star2", "star3"}) Show(Child(result, star), true);
        if (twoPlayers) {
            Show(reward, false);
        } else {
            Show(reward, true);
            Wallet::Earn(kCoinTable.winCoins);
        }
        coinsOnHold = kCoinTable.winCoins;
        coinsPaid = twoPlayers ? 0 : coinsOnHold;
        // Two players win no coins: their box stays hidden, nothing to count.
        ShowCoinsPaid(kCoinTable.winCoins, twoPlayers ? CoinCount::AtOnce : CoinCount::FromNothing);
        Show(Child(reward, "panelDouble"), true);
        options::PlayClip(SoundWin);
    } else {
        SetText(Child(result, "title"), Diccionario::LoseTitle());
        Show(Child(result, "winLogo"), false);
        Show(Child(result, "confetti"), false);
        Show(Child(result, "loseLogo"), true);
        for (const char* star : {"star1", "star2", "star3"}) Show(Child(result, star), false);
        Show(reward, true);
        Wallet::Earn(kCoinTable.lossCoins);
        coinsOnHold = kCoinTable.lossCoins;
        coinsPaid = coinsOnHold;
        ShowCoinsPaid(coinsPaid, CoinCount::FromNothing);
        Show(Child(reward, "panelDouble"), true);
        options::PlayClip(SoundLose);
    }
    Resources& res = engine().resources();
    const auto card = [&](int n) { return res.LoadTexture("chars/" + CFolder + "/Materials/" + std::to_string(n)); };
    if (CtrlPartida) {
        SetPicture(ImageOf(Child(result, "player1/card")), card(CtrlPartida->player1CharId));
        SetPicture(ImageOf(Child(result, "player2/card")), card(CtrlPartida->player2CharId));
    }
    // One name for the other side everywhere: "Opponent", or "Player 2".
    // Against the computer, the level it played.
    SetText(Child(result, "player2/title"), !twoPlayers && !Online() && CtrlPartida ? Diccionario::LevelName(CtrlPartida->nivel)
                                                                                    : Diccionario::GetPlayerTitle(2));
    Show(result, true);
    if (Celebration* motion = celebracion.get()) {
        if (!motion->onStar) motion->onStar = [this] { options::PlayClip(SoundTouchCard); };
        motion->Play(playerHasWon || twoPlayers);
    }
    if (Online()) AddToPref(pref_keys::kOnlineGames, 1);
    AddToPref(pref_keys::kGamesDone, 1);
}

void ControlInterfaz::showYouLose() { ShowGameResult(false); }

void ControlInterfaz::ShowCPUMissed() { ShowGameResult(true); }

void ControlInterfaz::ShowCPUResult() {
    if (CtrlPartida) {
        const fichaAtributos* own = CtrlPartida->personajePlayer.get();
        SetText(Child(panelCPUResolved, "Panel/solucion"),
                Diccionario::Fill(Diccionario::CPUResolvesText(), Localizator::GetLoc(own ? own->nombre : std::string())));
        SetPicture(ImageOf(Child(panelCPUResolved, "Panel/charImage")),
                   engine().resources().LoadTexture("chars/" + CFolder + "/Materials/" +
                                                    std::to_string(CtrlPartida->player1CharId)));
    }
    Show(panelCPUResolved, true);
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, 2);
}

// --- video prompts -----------------------------------------------------------------------

void ControlInterfaz::ShowPanelRewarded() {
    if (Up(panelRewarded)) {
        Show(panelRewarded, false);
        return;
    }
    // A clue is the asking side's: none is offered on the computer's turn.
    if (ComputerHasTurn()) return;
    Object* ventana = Child(panelRewarded, "ventana");
    const bool network = engine().device().networkReachable();
    SetInteractable(Child(ventana, "video"), network);
    SetInteractable(Child(ventana, "confirm"), network);
    Show(panelRewarded, true);
    if (!ventana) return;
    for (const auto& child : ventana->children()) {
        const std::string& name = child->name();
        child->SetActive(name == "video" || name == "cancel" || name == "confirm");
    }
}

void ControlInterfaz::RequestRewardedVideo(int type) {
    // The reward can come at any later moment, after this screen is gone.
    ADManager::ShowAD(ADName::TipVideo, [screen = Ref<ControlInterfaz>(this), type] {
        if (ControlInterfaz* s = screen.get()) s->GrantReward(type);
    });
}

void ControlInterfaz::GrantReward(int type) {
    if (type == 0) {
        Show(Child(panelGameResult, "rewardPanel/panelDouble"), true);
        const int turno = CtrlPartida ? CtrlPartida->turnoDe : 0;
        PlayerPrefs::SetInt(pref_keys::HelpUsed(turno), 1);
        if (C_Help && C_Help->gameObject()) Show(C_Help->gameObject()->parent(), false);
        // The clue is paid for: it shows even when the offer was closed while
        // the video played (it would go into a hidden window, spent unseen).
        Show(panelRewarded, true);
        if (CtrlPartida) CtrlPartida->ObtenerPista();
    } else if (type == 1) {
        // The doubling is offered once a result: spent, its control goes, and
        // the coin box counts what this result has paid in all.
        const int doubled = kCoinTable.doublingTimes * coinsOnHold;
        Wallet::Earn(doubled);
        coinsPaid += doubled;
        // The player sees the extra coins arrive, not the whole sum again.
        ShowCoinsPaid(coinsPaid, CoinCount::OnFromShown);
        Show(Child(panelGameResult, "rewardPanel/panelDouble"), false);
    }
}

void ControlInterfaz::ShowCoinsPaid(int coins, CoinCount how) {
    CoinCounter* counter = contadorMonedas.get();
    if (!counter) {
        SetText(Child(panelGameResult, "rewardPanel/qty"), "+" + std::to_string(coins));
        return;
    }
    if (how == CoinCount::AtOnce) {
        counter->Show(coins);
        return;
    }
    if (how == CoinCount::FromNothing) counter->Show(0);
    counter->CountTo(coins);
}

} // namespace ff
