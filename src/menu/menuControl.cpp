#include "menu/menuControl.hpp"

#include <array>
#include <string_view>

#include "ads/ADManager.hpp"
#include "localization/Diccionario.hpp"
#include "localization/LanguageSelector.hpp"
#include "localization/Localizator.hpp"
#include "menu/MenuStartPrefs.hpp"
#include "menu/OnlinePanel.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlight.hpp"
#include "presentation/Nudge.hpp"
#include "presentation/Unlocking.hpp"
#include "progress/PrefKeys.hpp"
#include "progress/Wallet.hpp"
#include "rules/Board.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {

/// The language flags of the panel, each image named by the code it stores.
constexpr std::array<const char*, 9> kFlagCodes{"EN", "ES", "FR", "DE", "IT", "PT", "NL", "PL", "ZH"};
/// Opacity of a flag that is not the stored language.
constexpr float kDimmedFlagAlpha = 0.3f;
/// The rating prompt waits this long after the install, seconds.
constexpr std::int64_t kRatingDelaySeconds = std::int64_t{24} * 60 * 60;

// --- scene objects, each step forgiving a missing one ------------------------------

Object* Child(Object* o, std::string_view path) { return o ? o->FindByPath(path) : nullptr; }
bool Shown(Object* o) { return o && o->activeSelf(); }
bool Shown(const Ref<Object>& o) { return Shown(o.get()); }
void Show(Object* o, bool active) {
    if (o) o->SetActive(active);
}
void Show(const Ref<Object>& o, bool active) { Show(o.get(), active); }
void Toggle(const Ref<Object>& o) { Show(o, !Shown(o)); }
void SetText(const Ref<Label>& label, const std::string& text) {
    if (label) label->text = text;
}

/// `index` moved by `change` over 0..count-1, one step past either end
/// coming round to the other.
int Wrap(int index, int change, int count) {
    index += change;
    if (index < 0) return count - 1;
    if (index > count - 1) return 0;
    return index;
}

/// A colour or board shows its lock while its ownership key is 0 (or missing).
bool Locked(const std::string& key) { return PlayerPrefs::GetInt(key) == 0; }
/// What a purchase would write: a key already at 1 has nothing left to sell.
bool Bought(const std::string& key) { return PlayerPrefs::GetInt(key) == 1; }

/// Pays `price` coins for `ownedKey`, all or nothing (see Wallet::Spend).
bool Buy(const std::string& ownedKey, int price) { return Wallet::Spend(price, {PreferenceWrite::SetInt(ownedKey, 1)}); }

/// The free-coins reward. It touches nothing of the menu itself, so the ad
/// manager may keep it past the menu scene: a video reported watched after
/// the menu has gone still pays. The wallet tells every counter shown.
void FreeCoinsReward() { Wallet::Earn(menuControl::kFreeCoinsReward); }

} // namespace

menuControl::menuControl() = default;

// --- start, loops and the back key -------------------------------------------------

void menuControl::Start() {
    Engine& e = engine();
    const auto selection = MenuStartPrefs::Run(e.device().systemLanguage(), e.time().UtcNow(),
                                               [this] { Invoke("RateDelayed", 2.0); });
    P1ColorIdx = selection.player1Color;
    P2ColorIdx = selection.player2Color;
    boardIdx = selection.board;
    // A missing or unreadable level is normal.
    levelIdx = PlayerPrefs::GetInRange(pref_keys::kLevel, 0, pref_keys::kLevelCount - 1, 1);
    RefreshPlayerColors();
    // The stored board may be one chosen while locked (the selector stores
    // every choice): its lock must hold from the start, not only once the
    // configuration panel is opened, or a reload would let it be played.
    Show(BoardLocked, Locked(pref_keys::BoardOwned(boardIdx)));
    EvaluateIfCanStart();
    WantBoardPictures();
    // The language holder outlives scene loads: a reload after a change of
    // code must hand it the new one before any label is drawn.
    LanguageSelector::ApplyStoredLanguage();
    DrawControls();
    options::LoadMusicStatus();
    // The counter starts on the balance, then follows every change of the
    // wallet from the frame it is made.
    if (CoinCounter* counter = coinCounter.get()) counter->Show(Wallet::Balance());
    videosPaidSeen_ = ADManager::RewardsPaid(ADName::FreeCoinVideo);
    coinWatch_ = Wallet::Subscribe([this](std::int32_t balance) { OnBalance(balance); });
    // Any other change of the store shows at the next frame: the store may
    // tell between frames (another tab's write), when no scene may be touched.
    storeWatch_ = PrefsOf(e).Watch([this] { storeChanged_ = true; });
    balanceHeard_ = Wallet::Balance();
    ShowCoins(balanceHeard_);
    GiftOrChestAvailable();
    WatchChest();
    // Opened from a friend's link: straight into their room. A match left
    // under way (a reload) is taken up again where the server has it.
    OnlineSession& session = OnlineSession::Of(e);
    OnlinePanel* online = panelOnline ? panelOnline->GetComponent<OnlinePanel>() : nullptr;
    if (const std::string code = session.TakeLinkedCode(); !code.empty() && online) {
        SetGamePlayers(pref_keys::kOnlinePlayers);
        online->JoinLinked(code);
    } else if (online && session.connection() == net::ConnectionState::kIdle && session.Resume()) {
        SetGamePlayers(pref_keys::kOnlinePlayers);
        online->Open();
        online->ShowWaiting();
    }
}

void menuControl::ShowStored() {
    using namespace pref_keys;
    storeChanged_ = false;
    // The wallet tells every counter of its own changes at once; this
    // catches those it cannot see (another copy of the game, the host, a
    // driver), and has the wallet tell them all.
    if (Wallet::Balance() != balanceHeard_) Wallet::Changed();
    GiftOrChestAvailable();
    WatchChest();
    // The selection as a match started now would take it: another copy may
    // have moved it, or bought what was locked.
    P1ColorIdx = PlayerPrefs::GetInRange(PlayerColor(1), 0, kColorCount - 1, P1ColorIdx);
    P2ColorIdx = PlayerPrefs::GetInRange(PlayerColor(2), 0, kColorCount - 1, P2ColorIdx);
    RefreshPlayerColors();
    if (const int board = PlayerPrefs::GetInRange(kBoard, 0, kBoardCount - 1, boardIdx); board != boardIdx) {
        boardIdx = board;
        RefreshBoard();
    }
    Show(BoardLocked, Locked(BoardOwned(boardIdx)));
    EvaluateIfCanStart();
    if (const int level = PlayerPrefs::GetInRange(kLevel, 0, kLevelCount - 1, levelIdx); level != levelIdx) {
        levelIdx = level;
        SetText(C_LevelName, Diccionario::LevelName(levelIdx));
    }
    Show(Child(buttonMusic.get(), "isOff"), PlayerPrefs::GetInt(kMusic) == 0);
    Show(Child(buttonSfx.get(), "isOff"), PlayerPrefs::GetInt(kSfx) == 0);
    options::LoadMusicStatus();
}

void menuControl::WatchChest() {
    if (chestWait_ != 0) StopCoroutine(chestWait_);
    chestWait_ = 0;
    const auto nextChest = date_time_text::Parse(PlayerPrefs::GetString(pref_keys::kNextChest));
    if (!nextChest) return;
    const double toChest = static_cast<double>(*nextChest) - engine().time().utc;
    // Shown already, or shown when the chest is reset and the store tells.
    if (toChest <= 0.0) return;
    // A hair after the instant, so that the clock has reached it.
    constexpr double kAfterDue = 1e-3;
    chestDue_ = *nextChest;
    chestWait_ = StartCoroutine(ChestDueIn(toChest + kAfterDue));
}

Sequence menuControl::ChestDueIn(double seconds) {
    co_await WaitForSecondsRealtime{seconds};
    chestWait_ = 0;
    GiftOrChestAvailable();
}

void menuControl::ShowCoins(std::int32_t balance) {
    if (CoinCounter* counter = coinCounter.get()) {
        counter->CountTo(balance);
        return;
    }
    SetText(userCoins, "x" + std::to_string(balance));
}

void menuControl::OnBalance(std::int32_t balance) {
    CoinCounter* counter = coinCounter.get();
    CoinFlight* flight = coinFlight.get();
    Object* from = rewardedButton.get();
    // The ad manager counts a video's payout before the payout reaches the
    // wallet, so this change is the video's exactly when the count moved on.
    const int videosPaid = ADManager::RewardsPaid(ADName::FreeCoinVideo);
    const bool videoPaid = videosPaid != videosPaidSeen_;
    videosPaidSeen_ = videosPaid;
    balanceHeard_ = balance;
    // A gift of the gifts panel holds the counter itself, for its own coins.
    if (videoPaid && counter && flight && from && !counter->held()) {
        counter->Hold();
        flight->Fly(*from, *counter->gameObject(), [counterRef = Ref<CoinCounter>(counter)] {
            if (CoinCounter* c = counterRef.get()) c->Release();
        });
    }
    ShowCoins(balance);
}

void menuControl::PlayUnlock(const Ref<Unlocking>& effect) {
    if (Unlocking* e = effect.get()) e->Play();
}

void menuControl::Update(double) {
    if (storeChanged_) ShowStored();
    // The wait counts the page's time, which a sleeping phone may not: any
    // frame after the chest's instant (the page shown again) shows its badge.
    if (chestWait_ != 0 && engine().time().UtcNow() >= chestDue_) {
        StopCoroutine(chestWait_);
        chestWait_ = 0;
        GiftOrChestAvailable();
    }
    // Whatever closed the language panel (its close control, the back key,
    // the rating prompt coming up over it), a language stored but not shown
    // sets the whole menu up again in it. Never while the panel is open: the
    // player may still be choosing.
    if (!Shown(panelLanguages) && LanguageSelector::Instance().language != LanguageSelector::StoredLanguage()) {
        engine().LoadScene(engine().activeSceneName());
        return;
    }
    if (!engine().input().GetKeyDown(Key::Back)) return;
    if (Shown(panelLanguages)) {
        ShowLanguagePanel();
        return;
    }
    Click();
    Toggle(panelConfirmExit);
}

void menuControl::Click() {
    const std::int64_t frame = engine().time().frameCount;
    if (frame == clickFrame_) return;
    clickFrame_ = frame;
    options::PlayClip(SoundClick);
}

// --- labels and the match -----------------------------------------------------------

void menuControl::DrawControls() {
    Click();
    Show(Child(buttonMusic.get(), "isOff"), PlayerPrefs::GetInt(pref_keys::kMusic) == 0);
    Show(Child(buttonSfx.get(), "isOff"), PlayerPrefs::GetInt(pref_keys::kSfx) == 0);
    SetText(C_ChangeLanguage, Diccionario::ChangeLanguage());
    SetText(C_OnePlayer, Diccionario::Button1Player());
    SetText(C_TwoPlayer, Diccionario::Button2Player());
    SetText(C_Online, Localizator::GetLoc("Online"));
    SetText(C_ExitGame, Diccionario::OptionsExitGame());
    SetText(C_ColorP1, Diccionario::ColorOf(1, pref_keys::OnePersonHere(nPlayers) ? 1 : nPlayers));
    SetText(C_ColorP2, Diccionario::ColorOf(2, pref_keys::OnePersonHere(nPlayers) ? 1 : nPlayers));
    SetText(C_BoardTitle, Diccionario::BoardTitle());
    SetText(C_StartGame, Diccionario::StartGameMenu());
    SetText(C_Level, Diccionario::LevelCaption());
    SetText(C_LevelName, Diccionario::LevelName(levelIdx));
}

void menuControl::SetGamePlayers(int players) {
    nPlayers = players;
    // Against the computer, and online, the set-up names no player numbers.
    const int named = pref_keys::OnePersonHere(players) ? 1 : players;
    SetText(C_ColorP1, Diccionario::ColorOf(1, named));
    SetText(C_ColorP2, Diccionario::ColorOf(2, named));
    // Two players on one device have no computer to set.
    Show(levelSelector, players == 1);
}

void menuControl::ChangeLevel(int valueChange) {
    Click();
    levelIdx = Wrap(levelIdx, valueChange, pref_keys::kLevelCount);
    PlayerPrefs::SetInt(pref_keys::kLevel, levelIdx);
    SetText(C_LevelName, Diccionario::LevelName(levelIdx));
}

void menuControl::initGame() {
    if (matchAsked_) return;
    if (nPlayers == pref_keys::kOnlinePlayers) {
        Click();
        Show(panelConfig, false);
        if (OnlinePanel* online = panelOnline ? panelOnline->GetComponent<OnlinePanel>() : nullptr) online->Open();
        return;
    }
    Show(panelLoading, true);
    Click();
    PlayerPrefs::SetInt(pref_keys::kPlayers, nPlayers);
    if (!engine().resources().Coming()) {
        engine().LoadScene("room1");
        return;
    }
    // A fast player in a browser may be here before the table's pictures:
    // the loading panel stays up until they have come.
    matchAsked_ = true;
    StartCoroutine(StartMatchOnceHere());
}

Sequence menuControl::StartMatchOnceHere() {
    co_await WaitUntil{[this] { return !engine().resources().Coming(); }};
    engine().LoadScene("room1");
}

// --- configuration: colours and board -----------------------------------------------

void menuControl::ShowPanelConfig() {
    Click();
    Toggle(panelConfig);
    EvaluateIfCanStart();
    Player1ChangeColor(0);
    Player2ChangeColor(0);
    ChangeBoard(0);
}

void menuControl::ChangeBoard(int valueChange) {
    Click();
    boardIdx = Wrap(boardIdx, valueChange, pref_keys::kBoardCount);
    PlayerPrefs::SetInt(pref_keys::kBoard, boardIdx);
    RefreshBoard();
    Show(BoardLocked, Locked(pref_keys::BoardOwned(boardIdx)));
    EvaluateIfCanStart();
}

void menuControl::RefreshBoard() {
    const std::array<Image*, 4> previews{BoardChar1.get(), BoardChar2.get(), BoardChar3.get(), BoardChar4.get()};
    for (std::size_t i = 0; i < previews.size(); ++i) {
        const std::size_t at = 4 * static_cast<std::size_t>(boardIdx) + i;
        if (previews[i] && boardIdx >= 0 && at < charsMats.size()) previews[i]->sprite = charsMats[at];
    }
    WantBoardPictures();
}

void menuControl::WantBoardPictures() {
    if (boardIdx >= 0) engine().resources().Want(std::string("chars/") + PictureFolder(boardIdx));
}

void menuControl::Player1ChangeColor(int valueChange) {
    Click();
    P1ColorIdx = Wrap(P1ColorIdx, valueChange, pref_keys::kColorCount);
    PlayerPrefs::SetInt(pref_keys::PlayerColor(1), P1ColorIdx);
    RefreshPlayerColors();
    Show(P1ColorLocked, Locked(pref_keys::ColorOwned(P1ColorIdx)));
    EvaluateIfCanStart();
}

void menuControl::Player2ChangeColor(int valueChange) {
    Click();
    P2ColorIdx = Wrap(P2ColorIdx, valueChange, pref_keys::kColorCount);
    PlayerPrefs::SetInt(pref_keys::PlayerColor(2), P2ColorIdx);
    RefreshPlayerColors();
    Show(P2ColorLocked, Locked(pref_keys::ColorOwned(P2ColorIdx)));
    EvaluateIfCanStart();
}

void menuControl::RefreshPlayerColors() {
    if (P1Color) P1Color->color = options::BoardColors(P1ColorIdx);
    if (P2Color) P2Color->color = options::BoardColors(P2ColorIdx);
    Show(P1ColorLocked, Locked(pref_keys::ColorOwned(P1ColorIdx)));
    Show(P2ColorLocked, Locked(pref_keys::ColorOwned(P2ColorIdx)));
    EvaluateIfCanStart();
}

void menuControl::EvaluateIfCanStart() {
    if (!startGameButton) return;
    startGameButton->interactable = !Shown(P1ColorLocked) && !Shown(P2ColorLocked) && !Shown(BoardLocked);
}

void menuControl::BuyColorP1() { BuyColor(P1ColorIdx); }
void menuControl::BuyColorP2() { BuyColor(P2ColorIdx); }

void menuControl::BuyColor(int index) {
    using namespace pref_keys;
    if (index < 0 || index >= kColorCount) return;
    // An owned colour is never sold twice, whatever control asks.
    if (Bought(ColorOwned(index))) return;
    if (!Buy(ColorOwned(index), kCoinTable.colourPrice)) {
        NotEnoughCoins(index == P1ColorIdx ? "BuyColorP1" : "BuyColorP2");
        return;
    }
    options::PlayClip(SoundBuy);
    // Both selectors: the colour may be the other player's selection too.
    Player1ChangeColor(0);
    Player2ChangeColor(0);
    if (P1ColorIdx == index) PlayUnlock(P1Unlock);
    if (P2ColorIdx == index) PlayUnlock(P2Unlock);
}

void menuControl::BuyBoard() {
    using namespace pref_keys;
    if (boardIdx < 0 || boardIdx >= kBoardCount) return;
    if (Bought(BoardOwned(boardIdx))) return;
    if (!Buy(BoardOwned(boardIdx), kCoinTable.boardPrice)) {
        NotEnoughCoins("BuyBoard");
        return;
    }
    options::PlayClip(SoundBuy);
    ChangeBoard(0);
    PlayUnlock(BoardUnlock);
}

void menuControl::NotEnoughCoins(const std::string& priceControl) {
    Click();
    if (Object* price = engine().Find(priceControl))
        if (auto* nudge = price->GetComponent<Nudge>()) nudge->Play();
    Show(panelNoCoins, true);
}

void menuControl::CloseNoCoins() {
    Click();
    Show(panelNoCoins, false);
}

void menuControl::ShopFromNoCoins() {
    Click();
    Show(panelNoCoins, false);
    if (!Shown(panelShop)) Toggle(panelShop);
}

// --- panels ---------------------------------------------------------------------------

void menuControl::ShowLanguagePanel() {
    Click();
    if (Shown(panelLanguages)) {
        Show(panelLanguages, false);
        // A reload sets the whole menu up again in the new language. It comes
        // last: asked for between frames, a load replaces this menu at once.
        // (Any other way the panel closes, the menu's update reloads it.)
        if (PlayerPrefs::GetString(pref_keys::kLanguage) != initialLanguage)
            engine().LoadScene(engine().activeSceneName());
        return;
    }
    initialLanguage = PlayerPrefs::GetString(pref_keys::kLanguage);
    Show(panelLanguages, true);
    RefreshLanguageFlags();
}

void menuControl::RefreshLanguageFlags() {
    Object* flags = Child(panelLanguages.get(), "Panel");
    const std::string stored = PlayerPrefs::GetString(pref_keys::kLanguage);
    for (const char* code : kFlagCodes) {
        Object* flag = Child(flags, code);
        Image* image = flag ? flag->GetComponent<Image>() : nullptr;
        if (image) image->color.a = stored == code ? 1.0f : kDimmedFlagAlpha;
    }
}

void menuControl::ShowPanelGifts() {
    Click();
    Toggle(panelGifts);
}

void menuControl::ShowOrHideShop() { Toggle(panelShop); }

void menuControl::RequestRewarded() {
    // One callback for every request: the ad manager keeps it until the next
    // request replaces it with the same one.
    static const ADManager::CallBack reward = FreeCoinsReward;
    ADManager::ShowAD(ADName::FreeCoinVideo, reward);
}

// --- rating and exit ---------------------------------------------------------------------

void menuControl::RateDelayed() {
    using namespace pref_keys;
    const auto installed = date_time_text::Parse(PlayerPrefs::GetString(kInstallDate));
    if (!installed) return;
    if (PlayerPrefs::HasKey(kRateScore)) return;
    if (engine().time().UtcNow() - *installed < kRatingDelaySeconds) return;
    if (!engine().device().networkReachable()) return;
    if (Object* text = Child(panelRating.get(), "Panel/text"))
        if (auto* label = text->GetComponent<Label>()) label->text = Diccionario::RatingText();
    Show(panelLanguages, false);
    Show(panelConfirmExit, false);
    Show(panelRating, true);
}

void menuControl::RateConfirm(int rating) {
    PlayerPrefs::SetInt(pref_keys::kRateScore, rating);
    Show(panelRating, false);
    if (rating == 5) engine().device().OpenURL("market://details?id=" + packageId);
}

void menuControl::ExitGame() { engine().device().Quit(); }

void menuControl::cancelExitGame() {
    Click();
    Show(panelConfirmExit, false);
}

// --- gift alert ----------------------------------------------------------------------------

void menuControl::GiftOrChestAvailable() {
    using namespace pref_keys;
    Object* alert = Child(giftIcon.get(), "alert");
    if (!alert) return;
    // A chest time that does not read counts as a chest not ready; the
    // roulette's readiness does not depend on it.
    const auto nextChest = date_time_text::Parse(PlayerPrefs::GetString(kNextChest));
    const bool chestReady = nextChest && *nextChest <= engine().time().UtcNow();
    const bool rouletteReady = PlayerPrefs::GetCount(kGamesDone) > 4;
    Show(alert, chestReady || rouletteReady);
}

} // namespace ff
