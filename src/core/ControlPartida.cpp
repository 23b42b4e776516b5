/*
 * Sets up a match from stored preferences and then answers the rule questions asked while it is
 * played. Waking picks the boards and cards, starts a timed camera travel and colours both sides;
 * when the travel ends, control passes to the interface for the character choice. From then on
 * turnoDe is the shared state: the log prefix, the card a question is tested on and the winner of
 * a guess all follow from it. The winner is written back to the preferences, where the next set-up
 * reads it as the starting side.
 */
#include "core/ControlPartida.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/QuestionTypes.hpp"
#include "localization/Diccionario.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "menu/PrefKeys.hpp"
#include "menu/options.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/PlayerPrefs.hpp"
#include "platform/Renderer.hpp"
#include "presentation/transicionMensaje.hpp"

namespace ff {

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

ControlPartida::ControlPartida() {
    // Each controller takes its own copy of the keys, so blanking a used question leaves the
    // shared list whole for the next match.
    tiposPreguntas.assign(question_types::kKeys.begin(), question_types::kKeys.end());
    // The travel is scheduled and cancelled by this string, so it must match the name used in
    // InvokeRepeating and CancelInvoke.
    RegisterMethod("GoToTable", &ControlPartida::GoToTable);
}

void ControlPartida::Awake() {
    // Must come before Inicializar, which reads the board index back from the preferences.
    if (forceBoardIndex >= 0) PlayerPrefs::SetInt(pref_keys::kBoard, forceBoardIndex);
    Inicializar();
    IniciarPartida();
    ColorBoards();
}

void ControlPartida::Inicializar() {
    Engine& e = engine();
    Camera* camera = e.mainCamera();
    Object* cam = camera ? camera->gameObject() : nullptr;
    // Divides the travel into equal increments. With a stop of 0 and 200 steps, a camera starting
    // at z -10 gets 0.05 per step.
    if (cam) GoToTable_Step = (std::abs(cam->position().z) - GoToTable_Stop) / GoToTable_Steps;

    coin = e.FindWithTag("coin");
    if (coin) {
        coin->SetActive(false);
        if (cam) cam->LookAt(coin->position());
    }

    // CtrlUI stays null when either tagged object is absent, so later uses test it first.
    if (e.FindWithTag("GameController"))
        if (Object* ui = e.FindWithTag("UIController")) CtrlUI = ui->GetComponent<ControlInterfaz>();

    const int board = PlayerPrefs::GetInt(pref_keys::kBoard);
    const auto pick = [board](const std::vector<Object*>& boards) -> Object* {
        // A stored index outside the list gives null instead of reading past the end; that side
        // then has no board, token or cards.
        return board >= 0 && static_cast<std::size_t>(board) < boards.size() ? boards[static_cast<std::size_t>(board)] : nullptr;
    };
    tableroJugador = pick(allP1Boards);
    posicionJugador = e.FindWithTag("spot1");
    tableroJugador2 = pick(allP2Boards);
    posicionJugador2 = e.FindWithTag("spot2");

    for (std::size_t k = 0; k < allP1Boards.size(); ++k) {
        // Both sides use the same design index, so one comparison switches the pair and leaves the
        // other designs inactive.
        const bool chosen = static_cast<int>(k) == board;
        if (allP1Boards[k]) allP1Boards[k]->SetActive(chosen);
        if (k < allP2Boards.size() && allP2Boards[k]) allP2Boards[k]->SetActive(chosen);
    }

    fichaJugador = tableroJugador ? tableroJugador->FindChild("fichaPropia") : nullptr;
    fichaJugador2 = tableroJugador2 ? tableroJugador2->FindChild("fichaPropia") : nullptr;

    turnoDe = PlayerPrefs::GetInt(pref_keys::kWhoStarts);

    Object* fichas = tableroJugador ? tableroJugador->FindChild("fichas") : nullptr;
    // Bounded by both the children present and the array size; with no board the count is 0 and
    // the slots are left as they were.
    const std::size_t count = fichas ? std::min(fichas->childCount(), allCharsCPU.size()) : 0;
    for (std::size_t k = 0; k < count; ++k) {
        Object* card = fichas->FindChild("ficha" + std::to_string(k + 1));
        fichaAtributos* attrs = card ? card->GetComponent<fichaAtributos>() : nullptr;
        // Both arrays point at the same card objects. What each side has ruled out is told apart
        // by the two flags on the card, which are cleared here for the new match.
        allCharsCPU[k] = attrs;
        allCharsPlayer[k] = attrs;
        if (attrs) {
            attrs->descartadaPorCPU = false;
            attrs->descartadaPorPlayer = false;
        }
    }
}

void ControlPartida::IniciarPartida() {
    // Waits half a second, then repeats at travel time over steps: 2 s / 200 gives a call every
    // 0.01 s.
    InvokeRepeating("GoToTable", 0.5, static_cast<double>(GoToTable_Time) / GoToTable_Steps);
}

void ControlPartida::ColorBoards() {
    Engine& e = engine();
    for (int side = 1; side <= 2; ++side) {
        const Color color = options::BoardColors(PlayerPrefs::GetInt(pref_keys::PlayerColor(side)));
        for (Object* o : e.FindGameObjectsWithTag(side == 1 ? "player1Colorify" : "player2Colorify")) {
            // A tagged object may carry a Renderer, an Image or both, and each one found is
            // tinted.
            if (auto* r = o->GetComponent<Renderer>()) r->material.color = color;
            if (auto* img = o->GetComponent<Image>()) img->color = color;
        }
    }
}

void ControlPartida::GoToTable() {
    Camera* camera = engine().mainCamera();
    if (!camera) return;
    Object* cam = camera->gameObject();
    glm::vec3 p = cam->position();
    // Tested before moving, so arrival is noticed on the call after the last step, and z may pass
    // the stop by less than one step. Cancelling first keeps the character choice from being
    // started again.
    if (p.z >= GoToTable_Stop) {
        CancelInvoke("GoToTable");
        if (CtrlUI) CtrlUI->IniciarSeleccionFichas(1);
        return;
    }
    p.z += GoToTable_Step;
    cam->SetPosition(p);
    // Aims again after every move, because the angle to the coin changes as the camera advances.
    if (coin) cam->LookAt(coin->position());
}

void ControlPartida::CambiarTurnoJugador() {
    // The turn changes before the interface is told, so anything it reads from turnoDe is already
    // the new side.
    turnoDe = turnoDe == 1 ? 2 : 1;
    if (CtrlUI) CtrlUI->SwitchElementosTurnoJugador();
}

bool ControlPartida::TurnoDeJugador() const {
    const int players = PlayerPrefs::GetInt(pref_keys::kPlayers);
    // With one player, just side 1 is a person; with two, the result is true whatever turnoDe
    // holds, even 0.
    return (turnoDe == 1 && players == 1) || players == 2;
}

void ControlPartida::GuardarLog(const std::string& textoPregunta, const std::string& respuesta) {
    logPreguntas.push_back(Diccionario::ObtenerTextoLogPorTurno(turnoDe) + textoPregunta);
    // Lowercased first so that "True" and "true" look up the same translation. The pushes stay
    // paired: questions at even indexes, answers at odd ones.
    logPreguntas.push_back(Diccionario::ObtenerTrueFalseTraducido(Lower(respuesta)));
    lastLogSaved = turnoDe;
}

void ControlPartida::MostrarMensaje(const std::string& texto) {
    Object* holder = engine().FindWithTag("mensaje");
    if (!holder) return;
    if (auto* message = holder->GetComponent<transicionMensaje>()) message->MostrarMensaje(texto, 1.5f);
}

bool ControlPartida::CheckPreguntaCorrecta(const std::string& pregunta, const fichaAtributos* checkForAssistant) const {
    // The side in turn asks about the other's character: turn 1 tests personajePlayer2. With no
    // card set the result is false, the same as a "no".
    const fichaAtributos* card = checkForAssistant ? checkForAssistant : (turnoDe == 1 ? personajePlayer2 : personajePlayer);
    return card && question_types::AnswersYes(*card, pregunta);
}

bool ControlPartida::ComprobarAciertoPlayer(const std::string& nombreElegido) const {
    const fichaAtributos* opponent = turnoDe == 1 ? personajePlayer2 : personajePlayer;
    return opponent && Lower(opponent->nombre) == Lower(nombreElegido);
}

int ControlPartida::ResolverPartida(bool acierto) {
    // A wrong guess hands the win to the other side: turn 2 guessing wrong returns 1. turnoDe
    // itself is not changed.
    const int winner = acierto ? turnoDe : (turnoDe == 1 ? 2 : 1);
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, winner);
    return winner;
}

void ControlPartida::Describe(FieldList& f) {
    // Lists every data member in the header's order; a new field needs its own entry here to be
    // included.
    f.Add("GoToTable_Stop", GoToTable_Stop);
    f.Add("GoToTable_Time", GoToTable_Time);
    f.Add("GoToTable_Steps", GoToTable_Steps);
    f.Add("GoToSpot_Speed", GoToSpot_Speed);
    f.Add("caraElegida", caraElegida);
    f.Add("CharacterCardHeight", CharacterCardHeight);
    f.Add("CharacterCardChange", CharacterCardChange);
    f.Add("onTable", onTable);
    f.Add("GoToTable_Step", GoToTable_Step);
    f.Add("coin", coin);
    f.Add("tableroJugador", tableroJugador);
    f.Add("tableroJugador2", tableroJugador2);
    f.Add("posicionJugador", posicionJugador);
    f.Add("posicionJugador2", posicionJugador2);
    f.Add("fichaJugador", fichaJugador);
    f.Add("fichaJugador2", fichaJugador2);
    f.Add("CtrlUI", CtrlUI);
    f.Add("personaje", personaje);
    f.Add("personajePlayer2", personajePlayer2);
    f.Add("personajePlayer", personajePlayer);
    f.Add("partidaIniciada", partidaIniciada);
    f.Add("preguntasRealizadas", preguntasRealizadas);
    f.Add("fichasRestantesCPU", fichasRestantesCPU);
    f.Add("restantesPlayer1", restantesPlayer1);
    f.Add("restantesPlayer2", restantesPlayer2);
    f.Add("player1CharId", player1CharId);
    f.Add("player2CharId", player2CharId);
    f.Add("turnoDe", turnoDe);
    f.Add("lastLogSaved", lastLogSaved);
    f.Add("allCharsCPU", allCharsCPU);
    f.Add("allCharsPlayer", allCharsPlayer);
    f.Add("allP1Boards", allP1Boards);
    f.Add("allP2Boards", allP2Boards);
    f.Add("forceBoardIndex", forceBoardIndex);
    f.Add("tiposPreguntas", tiposPreguntas);
    f.Add("logPreguntas", logPreguntas);
}

} // namespace ff
