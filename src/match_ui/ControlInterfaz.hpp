#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class ControlPartida;

/// The match screen, on the object tagged "UIController". It turns the
/// players' taps into calls on the match controller and follows the match
/// through the calls the controller makes on it. This first version does the
/// screen's start (the per-match resets), the coin-side choice and the
/// computer's rulings, and records what the controller asked of it in plain
/// fields; the panels come with the screen layouts.
class ControlInterfaz final : public Component {
    FF_COMPONENT(ControlInterfaz)
public:
    ControlInterfaz();

    // --- settings of the scene -------------------------------------------------
    /// The coin-side choice panel; hidden once a side is chosen.
    FF_FIELD(Ref<Object>, panelCoin);
    /// The clue panel; its child "ventana" shows the clue (ControlPartida::ObtenerPista).
    FF_FIELD(Ref<Object>, panelRewarded);
    /// Sounds, played through options::PlayClip.
    FF_FIELD(const AudioClip*, SoundClick) = nullptr;
    FF_FIELD(const AudioClip*, SoundCoin) = nullptr;
    FF_FIELD(const AudioClip*, SoundCorrect) = nullptr;
    FF_FIELD(const AudioClip*, SoundIncorrect) = nullptr;
    FF_FIELD(const AudioClip*, SoundLose) = nullptr;
    FF_FIELD(const AudioClip*, SoundWin) = nullptr;
    FF_FIELD(const AudioClip*, SoundTouchCard) = nullptr;

    // --- what the match asked of the screen ------------------------------------
    /// Number of turn switches this screen has seen.
    FF_FIELD(int, turnosPasados) = 0;
    /// The side whose character choice runs (0 before it starts).
    FF_FIELD(int, seleccionDe) = 0;
    /// Times the hand-over panel was asked for, and the game panel opened.
    FF_FIELD(int, cambiosDeJugador) = 0;
    FF_FIELD(int, panelJuegoAbierto) = 0;
    /// The last answer shown on the answer panel, and how many were shown.
    FF_FIELD(std::string, respuestaPregunta);
    FF_FIELD(std::string, respuestaTexto);
    FF_FIELD(int, respuestasMostradas) = 0;
    /// Times the computer-solved panel was opened.
    FF_FIELD(int, resultadoCPUMostrado) = 0;
    /// Cards of the computer's board laid down so far, by card number, in the order they fell.
    FF_FIELD(std::vector<int>, fichasBajadasCPU);
    /// The computer's header count, as "N / 24".
    FF_FIELD(std::string, restantesCPUTexto);

    /// Writes the per-match resets: "ASSISTANT" = 1, "HELP1" = "HELP2" = 0.
    void Start() override;

    // --- calls from the match controller ------------------------------------------
    /// The character choice starts with `player`.
    void IniciarSeleccionFichas(int player);
    /// The turn's controls and header follow the controller's turnoDe.
    void SwitchElementosTurnoJugador();
    /// Opens (or closes) the hand-over panel of a two-player match.
    FF_METHOD(ChangeVisibilityPanelChangePlayer);
    /// Opens (or closes) the game panel.
    FF_METHOD(ChangeVisibilityPanelJuego);
    /// Opens the answer panel with a question text and its translated answer
    /// ("Yes" or "No"), both already in the current language.
    void MostrarRespuesta(const std::string& pregunta, const std::string& respuesta);
    /// Opens the computer-solved panel and stores "WHOSTARTS" = 2: the
    /// computer, which has just won, starts the next match.
    FF_METHOD(ShowCPUResult);

    // --- taps ------------------------------------------------------------------
    /// A coin side ("cara" or "cruz") for player 1. The first tap wins: it
    /// stores the side, tosses the coin and hides the coin panel; later taps
    /// are ignored.
    void ElegidoLadoCoin(const std::string& lado);
    /// Shows the coin panel when hidden, hides it when shown.
    FF_METHOD(ChangeVisibilityPanelCoin);

    /// After the person dismissed the computer's question: every card of the
    /// computer's board (player 2's) whose character the computer has ruled
    /// out lies down, matched by name; none stands up again.
    FF_METHOD(BajarFichasDescartadasCPU);

private:
    FF_FIELD(Ref<ControlPartida>, CtrlPartida);
};

} // namespace ff
