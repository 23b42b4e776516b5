#include "menu/menuControl.hpp"

#include "localization/LanguageSelector.hpp"
#include "menu/MenuStartPrefs.hpp"
#include "progress/PrefKeys.hpp"
#include "menu/options.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

menuControl::menuControl() = default;

void menuControl::Start() {
    Engine& e = engine();
    const auto selection = MenuStartPrefs::Run(e.device().systemLanguage(), e.time().UtcNow(), [this] { Invoke("RateDelayed", 2.0); });
    P1ColorIdx = selection.player1Color;
    P2ColorIdx = selection.player2Color;
    boardIdx = selection.board;
    // The catalogue follows the stored language code, which may have changed
    // since the selector was made (the language panel reloads this scene).
    LanguageSelector::ApplyStoredLanguage();
    options::LoadMusicStatus();
}

void menuControl::initGame() {
    PlayerPrefs::SetInt(pref_keys::kPlayers, nPlayers);
    engine().LoadScene("room1");
}

} // namespace ff
