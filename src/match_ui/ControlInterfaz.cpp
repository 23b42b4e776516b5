#include "match_ui/ControlInterfaz.hpp"

#include "core/ControlPartida.hpp"
#include "menu/PrefKeys.hpp"
#include "platform/Engine.hpp"
#include "platform/PlayerPrefs.hpp"

namespace ff {

ControlInterfaz::ControlInterfaz() {
    RegisterMethod("ChangeVisibilityPanelChangePlayer", &ControlInterfaz::ChangeVisibilityPanelChangePlayer);
    RegisterMethod("ChangeVisibilityPanelJuego", &ControlInterfaz::ChangeVisibilityPanelJuego);
}

void ControlInterfaz::Start() {
    if (Object* gc = engine().FindWithTag("GameController")) CtrlPartida = gc->GetComponent<ControlPartida>();
    PlayerPrefs::SetInt(pref_keys::kAssistant, 1);
    PlayerPrefs::SetInt(pref_keys::HelpUsed(1), 0);
    PlayerPrefs::SetInt(pref_keys::HelpUsed(2), 0);
}

void ControlInterfaz::IniciarSeleccionFichas(int player) { seleccionDe = player; }
void ControlInterfaz::SwitchElementosTurnoJugador() { ++turnosPasados; }
void ControlInterfaz::ChangeVisibilityPanelChangePlayer() { ++cambiosDeJugador; }
void ControlInterfaz::ChangeVisibilityPanelJuego() { ++panelJuegoAbierto; }

void ControlInterfaz::Describe(FieldList& f) {
    f.Add("turnosPasados", turnosPasados);
    f.Add("seleccionDe", seleccionDe);
    f.Add("cambiosDeJugador", cambiosDeJugador);
    f.Add("panelJuegoAbierto", panelJuegoAbierto);
    f.Add("CtrlPartida", CtrlPartida);
}

} // namespace ff
