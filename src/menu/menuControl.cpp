#include "menu/menuControl.hpp"

#include "localization/LanguageSelector.hpp"
#include "menu/MenuStartPrefs.hpp"
#include "menu/PrefKeys.hpp"
#include "menu/options.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

menuControl::menuControl() {
    RegisterMethod("initGame", &menuControl::initGame);
    RegisterMethod("RateDelayed", &menuControl::RateDelayed);
}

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

void menuControl::Describe(FieldList& f) {
    f.Add("P1ColorIdx", P1ColorIdx);
    f.Add("P2ColorIdx", P2ColorIdx);
    f.Add("boardIdx", boardIdx);
    f.Add("nPlayers", nPlayers);
}

} // namespace ff
