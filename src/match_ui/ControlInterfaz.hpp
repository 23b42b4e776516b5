#pragma once
#include <string>

#include "match/PantallaPartida.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class CardNameTags;
class Celebration;
class CoinCounter;
class TurnBanner;
class ControlPartida;
class Image;
class Label;

/// The match screen, on the object tagged "UIController": the 2D panels laid
/// over the table. It turns the players' taps into calls on the match
/// controller (the object tagged "GameController"), and the controller calls
/// back into it when the character choice begins, when the turn changes, for
/// the two-player hand-over and when the computer asks or solves.
///
/// Every reference below is filled by the scene. Panels are shown and hidden
/// by activating their objects; the one rule of what is on screen is the
/// state machine of the match (choice, coin, travel, game, questions, answer,
/// grid, result).
class ControlInterfaz final : public Component, public PantallaPartida {
    FF_COMPONENT(ControlInterfaz)
public:
    ControlInterfaz();

    // --- panels ---------------------------------------------------------------
    /// The coin-side choice.
    FF_FIELD(Ref<Object>, panelCoin);
    /// The toss after the choice: "ventana" with the flipping "moneda", the
    /// landed side's name "lado" and who starts, "quienEmpieza".
    FF_FIELD(Ref<Object>, panelMoneda);
    /// The question log: a scroll view "Historial"/"Viewport"/"Content" with the lines "1" to "34".
    FF_FIELD(Ref<Object>, panelHistorial);
    /// The interface grid: cells "1" to "24", each with "name", "pic", "cross" and "assistant".
    FF_FIELD(Ref<Object>, panelFichas);
    /// The game panel: the controls of a turn "newQuestion", "resolver", "zoomCards" and "help".
    FF_FIELD(Ref<Object>, panelJuego);
    /// The four question categories.
    FF_FIELD(Ref<Object>, panelPreguntas);
    /// The questions of one category each.
    FF_FIELD(Ref<Object>, panelHair);
    FF_FIELD(Ref<Object>, panelEyes);
    FF_FIELD(Ref<Object>, panelAccessories);
    FF_FIELD(Ref<Object>, panelOther);
    /// Confirmation of the picked question: "ventana"/"question".
    FF_FIELD(Ref<Object>, panelConfirm);
    /// Confirmation of the named character: "ventana"/"question" and "charImage".
    FF_FIELD(Ref<Object>, panelConfirmResolver);
    /// Header box of player 1, with the labels "stats" (title) and "remaining" (count).
    FF_FIELD(Ref<Object>, panelPlayer);
    /// Header arrow of player 1, tinted with its colour.
    FF_FIELD(Ref<Object>, flechaPlayer);
    /// Header box of player 2 or the computer, with "stats" and "remaining".
    FF_FIELD(Ref<Object>, panelCPU);
    FF_FIELD(Ref<Object>, flechaCPU);
    /// The answer to the last question: "foto" and "Panel"/"titulo", "pregunta", "respuesta".
    FF_FIELD(Ref<Object>, panelRespuesta);
    /// The end of the match: "title", "winLogo", "loseLogo", "confetti", "star1" to "star3",
    /// "rewardPanel" ("qty", "panelDouble"), "player1"/"card", "player2"/"card" and "player2"/"title".
    FF_FIELD(Ref<Object>, panelGameResult);
    /// The computer names the player's character: "Panel"/"solucion" and "Panel"/"charImage".
    FF_FIELD(Ref<Object>, panelCPUResolved);
    FF_FIELD(Ref<Object>, panelOptions);
    /// Confirmation of leaving the match.
    FF_FIELD(Ref<Object>, panelExitGame);
    /// The choice grid: cells "1" to "24" ("name", "pic"), the label "desc" and the confirm control "close".
    FF_FIELD(Ref<Object>, panelElegirFicha);
    /// The hand-over of a two-player match: "Panel"/"titulo".
    FF_FIELD(Ref<Object>, panelChangePlayer);
    /// The clue offer and the clue: "ventana" with "video", "confirm", "cancel", "closeRewarded",
    /// "pistaTitle" and the clue's own children.
    FF_FIELD(Ref<Object>, panelRewarded);
    /// Music and sound switches; each has a child "isOff" shown while it is off.
    FF_FIELD(Ref<Object>, buttonMusic);
    FF_FIELD(Ref<Object>, buttonSfx);
    /// The prompt of the coin panel.
    FF_FIELD(Ref<Label>, TextoElegirLadoCoin);
    /// The grid's control that folds every marked card, and its close control's caption.
    FF_FIELD(Ref<Label>, C_FoldMarked);
    /// The options' switch that skips the question's confirmation.
    FF_FIELD(Ref<Label>, C_QuickAsk);
    FF_FIELD(Ref<Label>, C_GridDone);
    /// The names of the coin's sides under their controls.
    FF_FIELD(Ref<Label>, C_CoinCara);
    FF_FIELD(Ref<Label>, C_CoinCruz);
    /// Alpha (0 to 255) of the picture of a crossed-out grid cell.
    FF_FIELD(int, AlphaFichasOff) = 60;

    // --- labels filled once at the start, in the current language -------------------
    FF_FIELD(Ref<Label>, C_ButtonResolve);
    FF_FIELD(Ref<Label>, C_ButtonAsk);
    FF_FIELD(Ref<Label>, C_TitleHistory);
    FF_FIELD(Ref<Label>, C_TitleResolve);
    FF_FIELD(Ref<Label>, C_TitleNewQuestion);
    FF_FIELD(Ref<Label>, C_OptionsExitGame);
    /// Not written: it keeps the scene's text.
    FF_FIELD(Ref<Label>, C_ResolveText);
    FF_FIELD(Ref<Label>, C_ResolveAdvice);
    FF_FIELD(Ref<Label>, C_Hair);
    FF_FIELD(Ref<Label>, C_Eyes);
    FF_FIELD(Ref<Label>, C_Accessories);
    FF_FIELD(Ref<Label>, C_Other);
    FF_FIELD(Ref<Label>, C_HairBrown);
    FF_FIELD(Ref<Label>, C_HairBlack);
    FF_FIELD(Ref<Label>, C_HairBlonde);
    FF_FIELD(Ref<Label>, C_HairGinger);
    FF_FIELD(Ref<Label>, C_HairLong);
    FF_FIELD(Ref<Label>, C_HairShort);
    FF_FIELD(Ref<Label>, C_HairBald);
    FF_FIELD(Ref<Label>, C_EyesBrown);
    FF_FIELD(Ref<Label>, C_EyesGreen);
    FF_FIELD(Ref<Label>, C_EyesBlue);
    FF_FIELD(Ref<Label>, C_AccGlasses);
    FF_FIELD(Ref<Label>, C_AccEarrings);
    FF_FIELD(Ref<Label>, C_AccHair);
    FF_FIELD(Ref<Label>, C_AccHat);
    FF_FIELD(Ref<Label>, C_OtherSkinW);
    FF_FIELD(Ref<Label>, C_OtherSkinB);
    FF_FIELD(Ref<Label>, C_OtherBeard);
    FF_FIELD(Ref<Label>, C_OtherMoustache);
    FF_FIELD(Ref<Label>, C_ConfirmQuestionTitle);
    FF_FIELD(Ref<Label>, C_ConfirmQuestionHeader);
    FF_FIELD(Ref<Label>, C_HairTitle);
    FF_FIELD(Ref<Label>, C_EyesTitle);
    FF_FIELD(Ref<Label>, C_AccTitle);
    FF_FIELD(Ref<Label>, C_OtherTitle);
    FF_FIELD(Ref<Label>, C_VictoryButtonExit);
    FF_FIELD(Ref<Label>, C_VictoryButtonRepeat);
    FF_FIELD(Ref<Label>, C_CPUResolvesTitle);
    /// The label of the clue control; the control is its parent.
    FF_FIELD(Ref<Label>, C_Help);
    FF_FIELD(Ref<Label>, C_HelpTitle);

    // --- sounds, played through options::PlayClip ----------------------------------
    FF_FIELD(const AudioClip*, SoundClick) = nullptr;
    FF_FIELD(const AudioClip*, SoundCoin) = nullptr;
    FF_FIELD(const AudioClip*, SoundCorrect) = nullptr;
    FF_FIELD(const AudioClip*, SoundIncorrect) = nullptr;
    FF_FIELD(const AudioClip*, SoundLose) = nullptr;
    FF_FIELD(const AudioClip*, SoundWin) = nullptr;
    FF_FIELD(const AudioClip*, SoundTouchCard) = nullptr;

    /// Shown only in a two-player match.
    FF_FIELD(Ref<Object>, hider1);
    FF_FIELD(Ref<Object>, hider2);
    /// Avatar backgrounds, tinted with the players' colours.
    FF_FIELD(Ref<Image>, P1avatarBack);
    FF_FIELD(Ref<Image>, P2avatarBack);

    // --- lifecycle --------------------------------------------------------------------
    /// The start of the screen: finds the match controller, fills the labels and
    /// both grids, writes the per-match resets ("ASSISTANT" = 1, "HELP1" = "HELP2" = 0),
    /// applies the music switch, shows the hiders in a two-player match, tints
    /// the header arrows, picks the picture folder and colours the boards.
    void Start() override;
    /// The back key, checked every frame.
    void Update(double dt) override;

    // --- calls from the match controller ------------------------------------------------
    /// The character choice of `player` (1 or 2) begins on the choice grid.
    void IniciarSeleccionFichas(int player) override;
    /// After every change of the controller's turnoDe: the turn's controls, the
    /// clue control, the header and the "your turn" message.
    void SwitchElementosTurnoJugador() override;
    /// The hand-over of a two-player match: shows the panel announcing the next
    /// player; the next tap moves the camera to that player and passes the turn.
    FF_METHOD(ChangeVisibilityPanelChangePlayer) override;
    /// Shows the game panel (unlocking the camera and closing every other panel),
    /// or hides it when shown.
    FF_METHOD(ChangeVisibilityPanelJuego) override;
    /// Two-player match, a turn done: every panel closes, the secret cards lie
    /// face down, and 1.5 s later the hand-over names the other player.
    void EntregarDispositivo() override;
    /// Opens the answer panel with a question text and its translated answer
    /// ("Yes" or "No"), both already in the current language.
    void MostrarRespuesta(const std::string& pregunta, const std::string& respuesta) override;
    /// Opens the computer-solved panel over the others and stores "WHOSTARTS" = 2.
    FF_METHOD(ShowCPUResult) override;
    /// The computer named the wrong character: the player's victory.
    void ShowCPUMissed() override;

    /// SoundCoin, SoundCorrect or SoundIncorrect.
    const AudioClip* Sonido(SonidoPartida sonido) const override;
    /// panelRewarded.
    Object* PanelPista() const override { return panelRewarded.get(); }

    // --- an online match --------------------------------------------------------------
    void MostrarMonedaRemota(const std::string& lado, int starter) override;
    void RespuestaPropia(bool si) override;
    void FinTurnoRival() override;
    void ResultadoRemoto(bool ganado, const std::string& motivo) override;
    void RetomarPartida(int carta, const std::vector<int>& abajo) override;

    // --- the screen's controls ------------------------------------------------------
    /// A coin side, "cara" or "cruz"; the first tap tosses the coin, later taps are ignored.
    void ElegidoLadoCoin(const std::string& lado);
    /// The coin has landed showing `lado`; `starter` (1 or 2) starts: the
    /// toss panel shows that side large and says who starts.
    void MostrarMonedaCaida(const std::string& lado, int starter) override;
    FF_METHOD(ChangeVisibilityPanelCoin);
    /// Opens the interface grid with the current player's board, or closes it,
    /// writing the marks back onto the board (and passing the turn after a ruling out).
    FF_METHOD(ChangeVisibilityPanelFichas);
    FF_METHOD(ChangeVisibilityPanelHistory);
    FF_METHOD(ClickSound);
    /// Plays `audio`, or the click when none is given.
    void ClickButtonSound(const AudioClip* audio);
    FF_METHOD(ChangeVisibilityPanelPreguntas);
    FF_METHOD(ChangeVisibilityPanelConfirm);
    FF_METHOD(ChangeVisibilityPanelHair);
    FF_METHOD(ChangeVisibilityPanelEyes);
    FF_METHOD(ChangeVisibilityPanelAccessories);
    FF_METHOD(ChangeVisibilityPanelOther);
    FF_METHOD(ShowOptions);
    /// Shows each switch's "isOff" child exactly while its setting is off.
    FF_METHOD(DrawOptionsControls);
    /// The options' switch: a picked question asked at once, or confirmed first ("QUICK_ASK").
    FF_METHOD(CambiarPreguntaRapida);
    FF_METHOD(ShowExitGame);
    /// Loads the match scene again: a new match with the stored settings
    /// (online: the menu, where the next room is made or joined).
    FF_METHOD(ReloadCurrentScene);
    /// Loads the menu; online, a match not yet over is given up first.
    FF_METHOD(ReturnToMenu);
    /// Deactivates the 17 panels of the match, leaving the header, the result and the clue panel.
    FF_METHOD(HideAllPanels);
    /// The header arrow of the side whose turn it is.
    FF_METHOD(RepintarCabeceraTurno);

    /// A tap on interface grid cell `numeroFicha` ("1" to "24"): marks or unmarks
    /// it, or names that character while solving.
    void CambiarEstadoFichaInterfaz(const std::string& numeroFicha);

    /// A question control: shows the confirmation of question type `QuestionType`.
    void MakeQuestion(const std::string& QuestionType);
    /// Asks the confirmed question: logs it, answers it and shows the answer.
    FF_METHOD(ConfirmQuestion);
    /// A tap on the answer panel: after the computer's question the turn returns
    /// to the player; after a human's, the grid opens to rule out cards.
    FF_METHOD(OcultarRespuesta);
    /// A tap on the answer panel: dismisses it (OcultarRespuesta) once it has
    /// been up for half a second, so that a tap meant for what lay under it
    /// as it appeared does not dismiss it unread.
    FF_METHOD(TocarRespuesta);
    /// The grid's "Fold marked" control: crosses out every standing card the
    /// assistant marked after the answer (a tap on a card undoes one, as ever).
    /// While ruling out, the grid then closes by itself after 0.6 s, passing
    /// the turn as "Done" does, unless a card is tapped meanwhile.
    FF_METHOD(DoblarMarcadas);
    /// The end of a ruling out whose marks were folded: closes the grid as "Done" does.
    FF_METHOD(TerminarDescarte);
    /// The answer's "Fold marked" control, after the player's own question
    /// (and its half-second guard): the grid opens with the marks, folds them
    /// and closes by itself (DoblarMarcadas): one tap for the three.
    FF_METHOD(DoblarDesdeRespuesta);
    /// The computer's question goes by itself 4 s after it came, unless tapped away sooner.
    FF_METHOD(CerrarRespuestaCPU);
    /// Rebuilds the log panel from the match log, newest question first.
    FF_METHOD(ActualizaLog);

    /// The solve control: opens the grid to name the opponent's character.
    FF_METHOD(Resolver);
    FF_METHOD(CerrarPanelConfirmarResolver);
    /// The verdict on the named character: the result panel, win or lose.
    FF_METHOD(ConfirmarResolucion);
    /// A choice grid cell `ficha` ("1" to "24") is picked; the last pick counts.
    void PlayerEligeFicha(const std::string& ficha);
    /// Confirms the picked card as the chooser's secret character.
    FF_METHOD(PlayerConfirmaFicha);

    /// The end of the match for the player who named a character.
    void ShowGameResult(bool playerHasWon);
    /// The continue control of the computer-solved panel: the loss screen.
    FF_METHOD(showYouLose);

    /// Opens the clue panel as an offer, or closes it.
    FF_METHOD(ShowPanelRewarded);
    /// Asks for a reward video: `type` 0 buys the clue, 1 doubles the result's coins.
    void RequestRewardedVideo(int type);

    // --- state of the screen (shown by the driver) -------------------------------------
    /// The question type picked in the question lists; kept after the confirmation.
    FF_FIELD(std::string, PreguntaPorConfirmar);
    /// The grid is open to name the opponent's character.
    FF_FIELD(bool, resolviendo) = false;
    /// The name picked to solve.
    FF_FIELD(std::string, nombreResolver);
    /// The grid is open to rule out cards after an answer.
    FF_FIELD(bool, descartando) = false;
    /// Turn switches this screen has seen.
    FF_FIELD(int, turnosPasados) = 0;
    /// The next grid opening marks the cards the last human answer rules out.
    FF_FIELD(bool, assistantReady) = false;
    FF_FIELD(bool, assistantResponse) = false;
    /// Coins granted by the last result, for the doubling video.
    FF_FIELD(int, coinsOnHold) = 0;
    /// Coins the last result has paid in all, its doubling included (what its coin box shows).
    FF_FIELD(int, coinsPaid) = 0;
    /// The picture set folder: "default" for board 0, else the board number.
    FF_FIELD(std::string, CFolder) = "default";
    /// Real seconds since the start at which the answer panel last opened.
    FF_FIELD(double, respuestaMostradaEn) = -1.0e9;

    /// True when the computer has the turn of a one-player match: no control
    /// of the player's acts then.
    bool ComputerHasTurn() const;
    /// True when the game panel is up with no other panel over it.
    bool PanelJuegoDesnudo() const;
    /// The motion of the result panel: the victory's stars, trophy and confetti, the defeat's quieter sink.
    FF_FIELD(Ref<Celebration>, celebracion);
    /// The number of the result's coin box ("rewardPanel/qty"): it counts up to
    /// the coins paid, and on from there when the doubling pays. Without one
    /// the box shows the amount at once.
    FF_FIELD(Ref<CoinCounter>, contadorMonedas);
    /// The band that names whose turn it is at each change of turn.
    FF_FIELD(Ref<TurnBanner>, bannerTurno);
    /// The names over the cards of the board in view.
    FF_FIELD(Ref<CardNameTags>, nombresCartas);
    /// The hand-over panel is up between the two players' choices of character.
    FF_FIELD(bool, entregaParaElegir) = false;

private:
    void InicializarPorIdioma();
    void InicializarFichas();
    void CopiaFichas_TableroToInterface();
    void CopiaFichas_InterfaceToTablero();
    /// After the person dismissed the computer's question: every card of the
    /// computer's board whose character it has ruled out lies down, matched by name.
    void BajarFichasDescartadasCPU();
    void ColorBoards();
    /// The clue control "help" of the game panel shows for a person who has
    /// the turn, at least 2 cards standing and no clue taken this match.
    void RefreshHelpControl();
    /// Two-player match: both secret cards on the table lie face down (the
    /// device may be changing hands).
    void TaparFichasPropias();
    /// Two-player match: `side`'s secret card faces up on its holder, the other's down.
    void MostrarFichaPropia(int side);
    /// The reward of a watched video: 0 the clue, 1 the doubling of the result's
    /// coins (once: its control hides, the coin box shows the coins paid in all).
    void GrantReward(int type);
    /// How the coin box comes to its figure.
    enum class CoinCount {
        AtOnce,      // a box nobody sees (two players win no coins)
        FromNothing, // a new result: from 0
        OnFromShown, // the doubling: on from the figure the box shows
    };
    /// The coin box shows `coins` paid, counted to as `how` says when it has
    /// its counter (contadorMonedas), else written at once.
    void ShowCoinsPaid(int coins, CoinCount how);

    /// Online: the band "estadoOnline" says what the match waits for, when it waits.
    void MostrarEstadoOnline();

    FF_FIELD(Ref<ControlPartida>, CtrlPartida);
    /// Online: this turn's question is sent and its answer not yet come.
    bool preguntaEnviada_ = false;
    /// Online: the answer panel shows the friend's question.
    bool respuestaRival_ = false;
    /// Online: the card number of the name picked to solve.
    int numeroResolver_ = 0;
};

} // namespace ff
