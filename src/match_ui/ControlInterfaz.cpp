#include "match_ui/ControlInterfaz.hpp"

#include <algorithm>

#include "core/ControlPartida.hpp"
#include "core/fichaAtributos.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

ControlInterfaz::ControlInterfaz() = default;

void ControlInterfaz::Start() {
    if (Object* gc = engine().FindWithTag("GameController")) CtrlPartida = gc->GetComponent<ControlPartida>();
    PlayerPrefs::SetInt(pref_keys::kAssistant, 1);
    PlayerPrefs::SetInt(pref_keys::HelpUsed(1), 0);
    PlayerPrefs::SetInt(pref_keys::HelpUsed(2), 0);
}

void ControlInterfaz::Update(double) {}

void ControlInterfaz::IniciarSeleccionFichas(int) {}
void ControlInterfaz::SwitchElementosTurnoJugador() { ++turnosPasados; }
void ControlInterfaz::ChangeVisibilityPanelChangePlayer() {}
void ControlInterfaz::ChangeVisibilityPanelJuego() {}
void ControlInterfaz::MostrarRespuesta(const std::string&, const std::string&) {}

void ControlInterfaz::ShowCPUResult() { PlayerPrefs::SetInt(pref_keys::kWhoStarts, 2); }

void ControlInterfaz::ElegidoLadoCoin(const std::string& lado) {
    if (!CtrlPartida || !CtrlPartida->caraElegida.empty()) return;
    CtrlPartida->caraElegida = lado;
    CtrlPartida->LanzarMoneda();
    ChangeVisibilityPanelCoin();
}

void ControlInterfaz::ChangeVisibilityPanelCoin() {
    if (panelCoin) panelCoin->SetActive(!panelCoin->activeSelf());
}

void ControlInterfaz::ChangeVisibilityPanelFichas() {}
void ControlInterfaz::ChangeVisibilityPanelHistory() {}
void ControlInterfaz::ClickSound() {}
void ControlInterfaz::ClickButtonSound(const AudioClip*) {}
void ControlInterfaz::ChangeVisibilityPanelPreguntas() {}
void ControlInterfaz::ChangeVisibilityPanelConfirm() {}
void ControlInterfaz::ChangeVisibilityPanelHair() {}
void ControlInterfaz::ChangeVisibilityPanelEyes() {}
void ControlInterfaz::ChangeVisibilityPanelAccessories() {}
void ControlInterfaz::ChangeVisibilityPanelOther() {}
void ControlInterfaz::ShowOptions() {}
void ControlInterfaz::DrawOptionsControls() {}
void ControlInterfaz::ShowExitGame() {}
void ControlInterfaz::ReloadCurrentScene() {}
void ControlInterfaz::ReturnToMenu() {}
void ControlInterfaz::HideAllPanels() {}
void ControlInterfaz::RepintarCabeceraTurno() {}
void ControlInterfaz::CambiarEstadoFichaInterfaz(const std::string&) {}
void ControlInterfaz::MakeQuestion(const std::string&) {}
void ControlInterfaz::ConfirmQuestion() {}

void ControlInterfaz::OcultarRespuesta() {
    if (!CtrlPartida) return;
    BajarFichasDescartadasCPU();
    CtrlPartida->CambiarTurnoJugador();
}

void ControlInterfaz::ActualizaLog() {}
void ControlInterfaz::Resolver() {}
void ControlInterfaz::CerrarPanelConfirmarResolver() {}
void ControlInterfaz::ConfirmarResolucion() {}
void ControlInterfaz::PlayerEligeFicha(const std::string&) {}
void ControlInterfaz::PlayerConfirmaFicha() {}
void ControlInterfaz::ShowGameResult(bool) {}
void ControlInterfaz::showYouLose() {}
void ControlInterfaz::ShowPanelRewarded() {}
void ControlInterfaz::RequestRewardedVideo(int) {}
void ControlInterfaz::InicializarPorIdioma() {}
void ControlInterfaz::InicializarFichas() {}
void ControlInterfaz::CopiaFichas_TableroToInterface() {}
void ControlInterfaz::CopiaFichas_InterfaceToTablero() {}

void ControlInterfaz::BajarFichasDescartadasCPU() {
    // The card mover comes with the presentation; until then nothing falls.
}

void ControlInterfaz::ColorBoards() {}

} // namespace ff
