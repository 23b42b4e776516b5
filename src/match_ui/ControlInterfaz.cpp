#include "match_ui/ControlInterfaz.hpp"

#include <algorithm>

#include "core/ControlPartida.hpp"
#include "core/fichaAtributos.hpp"
#include "progress/PrefKeys.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

ControlInterfaz::ControlInterfaz() = default;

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

void ControlInterfaz::MostrarRespuesta(const std::string& pregunta, const std::string& respuesta) {
    respuestaPregunta = pregunta;
    respuestaTexto = respuesta;
    ++respuestasMostradas;
}

void ControlInterfaz::ShowCPUResult() {
    ++resultadoCPUMostrado;
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, 2);
}

void ControlInterfaz::ElegidoLadoCoin(const std::string& lado) {
    if (!CtrlPartida || !CtrlPartida->caraElegida.empty()) return;
    CtrlPartida->caraElegida = lado;
    CtrlPartida->LanzarMoneda();
    ChangeVisibilityPanelCoin();
}

void ControlInterfaz::ChangeVisibilityPanelCoin() {
    if (panelCoin) panelCoin->SetActive(!panelCoin->activeSelf());
}

void ControlInterfaz::BajarFichasDescartadasCPU() {
    if (!CtrlPartida) return;
    const auto& records = CtrlPartida->allCharsCPU;
    const auto ruledOut = [&records](const std::string& nombre) {
        return std::any_of(records.begin(), records.end(),
                           [&](const fichaAtributos* r) { return r && r->descartadaPorCPU && r->nombre == nombre; });
    };
    // The computer's rulings sit on player 1's records; its own board shows
    // them on the cards of the same characters.
    Object* fichas = CtrlPartida->tableroJugador2 ? CtrlPartida->tableroJugador2->FindChild("fichas") : nullptr;
    for (int y = 1; fichas && y <= kCardCount; ++y) {
        Object* card = fichas->FindChild("ficha" + std::to_string(y));
        const fichaAtributos* attrs = card ? card->GetComponent<fichaAtributos>() : nullptr;
        const bool down = std::find(fichasBajadasCPU.begin(), fichasBajadasCPU.end(), y) != fichasBajadasCPU.end();
        if (attrs && !down && ruledOut(attrs->nombre)) fichasBajadasCPU.push_back(y);
    }
    const auto discarded =
        std::count_if(records.begin(), records.end(), [](const fichaAtributos* r) { return r && r->descartadaPorCPU; });
    restantesCPUTexto = std::to_string(kCardCount - discarded) + " / " + std::to_string(kCardCount);
}

} // namespace ff
