#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/schedule/Sequence.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/system/Resources.hpp"
#include "progress/Wallet.hpp"

namespace ff {

class Button;
class CoinCounter;
class CoinFlight;
class Image;
class Unlocking;
class Label;
class Object;


/// The controller of the menu scene. At every start it brings the stored
/// progress up to date (first-start defaults, install date, language, sound
/// switches, "WHOSTARTS" = 0) and draws the labels and switch markers. The
/// counter follows every change of the Wallet at once; every other change of
/// the store (this game's own writes, and another copy's once the store takes
/// them in) is shown at the next frame: the coins, the gift alert, the
/// selected colours, board and level with their locks, the sound switches.
/// A locked chest shows the alert at the instant it falls due. Nothing else
/// is timed: a menu at rest runs no frame. Prices and rewards are the Wallet's table (kCoinTable). Its operations are bound to the menu's buttons:
/// players and start, the configuration panel (two colour selectors and the
/// board selector, with their purchase for coins), the language, gifts and
/// shop panels, the exit confirmation, the rating prompt and the free-coins
/// video. The back key closes the language panel or toggles the exit
/// confirmation.
class menuControl final : public Component {
    FF_COMPONENT(menuControl)
public:
    menuControl();

    // --- settings of the scene -------------------------------------------------
    FF_FIELD(Ref<Object>, panelConfirmExit);
    /// Sound switches; each has a child "isOff" shown while its sound is off.
    FF_FIELD(Ref<Object>, buttonMusic);
    FF_FIELD(Ref<Object>, buttonSfx);
    /// Its child "Panel" holds one flag image per language, named by the code ("EN").
    FF_FIELD(Ref<Object>, panelLanguages);
    /// Its text sits at "Panel"/"text".
    FF_FIELD(Ref<Object>, panelRating);
    FF_FIELD(Ref<Object>, panelGifts);
    FF_FIELD(Ref<Label>, C_OnePlayer);
    FF_FIELD(Ref<Label>, C_TwoPlayer);
    FF_FIELD(Ref<Label>, C_Online);
    /// The online panel (an OnlinePanel), which the set-up's start opens in an online set-up.
    FF_FIELD(Ref<Object>, panelOnline);
    FF_FIELD(Ref<Label>, C_ChangeLanguage);
    FF_FIELD(Ref<Label>, C_ExitGame);
    FF_FIELD(Ref<Label>, C_ColorP1);
    FF_FIELD(Ref<Label>, C_ColorP2);
    FF_FIELD(Ref<Label>, C_BoardTitle);
    FF_FIELD(Ref<Label>, C_StartGame);
    FF_FIELD(const AudioClip*, SoundClick) = nullptr;
    FF_FIELD(const AudioClip*, SoundBuy) = nullptr;
    /// Shown while the match scene loads.
    FF_FIELD(Ref<Object>, panelLoading);
    /// Colours and board.
    FF_FIELD(Ref<Object>, panelConfig);
    /// Swatches of the two player colours.
    FF_FIELD(Ref<Image>, P1Color);
    FF_FIELD(Ref<Image>, P2Color);
    /// Lock markers, shown while the selected colour or board is not owned.
    /// The scene puts each item's buy control inside its marker, so a buy
    /// control shows only while its item is locked.
    FF_FIELD(Ref<Object>, P1ColorLocked);
    FF_FIELD(Ref<Object>, P2ColorLocked);
    FF_FIELD(Ref<Object>, BoardLocked);
    /// The computer's level, shown in a one-player set-up only: its caption
    /// ("Level") and the chosen level's name between its arrows.
    FF_FIELD(Ref<Object>, levelSelector);
    FF_FIELD(Ref<Label>, C_Level);
    FF_FIELD(Ref<Label>, C_LevelName);
    /// Interactable only while nothing selected is locked.
    FF_FIELD(Ref<Button>, startGameButton);
    /// The menu's coin counter ("x35").
    FF_FIELD(Ref<Label>, userCoins);
    /// Counts the counter's number to each new balance; without it the label shows each at once.
    FF_FIELD(Ref<CoinCounter>, coinCounter);
    /// The coins that fly into the counter, and the control the free coins fly from.
    FF_FIELD(Ref<CoinFlight>, coinFlight);
    FF_FIELD(Ref<Object>, rewardedButton);
    /// The effect of a purchase on each selector: its lock opens and fades, the item pulses.
    FF_FIELD(Ref<Unlocking>, P1Unlock);
    FF_FIELD(Ref<Unlocking>, P2Unlock);
    FF_FIELD(Ref<Unlocking>, BoardUnlock);
    /// Board previews: four per board, board b at 4b to 4b + 3.
    FF_FIELD(std::vector<const Texture*>, charsMats);
    FF_FIELD(Ref<Image>, BoardChar1);
    FF_FIELD(Ref<Image>, BoardChar2);
    FF_FIELD(Ref<Image>, BoardChar3);
    FF_FIELD(Ref<Image>, BoardChar4);
    /// The gifts button; its child "alert" is the badge.
    FF_FIELD(Ref<Object>, giftIcon);
    FF_FIELD(Ref<Object>, panelShop);
    /// Says a price is more than the balance, and leads to the shop.
    FF_FIELD(Ref<Object>, panelNoCoins);
    /// The app's own store page is "market://details?id=" + this.
    FF_FIELD(std::string, packageId) = "org.facefold.game";

    // --- state ---------------------------------------------------------------------
    /// "LANGUAGE" when the language panel was opened.
    FF_FIELD(std::string, initialLanguage);
    FF_FIELD(int, P1ColorIdx) = 0;
    FF_FIELD(int, P2ColorIdx) = 0;
    FF_FIELD(int, boardIdx) = 0;
    /// The computer's level as stored in "LEVEL": 0 easy, 1 normal, 2 expert.
    FF_FIELD(int, levelIdx) = 1;
    /// Players of the next match.
    FF_FIELD(int, nPlayers) = 1;

    // --- operations bound to the menu's controls ------------------------------------
    void Start() override;
    /// Reads the back key every frame.
    void Update(double dt) override;

    /// Click; switch markers and the localised labels.
    FF_METHOD(DrawControls);
    void SetGamePlayers(int players);
    /// Loading panel, click, "PLAYERS" = nPlayers, loads "room1"; in an
    /// online set-up it opens the online panel instead, which starts the match.
    FF_METHOD(initGame);
    /// Click; toggles the configuration panel and redraws its selectors.
    FF_METHOD(ShowPanelConfig);
    /// Moves the board selection by `valueChange` (wrapping over 0..2), stores "BOARD".
    void ChangeBoard(int valueChange);
    /// Moves player 1's colour by `valueChange` (wrapping over 0..13), stores "P1C".
    void Player1ChangeColor(int valueChange);
    /// Moves player 2's colour by `valueChange` (wrapping over 0..13), stores "P2C".
    void Player2ChangeColor(int valueChange);
    FF_METHOD(BuyColorP1);
    FF_METHOD(BuyColorP2);
    /// Buys colour `index` (0..13) for the table's colour price, when affordable and not owned.
    void BuyColor(int index);
    /// Buys the selected board for the table's board price, when affordable and not owned.
    FF_METHOD(BuyBoard);
    /// A price more than the balance: the price control shakes and the
    /// "not enough coins" panel offers the shop.
    void NotEnoughCoins(const std::string& priceControl);
    FF_METHOD(CloseNoCoins);
    /// From the "not enough coins" panel to the shop.
    FF_METHOD(ShopFromNoCoins);
    /// Moves the computer's level by `valueChange` (wrapping over 0..2), stores "LEVEL".
    void ChangeLevel(int valueChange);
    FF_METHOD(RefreshPlayerColors);
    FF_METHOD(RefreshBoard);
    FF_METHOD(EvaluateIfCanStart);
    /// Opens the language panel, or closes it (reloading the menu when the code changed).
    FF_METHOD(ShowLanguagePanel);
    FF_METHOD(RefreshLanguageFlags);
    FF_METHOD(ShowPanelGifts);
    FF_METHOD(ShowOrHideShop);
    /// The free-coins video: +30 coins when the host reports it watched.
    FF_METHOD(RequestRewarded);
    /// The rating prompt, 2 s after a start that was not the very first.
    FF_METHOD(RateDelayed);
    /// Records `rating` (1..5) for good; 5 opens the app's store page.
    void RateConfirm(int rating);
    /// Closes the app at once.
    FF_METHOD(ExitGame);
    FF_METHOD(cancelExitGame);
    /// Shows the gift badge while the chest or the roulette is ready.
    FF_METHOD(GiftOrChestAvailable);
    FF_METHOD(SignIn) {}
    FF_METHOD(ShowLeaderboards) {}
    FF_METHOD(ShowAchievements) {}
    FF_METHOD(StoreAchievementChecking) {}

    /// The menu's free-coins video pays this, coins (the Wallet's table).
    static constexpr int kFreeCoinsReward = kCoinTable.freeCoinsReward;

private:
    /// Shows what the store holds now, wherever it was written: the coins,
    /// the gift alert, the selection with its locks, the sound switches.
    /// Touches only what differs, so a look that finds nothing new draws nothing.
    void ShowStored();
    /// Looks at the gift alert again when a locked chest falls due, and only then.
    void WatchChest();
    /// Waits `seconds` of real time, then looks at the gift alert.
    Sequence ChestDueIn(double seconds);
    /// Loads the match once the pictures on their way (a browser fetches
    /// the table's after the first frame) have come or been given up.
    Sequence StartMatchOnceHere();
    /// The counter shows `balance` coins ("x35"), counted to when it has a CoinCounter.
    void ShowCoins(std::int32_t balance);
    /// A change of the wallet: a free-coins video's pay flies in from its
    /// control, then every change is shown.
    void OnBalance(std::int32_t balance);
    /// Plays `effect` when it is there.
    static void PlayUnlock(const Ref<Unlocking>& effect);
    /// The click, once a frame: the steps one tap runs (the set-up panel
    /// opening sets its colours and board) would each ask for it.
    void Click();
    /// Asks for the chosen board's own pictures, which a browser fetches
    /// only for a board chosen (Resources::Want).
    void WantBoardPictures();

    Wallet::Subscription coinWatch_;
    PreferenceWatch storeWatch_;
    /// The balance the wallet last told, coins.
    std::int32_t balanceHeard_ = 0;
    /// The store changed since ShowStored last ran.
    bool storeChanged_ = false;
    /// The wait for the locked chest, while one runs, and the chest's instant (UTC seconds).
    SequenceId chestWait_{};
    std::int64_t chestDue_ = 0;
    /// The free-coins videos paid (ADManager::RewardsPaid) when the menu last
    /// looked: a change of the wallet while the count has moved on is a video's.
    int videosPaidSeen_ = 0;
    /// The match was asked for and waits for its pictures.
    bool matchAsked_ = false;
    /// The frame of the last click, -1 before the first.
    std::int64_t clickFrame_ = -1;
};

} // namespace ff
