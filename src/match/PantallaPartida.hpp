#pragma once
#include <string>
#include <vector>

namespace ff {

struct AudioClip;
class Object;

/// The sounds the match itself plays on its screen's behalf.
enum class SonidoPartida {
    /// The coin leaves the hand.
    Moneda,
    /// The computer's question was answered yes.
    Acierto,
    /// The computer's question was answered no.
    Fallo,
};

/// The match screen as the match controller sees it: what the turns and
/// their timing ask of the screen, and nothing of how it draws. The screen
/// is the component of this kind on the object tagged "UIController"; the
/// controller calls it in the order the match plays, never the other way up.
class PantallaPartida {
public:
    virtual ~PantallaPartida() = default;

    /// The character choice of `player` (1 or 2) begins.
    virtual void IniciarSeleccionFichas(int player) = 0;
    /// After every change of the controller's turnoDe: the screen follows the side in turn.
    virtual void SwitchElementosTurnoJugador() = 0;
    /// The coin has landed showing `lado` ("cara" or "cruz"); `starter` (1 or 2) starts.
    virtual void MostrarMonedaCaida(const std::string& lado, int starter) = 0;
    /// Shows the game panel, or hides it when shown (the start of play of a one-player match).
    virtual void ChangeVisibilityPanelJuego() = 0;
    /// Two-player match: the panel that announces the next player.
    virtual void ChangeVisibilityPanelChangePlayer() = 0;
    /// Two-player match, a turn done: the device changes hands before the turn passes.
    virtual void EntregarDispositivo() = 0;
    /// Shows a question and its translated answer, both in the current language.
    virtual void MostrarRespuesta(const std::string& pregunta, const std::string& respuesta) = 0;
    /// The computer has named the player's character.
    virtual void ShowCPUResult() = 0;
    /// The computer has named a character that is not the player's: the
    /// player has won (one-player match).
    virtual void ShowCPUMissed() = 0;
    /// The clip the screen has for `sonido`, or null when it has none.
    virtual const AudioClip* Sonido(SonidoPartida sonido) const = 0;
    /// The clue panel, whose child "ventana" shows a clue; null when the scene has none.
    virtual Object* PanelPista() const = 0;

    // --- an online match (nothing to do for a screen that plays none) ---------------
    /// The server's coin has landed showing `lado`; `starter` (1 or 2) starts.
    virtual void MostrarMonedaRemota(const std::string& /*lado*/, int /*starter*/) {}
    /// The server's answer `si` to this device's question (the screen's
    /// PreguntaPorConfirmar): logged, shown, the assistant's marks readied.
    virtual void RespuestaPropia(bool /*si*/) {}
    /// The friend's folded cards are marked on the controller's working set:
    /// they lie down on the friend's board (the turn changes after, by the controller).
    virtual void FinTurnoRival() {}
    /// Back at the table in a match under way (a reload): this side's
    /// secret is card `carta`, and the cards `abajo` (card numbers) are down
    /// on its board.
    virtual void RetomarPartida(int /*carta*/, const std::vector<int>& /*abajo*/) {}
    /// The server has ended the match: this device won or lost, for
    /// `motivo` ("named", "wrong", "left").
    virtual void ResultadoRemoto(bool /*ganado*/, const std::string& /*motivo*/) {}
};

} // namespace ff
