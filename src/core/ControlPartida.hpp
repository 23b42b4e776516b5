#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Board.hpp"
#include "core/fichaAtributos.hpp"
#include "platform/scene/Component.hpp"
#include "platform/schedule/Sequence.hpp"

namespace ff {

class ControlInterfaz;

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

    // --- settings of the scene -------------------------------------------------
    /// Camera z at which the travel to the table ends.
    float GoToTable_Stop = 0.0f;
    /// Seconds of the travel; with GoToTable_Steps gives the step interval.
    float GoToTable_Time = 2.0f;
    float GoToTable_Steps = 200.0f;
    /// Camera speed towards a player's spot, scene units per second.
    float GoToSpot_Speed = 0.3f;
    /// Coin side chosen for player 1: "cara" or "cruz"; "" until chosen.
    std::string caraElegida;
    float CharacterCardHeight = 2.75f;
    float CharacterCardChange = 2.65f;
    bool onTable = false;

    // --- match state -------------------------------------------------------------
    /// Camera z increment per step of the travel to the table.
    float GoToTable_Step = 0.0f;
    Object* coin = nullptr;
    Object* tableroJugador = nullptr;
    Object* tableroJugador2 = nullptr;
    Object* posicionJugador = nullptr;
    Object* posicionJugador2 = nullptr;
    Object* fichaJugador = nullptr;
    Object* fichaJugador2 = nullptr;
    ControlInterfaz* CtrlUI = nullptr;
    std::string personaje;
    fichaAtributos* personajePlayer2 = nullptr;
    fichaAtributos* personajePlayer = nullptr;
    bool partidaIniciada = false;
    int preguntasRealizadas = 0;
    int fichasRestantesCPU = kCardCount;
    int restantesPlayer1 = kCardCount;
    int restantesPlayer2 = kCardCount;
    int player1CharId = 0;
    int player2CharId = 0;
    /// The side that has the turn, 1 or 2; 0 before the first turn is settled.
    int turnoDe = 0;
    int lastLogSaved = 0;
    /// Player 1's cards, slot k holding card number k + 1 (the computer's working set).
    std::array<fichaAtributos*, kCardCount> allCharsCPU{};
    std::array<fichaAtributos*, kCardCount> allCharsPlayer{};
    /// One board per design for each side, indexed by the "BOARD" preference.
    std::vector<Object*> allP1Boards;
    std::vector<Object*> allP2Boards;
    /// When 0 or more, stored as "BOARD" before the set-up and played on.
    int forceBoardIndex = -1;
    /// The 18 question types in order; the computer blanks what it has used.
    std::vector<std::string> tiposPreguntas;
    /// Two entries per question asked: the prefixed question, then the answer.
    std::vector<std::string> logPreguntas;

    // --- set-up ------------------------------------------------------------------
    void Awake() override;
    void Inicializar();
    void IniciarPartida();
    void ColorBoards();

    // --- opening -----------------------------------------------------------------
    /// One step of the camera's travel to the table (a repeating timed call
    /// every GoToTable_Time / GoToTable_Steps seconds); at the stop it starts
    /// the character choice.
    void GoToTable();
    /// Tosses the coin: shows it, throws it up with a spin drawn at random and
    /// reads the result 1.5 s later (FinalizarMoneda).
    void LanzarMoneda();
    /// Reads the side the coin shows; player 1 starts when it is caraElegida,
    /// else player 2. Stores the starter as "WHOSTARTS", tells who won the
    /// toss and starts the travel to the spot.
    void FinalizarMoneda();
    /// Starts the travel to the starting player's spot without a toss (the
    /// previous winner, already in turnoDe, starts).
    void UbicarCamara();
    /// One step of the camera's travel to the spot, at most GoToSpot_Speed
    /// units per second of the last frame (a repeating timed call); on arrival
    /// play begins and "Game start!" follows 1.5 s later.
    void UbicarJugador();
    /// Two-player match: hands the turn to the other side and asks the screen
    /// for the hand-over panel, which names the starting side.
    void ShowPlayerTurn();
    /// Shows "Game start!"; starts the computer's turn when it has the first one.
    void MensajeInicio();
    /// The coin side that a z rotation of `anguloZ` degrees (0 to 360) shows:
    /// "cruz" strictly between 170 and 190, "cara" otherwise.
    static std::string LadoMoneda(float anguloZ);

    // --- turns and log -----------------------------------------------------------
    /// Gives the turn to the other side (0 becomes 1) and lets the interface follow.
    void CambiarTurnoJugador();
    /// True when a person has the turn.
    bool TurnoDeJugador() const;
    /// Logs a question (already in the current language) and its answer
    /// ("true"/"false" in any case), prefixed with who asked.
    void GuardarLog(const std::string& textoPregunta, const std::string& respuesta);
    /// Shows `texto` on the floating message for 1.5 s, if the scene has one.
    void MostrarMensaje(const std::string& texto);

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
    void RespuestaCPU();
    /// Entries of tiposPreguntas that are not blank.
    int PreguntasRestantesCPU() const;
    /// True when question type `pregunta` cannot split the computer's
    /// candidates: all answer it alike, or it is no question type ("" included).
    bool PreguntaSinFichas(const std::string& pregunta) const;
    /// Rules out every card of allCharsCPU that contradicts the answer
    /// `acertada` to `pregunta`, and recounts fichasRestantesCPU.
    void DescartarFichasCPU(const std::string& pregunta, bool acertada);
    /// The computer names a candidate at random on the floating message and
    /// the screen opens the computer-solved panel: the computer has won.
    void CPU_Resuelve();

    // --- clues -------------------------------------------------------------------
    /// Shows, in the clue window ("ventana" of the screen's panelRewarded),
    /// the opponent's true value of one feature drawn at random among those
    /// on which the asking side's standing cards still differ. Nothing
    /// changes when they agree on every feature.
    void ObtenerPista();

    void Describe(FieldList& f) override;
};

} // namespace ff
