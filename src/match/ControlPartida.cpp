/*
 * Drives a guess-the-character match as a chain of timed calls. Awake binds boards and cards and
 * starts the camera's repeating steps to the table; at the stop the screen takes over for the
 * character choice. A toss, a remote coin or a replay then starts the travel to a player's spot,
 * and arrival opens play. turnoDe is the shared state behind much of it: it selects whose secret a
 * question is checked against, who is named in the log and who wins on a guess, so those steps
 * must run before the turn passes. What the computer knows lives in flags on player 1's cards and
 * in the blanked entries of tiposPreguntas.
 */
#include "match/ControlPartida.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/transicionMensaje.hpp"
#include "progress/PrefKeys.hpp"
#include "rules/Board.hpp"
#include "rules/Clues.hpp"
#include "rules/ComputerOpponent.hpp"
#include "rules/Levels.hpp"
#include "rules/QuestionTypes.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, and bytes above 127 are negative where char is signed. The text is changed byte by
    // byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One person on this device: against the computer, or online.
bool OnePlayer() { return pref_keys::OnePersonHere(PlayerPrefs::GetInt(pref_keys::kPlayers)); }
bool TwoPlayers() { return PlayerPrefs::GetInt(pref_keys::kPlayers) == 2; }

// A missing child is skipped, so a window may lack some of these pieces. `ventana` itself is used
// unchecked and must not be null.
void Activar(Object* ventana, const std::string& hijo, bool activo) {
    if (Object* o = ventana->FindChild(hijo)) o->SetActive(activo);
}

/// The cards of `slots` as the rules read them, slot for slot (null where
/// the board has no card).
std::array<Carta*, kCardCount> Cartas(const ControlPartida::CardSlots& slots) {
    // The two arrays have different pointer types, so the elements are converted one by one. Only
    // pointers are copied: a flag set through the result is set on the board's own card.
    std::array<Carta*, kCardCount> cartas{};
    std::copy(slots.begin(), slots.end(), cartas.begin());
    return cartas;
}
} // namespace

ControlPartida::ControlPartida() {
    // A copy for this match, because IniciarTurnoCPU blanks entries as the computer uses them.
    tiposPreguntas.assign(question_types::kKeys.begin(), question_types::kKeys.end());
}

int ControlPartida::Tablero(Engine& e) {
    // A negative board in the room counts as not settled, and the stored preference below is used
    // instead.
    if (Online())
        if (const int board = OnlineSession::Of(e).room().board; board >= 0) return board;
    return PlayerPrefs::GetInRange(pref_keys::kBoard, 0, pref_keys::kBoardCount - 1, 0);
}

int ControlPartida::ColorLado(Engine& e, int lado) {
    if (Online() && (lado == 1 || lado == 2)) {
        const OnlineRoom& room = OnlineSession::Of(e).room();
        // A negative colour in the room falls through to the stored one, as does a side other than
        // 1 or 2.
        if (const int colour = lado == 1 ? room.myColor : room.theirColor; colour >= 0) return colour;
    }
    return PlayerPrefs::GetInt(pref_keys::PlayerColor(lado));
}

void ControlPartida::Awake() {
    // Must be stored before Inicializar, which reads the board back through Tablero. In an online
    // match a board settled by the room still takes precedence over it.
    if (forceBoardIndex >= 0) PlayerPrefs::SetInt(pref_keys::kBoard, forceBoardIndex);
    Inicializar();
    IniciarPartida();
    ColorBoards();
    // Attached last, so that the remote side receives a controller whose cards and boards are
    // already bound.
    if (Online()) remote_.Attach(*this, OnlineSession::Of(engine()));
}

// remote_ was handed this controller in Awake and must let go of it before it is gone. The call is
// made in local matches too, where Attach never ran from here.
void ControlPartida::OnDestroy() { remote_.Detach(); }

void ControlPartida::Inicializar() {
    Engine& e = engine();
    Camera* camera = MainCamera(e);
    Object* cam = camera ? camera->gameObject() : nullptr;
    // The way left to the stop, in GoToTable_Steps equal steps, so that the
    // travel takes GoToTable_Time wherever the camera starts.
    if (cam) GoToTable_Step = (GoToTable_Stop - cam->position().z) / GoToTable_Steps;

    // The coin is hidden here, but its position still serves as the camera's aim during the travel
    // to the table.
    coin = e.FindWithTag("coin");
    if (coin) {
        coin->SetActive(false);
        if (cam) cam->LookAt(coin->position());
    }

    // CtrlUI stays unset unless both tagged objects exist and the second one holds the screen
    // component. Pantalla() is then null, and its callers skip whatever they would have shown.
    if (e.FindWithTag("GameController"))
        if (Object* ui = e.FindWithTag("UIController"))
            if (ui->GetComponent<PantallaPartida>()) CtrlUI = ui;

    const int board = Tablero(e);
    const auto pick = [board](const std::vector<Ref<Object>>& boards) -> Object* {
        // The sign is tested before the cast, since -1 as a size_t would be a huge index. A board
        // outside the list gives null, which the lookups below accept.
        return board >= 0 && static_cast<std::size_t>(board) < boards.size() ? boards[static_cast<std::size_t>(board)].get() : nullptr;
    };
    tableroJugador = pick(allP1Boards);
    posicionJugador = e.FindWithTag("spot1");
    tableroJugador2 = pick(allP2Boards);
    posicionJugador2 = e.FindWithTag("spot2");

    // Exactly the chosen design is left active on each side. The size test allows for a second
    // list shorter than the first.
    for (std::size_t k = 0; k < allP1Boards.size(); ++k) {
        const bool chosen = static_cast<int>(k) == board;
        if (allP1Boards[k]) allP1Boards[k]->SetActive(chosen);
        if (k < allP2Boards.size() && allP2Boards[k]) allP2Boards[k]->SetActive(chosen);
    }

    fichaJugador = tableroJugador ? tableroJugador->FindChild("fichaPropia") : nullptr;
    fichaJugador2 = tableroJugador2 ? tableroJugador2->FindChild("fichaPropia") : nullptr;

    // ResolverPartida stores the winner under this key, so a replay without a toss already has its
    // starter here. A toss overwrites it.
    turnoDe = PlayerPrefs::GetInt(pref_keys::kWhoStarts);
    // A missing or unreadable level plays normal.
    nivel = PlayerPrefs::GetInRange(pref_keys::kLevel, 0, levels::kLevelCount - 1, levels::Stored(levels::Level::kNormal));
    computer_.SetLevel(levels::FromStored(nivel));

    Object* fichas = tableroJugador ? tableroJugador->FindChild("fichas") : nullptr;
    // The count is capped at the array's size, so extra children on the board cannot write past
    // the last slot.
    const std::size_t count = fichas ? std::min(fichas->childCount(), allCharsCPU.size()) : 0;
    for (std::size_t k = 0; k < count; ++k) {
        Object* card = fichas->FindChild("ficha" + std::to_string(k + 1));
        fichaAtributos* attrs = card ? card->GetComponent<fichaAtributos>() : nullptr;
        // Both sets point at the same cards of player 1's board; what each side has ruled out is
        // kept apart by two separate flags on the card. Card "ficha1" goes to slot 0, and a
        // missing card leaves a null slot that later loops must test for.
        allCharsCPU[k] = attrs;
        allCharsPlayer[k] = attrs;
        if (attrs) {
            attrs->descartadaPorCPU = false;
            attrs->descartadaPorPlayer = false;
        }
    }
}

void ControlPartida::IniciarPartida() {
    // First step after half a second, then one per period: with the default 2 seconds and 200
    // steps, every 0.01 s.
    InvokeRepeating("GoToTable", 0.5, static_cast<double>(GoToTable_Time) / GoToTable_Steps);
}

void ControlPartida::ColorBoards() {
    Engine& e = engine();
    for (int side = 1; side <= 2; ++side) {
        const Color color = options::BoardColors(ColorLado(e, side));
        for (Object* o : e.FindGameObjectsWithTag(side == 1 ? "player1Colorify" : "player2Colorify")) {
            // Tagged objects may be scene meshes or interface images, so each is tried for both
            // components.
            if (auto* r = o->GetComponent<Renderer>()) r->material.color = color;
            if (auto* img = o->GetComponent<Image>()) img->color = color;
        }
    }
}

void ControlPartida::GoToTable() {
    Camera* camera = MainCamera(engine());
    if (!camera) return;
    Object* cam = camera->gameObject();
    glm::vec3 p = cam->position();
    // Tested before moving, so the call after the last step is the one that ends the travel. From
    // z = -10 to a stop at 0 in 200 steps, each call adds 0.05; if rounding leaves z just short,
    // one more step is made. The test assumes the camera starts below the stop.
    if (p.z >= GoToTable_Stop) {
        // Without the cancel, this repeating call would start the character choice again every
        // period.
        CancelInvoke("GoToTable");
        // Online, a scene loaded again mid-match takes the table up where the server has it.
        if (Online() && remote_.Restore(*this)) return;
        if (PantallaPartida* pantalla = Pantalla()) pantalla->IniciarSeleccionFichas(1);
        return;
    }
    p.z += GoToTable_Step;
    cam->SetPosition(p);
    // Aimed again after each move, because the direction to the coin changes as the camera
    // advances.
    if (coin) cam->LookAt(coin->position());
}

void ControlPartida::LanzarMoneda() {
    PantallaPartida* pantalla = Pantalla();
    options::PlayClip(pantalla ? pantalla->Sonido(SonidoPartida::Moneda) : nullptr);
    Random& random = engine().random();
    if (coin) coin->SetActive(true);
    Rigidbody* body = coin ? coin->GetComponent<Rigidbody>() : nullptr;
    if (body) {
        body->useGravity = true;
        body->AddForce({0.0f, 2.0f, 0.0f}, ForceMode::Impulse);
    }
    // Drawn in this order whether or not there is a body, so that a seed
    // always gives the same match.
    const int a = random.RangeInt(-20000, 19999);
    // Both ends of these ranges can be drawn. The spin is scaled by 0.1 below, so a draw of 15000
    // asks for a change of 1500, far above a cap of 25 to 49; mostly the signs and the ratio of
    // the two draws shape the spin.
    const int b = random.RangeInt(-20000, 19999);
    const int maxSpin = random.RangeInt(25, 49);
    if (body) {
        // The cap has to be in place before the torques, which would otherwise be limited by the
        // body's previous maximum.
        body->maxAngularVelocity = static_cast<float>(maxSpin);
        body->AddTorque(glm::vec3(0.0f, 0.0f, -1.0f) * (static_cast<float>(a) * 0.1f), ForceMode::VelocityChange);
        body->AddTorque(glm::vec3(-1.0f, 0.0f, 0.0f) * (static_cast<float>(b) * 0.1f), ForceMode::VelocityChange);
    }
    // Scheduled even without a coin; FinalizarMoneda then reads an angle of 0, which shows "cara".
    Invoke("FinalizarMoneda", 1.5);
}

std::string ControlPartida::LadoMoneda(float anguloZ) { return anguloZ > 170.0f && anguloZ < 190.0f ? "cruz" : "cara"; }

void ControlPartida::FinalizarMoneda() {
    // Read where the coin is now, at rest or not.
    const std::string lado = LadoMoneda(coin ? coin->eulerAngles().z : 0.0f);
    // An angle of 180 shows "cruz": with "cara" chosen for player 1, side 2 starts. caraElegida
    // must therefore be settled before the toss is read.
    const int starter = lado == caraElegida ? 1 : 2;
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, starter);
    MostrarMensaje(starter == 1 ? Diccionario::CoinWin() : Diccionario::CoinLose());
    // The screen switches its controls for the turn's final value: the
    // computer's first turn must never look like the player's.
    turnoDe = starter;
    if (PantallaPartida* pantalla = Pantalla()) {
        pantalla->MostrarMonedaCaida(lado, starter);
        pantalla->SwitchElementosTurnoJugador();
    }
    InvokeRepeating("UbicarJugador", 1.0, static_cast<double>(GoToTable_Time) / GoToTable_Steps);
    // Fires half a second after the first camera step, so the hand-over panel can come up while
    // the camera is still travelling.
    if (TwoPlayers()) Invoke("ShowPlayerTurn", 1.5);
}

void ControlPartida::UbicarCamara() {
    // A replay skips the toss: the starter is already in turnoDe, and the
    // screen's controls follow it from the first frame.
    if (PantallaPartida* pantalla = Pantalla()) pantalla->SwitchElementosTurnoJugador();
    InvokeRepeating("UbicarJugador", 1.0, static_cast<double>(GoToTable_Time) / GoToTable_Steps);
    if (TwoPlayers()) Invoke("ShowPlayerTurn", 1.2);
}

void ControlPartida::UbicarJugador() {
    Camera* camera = MainCamera(engine());
    if (!camera) return;
    Object* cam = camera->gameObject();
    // Each call stands for one period of game time, however many calls a
    // frame holds, so the camera keeps GoToSpot_Speed at any frame rate.
    const float step = GoToSpot_Speed * GoToTable_Time / GoToTable_Steps;
    // In a one-player match the camera always goes to the person's side.
    const bool side1 = PlayerPrefs::GetInt(pref_keys::kWhoStarts) == 1 || OnePlayer();
    // An online match also counts as one person here, so its camera goes to side 1 even when the
    // friend starts.
    Object* spot = (side1 ? posicionJugador : posicionJugador2).get();
    if (!spot) return;
    const glm::vec3 target = spot->position();
    const glm::vec3 toTarget = target - cam->position();
    const float distance = glm::length(toTarget);
    // Within one step the camera lands exactly on the target, which prevents overshooting and also
    // avoids dividing by a zero distance. With the defaults a step is 0.3 * 2 / 200 = 0.003 units:
    // at a distance of 0.01 the camera covers 0.3 of the way.
    cam->SetPosition(distance <= step ? target : cam->position() + toTarget * (step / distance));
    if (Object* lookAt = engine().Find(side1 ? "lookAt1" : "lookAt2")) cam->LookAt(lookAt->position());
    // Measured again after the move. With a step of 0.003, a distance of 0.007 becomes 0.004 and
    // already counts as arrived.
    if (glm::length(target - cam->position()) >= 0.005f) return;
    // Stops the repetition before the arrival work, which must happen once: a further call would
    // schedule another MensajeInicio and toggle the panel again.
    CancelInvoke("UbicarJugador");
    partidaIniciada = true;
    PantallaPartida* pantalla = Pantalla();
    if (OnePlayer() && pantalla) pantalla->ChangeVisibilityPanelJuego();
    Invoke("MensajeInicio", 1.5);
}

void ControlPartida::ShowPlayerTurn() {
    // The hand-over panel names the side without the turn; the tap on it
    // passes the turn back to the starter, with the screen's switch.
    turnoDe = turnoDe == 1 ? 2 : 1;
    if (PantallaPartida* pantalla = Pantalla()) pantalla->ChangeVisibilityPanelChangePlayer();
}

void ControlPartida::MensajeInicio() {
    MostrarMensaje(Diccionario::GameStart());
    // turnoDe is read when this timed call fires, not when it was scheduled.
    if (turnoDe == 2) Rival().OpeningTurn(*this);
}

PantallaPartida* ControlPartida::Pantalla() const {
    return CtrlUI ? CtrlUI->GetComponent<PantallaPartida>() : nullptr;
}

Opponent& ControlPartida::Rival() {
    // Read at each change of hands, as every rule of the match reads "PLAYERS".
    if (Online()) return remote_;
    if (OnePlayer()) return computer_;
    return secondPlayer_;
}

void ControlPartida::PasarTurno() { Rival().TurnPasses(*this); }

void ControlPartida::CambiarTurnoJugador() {
    // Changed before the screen is told, because its controls follow the new value of turnoDe.
    turnoDe = turnoDe == 1 ? 2 : 1;
    if (PantallaPartida* pantalla = Pantalla()) pantalla->SwitchElementosTurnoJugador();
}

bool ControlPartida::TurnoDeJugador() const {
    const int players = PlayerPrefs::GetInt(pref_keys::kPlayers);
    // With two players here this is true whatever turnoDe holds. Online, the friend's turn gives
    // false: only a person on this device counts.
    return (turnoDe == 1 && pref_keys::OnePersonHere(players)) || players == 2;
}

void ControlPartida::GuardarLog(const std::string& textoPregunta, const std::string& respuesta) {
    // The prefix comes from turnoDe, so a question must be logged before the turn passes. The two
    // entries go in together, since the log is a sequence of question and answer pairs.
    logPreguntas.push_back(Diccionario::ObtenerTextoLogPorTurno(turnoDe) + textoPregunta);
    logPreguntas.push_back(Diccionario::ObtenerTrueFalseTraducido(Lower(respuesta)));
    lastLogSaved = turnoDe;
}

void ControlPartida::RehacerLog(const std::vector<PreguntaHecha>& preguntas) {
    logPreguntas.clear();
    clavesJugador.clear();
    respuestasJugador.clear();
    lastLogSaved = 0;
    // As in play, it counts the other side's questions (the computer's or the friend's).
    preguntasRealizadas = 0;
    for (const PreguntaHecha& p : preguntas) {
        // The side comes from the record and not from turnoDe, so rebuilding the log neither needs
        // nor changes the current turn.
        logPreguntas.push_back(Diccionario::ObtenerTextoLogPorTurno(p.lado) + Diccionario::ObtenerTextoPregunta(p.clave));
        logPreguntas.push_back(Diccionario::ObtenerTrueFalseTraducido(p.si ? "true" : "false"));
        lastLogSaved = p.lado;
        if (p.lado == 1) {
            clavesJugador.push_back(p.clave);
            respuestasJugador.push_back(p.si ? 1 : 0);
        } else {
            ++preguntasRealizadas;
        }
    }
}

void ControlPartida::AnotarPregunta(const std::string& clave, bool respuesta) {
    if (turnoDe != 1) return;
    // The two lists are matched by index, so they must always grow together.
    clavesJugador.push_back(clave);
    respuestasJugador.push_back(respuesta ? 1 : 0);
}

int ControlPartida::FichasPosiblesJugador() const {
    std::vector<computer_opponent::Asked> asked;
    for (std::size_t i = 0; i < clavesJugador.size() && i < respuestasJugador.size(); ++i)
        asked.push_back({clavesJugador[i], respuestasJugador[i] != 0});
    // The computer's turn passes this count to ChooseQuestion as the measure of how far player 1
    // has narrowed the search.
    return computer_opponent::PossibleSecrets(Cartas(allCharsPlayer), personajePlayer.get(), asked);
}

void ControlPartida::MostrarMensaje(const std::string& texto) {
    Object* holder = engine().FindWithTag("mensaje");
    if (!holder) return;
    if (auto* message = holder->GetComponent<transicionMensaje>()) message->MostrarMensaje(texto, 1.5f);
}

void ControlPartida::OcultarMensaje() {
    Object* holder = engine().FindWithTag("mensaje");
    if (!holder) return;
    if (auto* message = holder->GetComponent<transicionMensaje>()) message->Terminar();
}

bool ControlPartida::CheckPreguntaCorrecta(const std::string& pregunta, const fichaAtributos* checkForAssistant) const {
    // Side 1 asks about player 2's secret, and any other turn about player 1's. With no card known
    // the result is false, which cannot be told apart from a real "no".
    const fichaAtributos* card = checkForAssistant ? checkForAssistant : (turnoDe == 1 ? personajePlayer2 : personajePlayer).get();
    return card && question_types::AnswersYes(*card, pregunta);
}

bool ControlPartida::ComprobarAciertoPlayer(const std::string& nombreElegido) const {
    const fichaAtributos* opponent = (turnoDe == 1 ? personajePlayer2 : personajePlayer).get();
    return opponent && Lower(opponent->nombre) == Lower(nombreElegido);
}

int ControlPartida::ResolverPartida(bool acierto) {
    // Read while the guessing side still has the turn: a miss by side 2 makes side 1 the winner.
    // The stored value also decides who starts a replay.
    const int winner = acierto ? turnoDe : (turnoDe == 1 ? 2 : 1);
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, winner);
    return winner;
}

Sequence ControlPartida::IniciarTurnoCPU() {
    // 30 to 69 tenths, the tenths dropped: 3, 4, 5 or 6 s, equally likely.
    const int espera = engine().random().RangeInt(30, 69) / 10;
    cpuPensando_ = true;
    co_await WaitForSeconds{static_cast<double>(espera)};
    // Nothing below suspends again, so the question or the guess follows in the same resumption.
    cpuPensando_ = false;

    // Done before choosing, since it changes both the candidates and the count passed to
    // ChooseQuestion.
    if (computer_.level() == levels::Level::kExpert) ApartarFichaPropiaCPU();
    if (fichasRestantesCPU != 1 && PreguntasRestantesCPU() != 0)
        engine().log().Write("Preguntas restantes " + std::to_string(PreguntasRestantesCPU()));
    const int elegida = computer_.ChooseQuestion(tiposPreguntas, Cartas(allCharsCPU), fichasRestantesCPU,
                                                 engine().random(), FichasPosiblesJugador());
    // A negative index means no question is to be asked, and the computer names a character
    // instead.
    if (elegida < 0) {
        CPU_Resuelve();
        co_return;
    }

    std::string& entrada = tiposPreguntas[static_cast<std::size_t>(elegida)];
    // `entrada` refers to the list's own string, which is cleared two lines down; without this
    // copy the check, the ruling out and the log would all receive a blank key. Blanking instead
    // of erasing keeps the other entries at their positions and takes this one out of
    // PreguntasRestantesCPU.
    const std::string pregunta = entrada;
    ++preguntasRealizadas;
    entrada.clear();
    // This check and GuardarLog below both depend on turnoDe still being the computer's side. The
    // method does not pass the turn itself, even after showing the answer.
    const bool respuesta = CheckPreguntaCorrecta(pregunta);
    const std::string palabra = respuesta ? "true" : "false";
    DescartarFichasCPU(pregunta, respuesta);
    GuardarLog(Diccionario::ObtenerTextoPregunta(pregunta), palabra);
    if (PantallaPartida* pantalla = Pantalla()) {
        options::PlayClip(pantalla->Sonido(respuesta ? SonidoPartida::Acierto : SonidoPartida::Fallo));
        pantalla->MostrarRespuesta(Diccionario::ObtenerTextoPregunta(pregunta), Diccionario::ObtenerTrueFalseTraducido(palabra));
    }
}

void ControlPartida::RespuestaCPU() { StartCoroutine(IniciarTurnoCPU()); }

int ControlPartida::PreguntasRestantesCPU() const { return computer_opponent::QuestionsLeft(tiposPreguntas); }

bool ControlPartida::PreguntaSinFichas(const std::string& pregunta) const {
    return computer_opponent::Useless(Cartas(allCharsCPU), pregunta);
}

void ControlPartida::DescartarFichasCPU(const std::string& pregunta, bool acertada) {
    // RuleOut marks the cards through the copied pointers and returns how many remain, so the
    // flags and the count are updated together.
    fichasRestantesCPU = computer_opponent::RuleOut(Cartas(allCharsCPU), pregunta, acertada);
}

void ControlPartida::ApartarFichaPropiaCPU() {
    const fichaAtributos* propia = personajePlayer2.get();
    // While the secret is unknown apartada_ stays false, so a later turn can try again.
    if (!propia || apartada_) return;
    apartada_ = true;
    // Matched by name and not by pointer, because allCharsCPU holds the cards of player 1's board
    // and the computer's secret may be a card of the other one.
    for (fichaAtributos* card : allCharsCPU)
        if (card && card->nombre == propia->nombre) card->descartadaPorCPU = true;
    // The count is taken afresh from the flags, so it stays right if the card had already been
    // ruled out.
    fichasRestantesCPU = static_cast<int>(computer_opponent::Candidates(Cartas(allCharsCPU)).size());
}

void ControlPartida::CPU_Resuelve() {
    const std::vector<const Carta*> candidatas = computer_opponent::Candidates(Cartas(allCharsCPU));
    // With no candidate left the computer has nothing wrong to say: as ever, it has won.
    bool acierto = true;
    if (!candidatas.empty()) {
        Random& random = engine().random();
        const int ultima = static_cast<int>(candidatas.size()) - 1;
        const Carta* nombrada = candidatas[static_cast<std::size_t>(random.RangeInt(0, ultima))];
        // Fixed English on purpose: a name is the same in every language.
        MostrarMensaje("Your character is " + nombrada->nombre + "!");
        engine().log().Write("El personaje es " + candidatas[static_cast<std::size_t>(random.RangeInt(0, ultima))]->nombre);
        // The expert names early, among several candidates, and can miss;
        // the other levels win on any name, as they always have.
        if (computer_.level() == levels::Level::kExpert && candidatas.size() > 1) {
            // Compares with the secret of the side without the turn, so it has to run while the
            // computer still has it.
            acierto = ComprobarAciertoPlayer(nombrada->nombre);
            // With turnoDe at 2, a hit stores side 2 as the next starter and a miss stores side 1.
            // On the other paths this method stores no winner.
            ResolverPartida(acierto);
        }
    }
    PantallaPartida* pantalla = Pantalla();
    if (!pantalla) return;
    if (acierto)
        pantalla->ShowCPUResult();
    else
        pantalla->ShowCPUMissed();
}

bool ControlPartida::Online() { return PlayerPrefs::GetInt(pref_keys::kPlayers) == pref_keys::kOnlinePlayers; }

void ControlPartida::MonedaRemota(int starter) {
    // Seat 0 holds the coin's "cara": the side the coin shows is the starter's.
    const int seat = remote_.session() ? remote_.session()->room().seat : 0;
    // With seat 1 and starter 2, this side holds "cruz" and the coin shows "cara"; the friend's
    // device, with seat 0 and starter 1, also arrives at "cara". Without a session the seat is
    // taken as 0.
    caraElegida = seat == 1 ? "cruz" : "cara";
    const std::string lado = starter == 1 ? caraElegida : (caraElegida == "cara" ? "cruz" : "cara");
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, starter);
    MostrarMensaje(starter == 1 ? Diccionario::CoinWin() : Diccionario::CoinLose());
    turnoDe = starter;
    if (PantallaPartida* pantalla = Pantalla()) {
        options::PlayClip(pantalla->Sonido(SonidoPartida::Moneda));
        pantalla->MostrarMonedaRemota(lado, starter);
        pantalla->SwitchElementosTurnoJugador();
    }
    InvokeRepeating("UbicarJugador", 1.0, static_cast<double>(GoToTable_Time) / GoToTable_Steps);
}

void ControlPartida::ElegirOtraVez() {
    // The secret and its number are dropped together before the choice opens again, so the
    // rejected pick does not linger in either.
    personajePlayer = nullptr;
    player1CharId = 0;
    MostrarMensaje(Localizator::GetLoc("Same character as your friend: choose another"));
    if (PantallaPartida* pantalla = Pantalla()) pantalla->IniciarSeleccionFichas(1);
}

void ControlPartida::PreguntaRival(const std::string& clave, bool si) {
    // Unlike a computer turn, this rules out no cards: the friend's board arrives separately
    // through PliegueRival. The log prefix needs turnoDe to be the friend's side at this point.
    ++preguntasRealizadas;
    const std::string palabra = si ? "true" : "false";
    GuardarLog(Diccionario::ObtenerTextoPregunta(clave), palabra);
    if (PantallaPartida* pantalla = Pantalla()) {
        options::PlayClip(pantalla->Sonido(si ? SonidoPartida::Acierto : SonidoPartida::Fallo));
        pantalla->MostrarRespuesta(Diccionario::ObtenerTextoPregunta(clave), Diccionario::ObtenerTrueFalseTraducido(palabra));
    }
}

void ControlPartida::PliegueRival(const std::vector<int>& cartas, bool turnoPropio) {
    // The friend's board is mirrored on this device's working set by card
    // number; the screen lays the same cards down on the table.
    for (fichaAtributos* card : allCharsCPU)
        if (card) card->descartadaPorCPU = false;
    for (int n : cartas)
        if (n >= 1 && n <= kCardCount && allCharsCPU[static_cast<std::size_t>(n - 1)])
            allCharsCPU[static_cast<std::size_t>(n - 1)]->descartadaPorCPU = true;
    // Counted from the list's length, so each card number must appear once and be in range. The
    // list {3, 7} marks slots 2 and 6 and leaves kCardCount - 2.
    fichasRestantesCPU = kCardCount - static_cast<int>(cartas.size());
    restantesPlayer2 = fichasRestantesCPU;
    PantallaPartida* pantalla = Pantalla();
    if (pantalla) pantalla->FinTurnoRival();
    // The turn is only passed while the friend has it: CambiarTurnoJugador flips the side, and a
    // call when it is already 1 would give the turn away.
    if (turnoPropio && turnoDe == 2) CambiarTurnoJugador();
}

void ControlPartida::FinRemoto(bool ganado, const std::string& motivo, int suSecreto) {
    // An unknown card (0) leaves the secret as it is. A known one is looked up on the second board
    // before the result is shown, so that the screen can read it.
    if (suSecreto >= 1 && suSecreto <= kCardCount) {
        player2CharId = suSecreto;
        if (Object* fichas = tableroJugador2 ? tableroJugador2->FindChild("fichas") : nullptr)
            if (Object* card = fichas->FindChild("ficha" + std::to_string(suSecreto)))
                personajePlayer2 = card->GetComponent<fichaAtributos>();
    }
    if (PantallaPartida* pantalla = Pantalla()) pantalla->ResultadoRemoto(ganado, motivo);
}

void ControlPartida::ObtenerPista() {
    // Only 2 selects the second side; the asker's own board and the other side's secret are then
    // taken crosswise.
    const bool turno2 = turnoDe == 2;
    const fichaAtributos* rival = (turno2 ? personajePlayer : personajePlayer2).get();
    Object* tablero = (turno2 ? tableroJugador2 : tableroJugador).get();
    Object* fichas = tablero ? tablero->FindChild("fichas") : nullptr;
    if (!rival || !fichas) return;

    std::vector<const Carta*> cartas;
    for (std::size_t i = 1; i <= fichas->childCount(); ++i) {
        Object* card = fichas->FindChild("ficha" + std::to_string(i));
        // A missing card goes in as null, so that each position still corresponds to its card
        // number.
        cartas.push_back(card ? card->GetComponent<fichaAtributos>() : nullptr);
    }
    const std::vector<std::size_t> utiles = clues::Candidates(cartas, *rival);
    if (utiles.empty()) return;
    const std::size_t rasgo = utiles[static_cast<std::size_t>(engine().random().RangeInt(0, static_cast<int>(utiles.size()) - 1))];

    PantallaPartida* pantalla = Pantalla();
    Object* panel = pantalla ? pantalla->PanelPista() : nullptr;
    Object* ventana = panel ? panel->FindChild("ventana") : nullptr;
    if (!ventana) return;
    const clues::Shown pista = clues::Show(*rival, rasgo);
    if (pista.has) {
        // Present only for features answered by yes or no; exactly one of the two marks is then
        // switched on, and otherwise neither is touched.
        Activar(ventana, "si", *pista.has);
        Activar(ventana, "no", !*pista.has);
    }
    Activar(ventana, pista.child, true);
    // A feature may have no title of its own; the heading is then made from the clue's value.
    const char* titulo = question_types::kFeatures[rasgo].titulo;
    if (Object* title = ventana->FindChild("pistaTitle"))
        if (auto* label = title->GetComponent<Label>())
            label->text = titulo ? Localizator::GetLoc(titulo) : Diccionario::PistaResolver(pista.value);
    // The offer's buttons give way to the close button once the clue is on show.
    for (const char* oferta : {"confirm", "cancel", "video"}) Activar(ventana, oferta, false);
    Activar(ventana, "closeRewarded", true);
    Activar(ventana, "pistaTitle", true);
}

} // namespace ff
