#pragma once
#include <array>
#include <string>
#include <vector>

#include "match/Opponent.hpp"
#include "match/PantallaPartida.hpp"
#include "platform/scene/Component.hpp"
#include "platform/schedule/Sequence.hpp"
#include "presentation/fichaAtributos.hpp"
#include "rules/Board.hpp"

namespace ff {

/// The match controller: one per match scene, on the object tagged
/// "GameController". It sets the match up from the stored settings, owns the
/// two boards, the secret characters, whose turn it is and the question log,
/// and answers questions and guesses. It runs the opening (the camera's
/// travel, the coin toss, the travel to the starting player's spot), plays
/// the computer opponent and gives clues. Side 1 is player 1 (the person in a
/// one-player match), side 2 player 2 or the computer.
class ControlPartida final : public Component {
    FF_COMPONENT(ControlPartida)
public:
    ControlPartida();

    /// One card per slot of a board, slot k holding card number k + 1.
    using CardSlots = std::array<fichaAtributos*, kCardCount>;

    // --- settings of the scene -------------------------------------------------
    /// Camera z at which the travel to the table ends.
    FF_FIELD(float, GoToTable_Stop) = 0.0f;
    /// Seconds of the travel; with GoToTable_Steps gives the step interval.
    FF_FIELD(float, GoToTable_Time) = 2.0f;
    FF_FIELD(float, GoToTable_Steps) = 200.0f;
    /// Camera speed towards a player's spot, scene units per second.
    FF_FIELD(float, GoToSpot_Speed) = 0.3f;
    /// Coin side chosen for player 1: "cara" or "cruz"; "" until chosen.
    FF_FIELD(std::string, caraElegida);
    FF_FIELD(float, CharacterCardHeight) = 2.75f;
    FF_FIELD(float, CharacterCardChange) = 2.65f;
    FF_FIELD(bool, onTable) = false;

    // --- match state -------------------------------------------------------------
    /// Camera z increment per step of the travel to the table.
    FF_FIELD(float, GoToTable_Step) = 0.0f;
    FF_FIELD(Ref<Object>, coin);
    FF_FIELD(Ref<Object>, tableroJugador);
    FF_FIELD(Ref<Object>, tableroJugador2);
    FF_FIELD(Ref<Object>, posicionJugador);
    FF_FIELD(Ref<Object>, posicionJugador2);
    FF_FIELD(Ref<Object>, fichaJugador);
    FF_FIELD(Ref<Object>, fichaJugador2);
    /// The object of the match screen (tagged "UIController"), when it holds one.
    FF_FIELD(Ref<Object>, CtrlUI);
    FF_FIELD(std::string, personaje);
    FF_FIELD(Ref<fichaAtributos>, personajePlayer2);
    FF_FIELD(Ref<fichaAtributos>, personajePlayer);
    FF_FIELD(bool, partidaIniciada) = false;
    FF_FIELD(int, preguntasRealizadas) = 0;
    FF_FIELD(int, fichasRestantesCPU) = kCardCount;
    FF_FIELD(int, restantesPlayer1) = kCardCount;
    FF_FIELD(int, restantesPlayer2) = kCardCount;
    FF_FIELD(int, player1CharId) = 0;
    FF_FIELD(int, player2CharId) = 0;
    /// The side that has the turn, 1 or 2; 0 before the first turn is settled.
    FF_FIELD(int, turnoDe) = 0;
    FF_FIELD(int, lastLogSaved) = 0;
    /// Player 1's cards, slot k holding card number k + 1 (the computer's working set).
    FF_FIELD(CardSlots, allCharsCPU){};
    FF_FIELD(CardSlots, allCharsPlayer){};
    /// One board per design for each side, indexed by the "BOARD" preference.
    FF_FIELD(std::vector<Ref<Object>>, allP1Boards);
    FF_FIELD(std::vector<Ref<Object>>, allP2Boards);
    /// When 0 or more, stored as "BOARD" before the set-up and played on.
    FF_FIELD(int, forceBoardIndex) = -1;
    /// The 18 question types in order; the computer blanks what it has used.
    FF_FIELD(std::vector<std::string>, tiposPreguntas);
    /// Two entries per question asked: the prefixed question, then the answer.
    FF_FIELD(std::vector<std::string>, logPreguntas);
    /// The computer's level for this match ("LEVEL" when the match is set
    /// up): 0 easy, 1 normal, 2 expert.
    FF_FIELD(int, nivel) = 1;
    /// Player 1's questions, by key, and their answers (1 yes, 0 no), entry
    /// for entry: what player 1 knows of player 2's card.
    FF_FIELD(std::vector<std::string>, clavesJugador);
    FF_FIELD(std::vector<int>, respuestasJugador);

    // --- set-up ------------------------------------------------------------------
    /// The board design this match is played on, 0 to 2: online the room's
    /// (the creator's), otherwise the stored "BOARD". An online match never
    /// changes what is stored for local games.
    static int Tablero(Engine& e);
    /// The palette colour of side `lado` (1 or 2): online, this device's side
    /// and the friend's as the room settled them; otherwise the stored "P1C"
    /// and "P2C".
    static int ColorLado(Engine& e, int lado);
    void Awake() override;
    void Inicializar();
    void IniciarPartida();
    void ColorBoards();

    // --- opening -----------------------------------------------------------------
    /// One step of the camera's travel to the table (a repeating timed call
    /// every GoToTable_Time / GoToTable_Steps seconds); at the stop it starts
    /// the character choice.
    FF_METHOD(GoToTable);
    /// Tosses the coin: shows it, throws it up with a spin drawn at random and
    /// reads the result 1.5 s later (FinalizarMoneda).
    FF_METHOD(LanzarMoneda);
    /// Reads the side the coin shows; player 1 starts when it is caraElegida,
    /// else player 2. Stores the starter as "WHOSTARTS", tells who won the
    /// toss and starts the travel to the spot.
    FF_METHOD(FinalizarMoneda);
    /// Starts the travel to the starting player's spot without a toss (the
    /// previous winner, already in turnoDe, starts).
    FF_METHOD(UbicarCamara);
    /// One step of the camera's travel to the spot, at most GoToSpot_Speed
    /// units per second of game time (a repeating timed call every
    /// GoToTable_Time / GoToTable_Steps seconds, each call one period's way);
    /// on arrival play begins and "Game start!" follows 1.5 s later.
    FF_METHOD(UbicarJugador);
    /// Two-player match: hands the turn to the other side and asks the screen
    /// for the hand-over panel, which names the starting side.
    FF_METHOD(ShowPlayerTurn);
    /// Shows "Game start!"; starts the computer's turn when it has the first one.
    FF_METHOD(MensajeInicio);
    /// The coin side that a z rotation of `anguloZ` degrees (0 to 360) shows:
    /// "cruz" strictly between 170 and 190, "cara" otherwise.
    static std::string LadoMoneda(float anguloZ);

    /// The match screen on CtrlUI, reached only through what the match asks
    /// of it; null without one (the match then plays on unseen).
    PantallaPartida* Pantalla() const;

    // --- the other side ----------------------------------------------------------
    /// The other side as this match plays it: the computer in a one-player
    /// match, a second player on this device otherwise. Every change of
    /// hands goes through it.
    Opponent& Rival();
    /// The turn of the side that has just ruled its cards out passes to the
    /// other side, in the way of the rival's kind.
    void PasarTurno();

    // --- turns and log -----------------------------------------------------------
    /// Gives the turn to the other side (0 becomes 1) and lets the interface follow.
    void CambiarTurnoJugador();
    /// True when a person has the turn.
    bool TurnoDeJugador() const;
    /// Logs a question (already in the current language) and its answer
    /// ("true"/"false" in any case), prefixed with who asked.
    void GuardarLog(const std::string& textoPregunta, const std::string& respuesta);
    /// Keeps question type `clave` and its answer `respuesta` when player 1
    /// asked it (the side in turn is 1); other sides' questions are not kept.
    void AnotarPregunta(const std::string& clave, bool respuesta);
    /// One question of a match: the side that asked it (1 or 2), its type's key and the answer.
    struct PreguntaHecha {
        int lado = 1;
        std::string clave;
        bool si = false;
    };
    /// Empties the log and player 1's questions, then logs `preguntas` again,
    /// oldest first, as each was logged in play: a match taken up again.
    void RehacerLog(const std::vector<PreguntaHecha>& preguntas);
    /// The cards of player 1's board that player 1's answers still leave as
    /// player 2's, player 1's own card left out.
    int FichasPosiblesJugador() const;
    /// Shows `texto` on the floating message for 1.5 s, if the scene has one.
    void MostrarMensaje(const std::string& texto);
    /// Takes the floating message off the screen at once, mid-fade or not.
    void OcultarMensaje();

    // --- rules -------------------------------------------------------------------
    /// Answers question type `pregunta` about `checkForAssistant`, or when none
    /// is given about the secret character of the side without the turn.
    bool CheckPreguntaCorrecta(const std::string& pregunta, const fichaAtributos* checkForAssistant = nullptr) const;
    /// Whether `nombreElegido` names the opponent's secret character (letter
    /// case ignored, nothing else normalised).
    bool ComprobarAciertoPlayer(const std::string& nombreElegido) const;
    /// Ends the match on a guess by the side in turn: stores "WHOSTARTS" as the
    /// winner (the side in turn when right, the other side when wrong) and
    /// returns the winning side.
    int ResolverPartida(bool acierto);

    // --- computer opponent -------------------------------------------------------
    /// One computer turn, for the caller to start: waits 3 to 6 whole seconds,
    /// then solves (one candidate or no question left) or asks one question
    /// that splits its candidates, rules out what the answer contradicts,
    /// logs it and shows it on the answer panel.
    Sequence IniciarTurnoCPU();
    /// Starts IniciarTurnoCPU on this component.
    FF_METHOD(RespuestaCPU);
    /// True from the start of a computer turn until it has asked or solved.
    bool cpuPensando() const { return cpuPensando_; }
    FF_READ_ONLY(cpuPensando, cpuPensando_)
    /// Entries of tiposPreguntas that are not blank.
    int PreguntasRestantesCPU() const;
    /// True when question type `pregunta` cannot split the computer's
    /// candidates: all answer it alike, or it is no question type ("" included).
    bool PreguntaSinFichas(const std::string& pregunta) const;
    /// Rules out every card of allCharsCPU that contradicts the answer
    /// `acertada` to `pregunta`, and recounts fichasRestantesCPU.
    void DescartarFichasCPU(const std::string& pregunta, bool acertada);
    /// The expert leaves its own card out of its candidates (the player's
    /// card is never the same one); once the computer's secret is known, and
    /// only once.
    void ApartarFichaPropiaCPU();
    /// The computer names a candidate at random on the floating message.
    /// When it is the player's character the screen opens the
    /// computer-solved panel: the computer has won; otherwise the player has.
    void CPU_Resuelve();

    // --- a friend on another device ------------------------------------------------
    /// True in an online match ("PLAYERS" = 3): side 1 plays here, side 2
    /// is the friend, through the server.
    static bool Online();
    /// The friend's side of an online match.
    RemoteOpponent& Remoto() { return remote_; }
    /// The server's coin gave the first turn to `starter` (1 here, 2 the
    /// friend): shows it and starts the travel to this side's spot.
    void MonedaRemota(int starter);
    /// Both devices picked the same character: this side picks again.
    void ElegirOtraVez();
    /// The friend asked question type `clave`; the server answered `si` from
    /// this side's secret: logged and shown as the computer's question is.
    void PreguntaRival(const std::string& clave, bool si);
    /// The cards now down on the friend's board (card numbers), laid down
    /// on the table; with `turnoPropio` the turn passes to this side.
    void PliegueRival(const std::vector<int>& cartas, bool turnoPropio);
    /// The match is over: `ganado` when this side won, for `motivo`;
    /// `suSecreto` is the friend's card (0 when unknown).
    void FinRemoto(bool ganado, const std::string& motivo, int suSecreto);
    void OnDestroy() override;

    // --- clues -------------------------------------------------------------------
    /// Shows, in the clue window ("ventana" of the screen's panelRewarded),
    /// the opponent's true value of one feature drawn at random among those
    /// on which the asking side's standing cards still differ. Nothing
    /// changes when they agree on every feature.
    FF_METHOD(ObtenerPista);

private:
    bool cpuPensando_ = false;
    /// The expert's own card is out of its candidates.
    bool apartada_ = false;
    CpuOpponent computer_;
    PassAndPlayOpponent secondPlayer_;
    RemoteOpponent remote_;
};

} // namespace ff
