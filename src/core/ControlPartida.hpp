#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/fichaAtributos.hpp"
#include "platform/Component.hpp"

namespace ff {

class ControlInterfaz;

/// The match controller: one per match scene, on the object tagged
/// "GameController". It sets the match up from the stored settings, owns the
/// two boards, the secret characters, whose turn it is and the question log,
/// and answers questions and guesses. Side 1 is player 1 (the person in a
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
    int fichasRestantesCPU = 24;
    int restantesPlayer1 = 24;
    int restantesPlayer2 = 24;
    int player1CharId = 0;
    int player2CharId = 0;
    /// The side that has the turn, 1 or 2; 0 before the first turn is settled.
    int turnoDe = 0;
    int lastLogSaved = 0;
    /// Player 1's cards, slot k holding card number k + 1 (the computer's working set).
    std::array<fichaAtributos*, 24> allCharsCPU{};
    std::array<fichaAtributos*, 24> allCharsPlayer{};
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
    /// One step of the camera's travel to the table (a repeating timed call).
    void GoToTable();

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

    void Describe(FieldList& f) override;
};

} // namespace ff
