#pragma once
#include <string>

#include "platform/Component.hpp"

namespace ff {

class ControlPartida;

/// The match screen, on the object tagged "UIController". It turns the
/// players' taps into calls on the match controller and follows the match
/// through the calls the controller makes on it. This first version does the
/// screen's start (the per-match resets) and records the controller's calls;
/// the panels come with the screen layouts.
class ControlInterfaz final : public Component {
    FF_COMPONENT(ControlInterfaz)
public:
    ControlInterfaz();

    /// Number of turn switches this screen has seen.
    int turnosPasados = 0;
    /// The side whose character choice runs (0 before it starts).
    int seleccionDe = 0;
    /// Times the hand-over panel was asked for, and the game panel opened.
    int cambiosDeJugador = 0;
    int panelJuegoAbierto = 0;

    /// Writes the per-match resets: "ASSISTANT" = 1, "HELP1" = "HELP2" = 0.
    void Start() override;

    // --- calls from the match controller ------------------------------------------
    /// The character choice starts with `player`.
    void IniciarSeleccionFichas(int player);
    /// The turn's controls and header follow the controller's turnoDe.
    void SwitchElementosTurnoJugador();
    /// Opens (or closes) the hand-over panel of a two-player match.
    void ChangeVisibilityPanelChangePlayer();
    /// Opens (or closes) the game panel.
    void ChangeVisibilityPanelJuego();

    void Describe(FieldList& f) override;

private:
    ControlPartida* CtrlPartida = nullptr;
};

} // namespace ff
