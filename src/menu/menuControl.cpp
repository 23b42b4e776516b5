#include "menu/menuControl.hpp"

#include "localization/LanguageSelector.hpp"
#include "menu/MenuStartPrefs.hpp"
#include "menu/options.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

menuControl::menuControl() = default;

void menuControl::Start() {
    Engine& e = engine();
    const auto selection = MenuStartPrefs::Run(e.device().systemLanguage(), e.time().UtcNow(), [this] { Invoke("RateDelayed", 2.0); });
    P1ColorIdx = selection.player1Color;
    P2ColorIdx = selection.player2Color;
    boardIdx = selection.board;
    LanguageSelector::ApplyStoredLanguage();
    options::LoadMusicStatus();
}

void menuControl::Update(double) {}
void menuControl::DrawControls() {}
void menuControl::SetGamePlayers(int players) { nPlayers = players; }
void menuControl::initGame() {
    PlayerPrefs::SetInt(pref_keys::kPlayers, nPlayers);
    engine().LoadScene("room1");
}
void menuControl::ShowPanelConfig() {}
void menuControl::ChangeBoard(int) {}
void menuControl::Player1ChangeColor(int) {}
void menuControl::Player2ChangeColor(int) {}
void menuControl::BuyColorP1() {}
void menuControl::BuyColorP2() {}
void menuControl::BuyColor(int) {}
void menuControl::BuyBoard() {}
void menuControl::RefreshPlayerColors() {}
void menuControl::RefreshBoard() {}
void menuControl::EvaluateIfCanStart() {}
void menuControl::ShowLanguagePanel() {}
void menuControl::RefreshLanguageFlags() {}
void menuControl::ShowPanelGifts() {}
void menuControl::ShowOrHideShop() {}
void menuControl::RequestRewarded() {}
void menuControl::RateDelayed() {}
void menuControl::RateConfirm(int) {}
void menuControl::ExitGame() {}
void menuControl::cancelExitGame() {}
void menuControl::GiftOrChestAvailable() {}
Sequence menuControl::GiftAlertLoop() { co_return; }
Sequence menuControl::CoinCounterLoop() { co_return; }
void menuControl::Click() {}

} // namespace ff
