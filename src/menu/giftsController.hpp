#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/schedule/Sequence.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

class Button;
class ChestOpening;
class CoinCounter;
class CoinFlight;
class Image;
class Label;
class Object;


/// The gifts panel of the menu: a chest that opens every hoursBetweenChest
/// hours for the table's chest coins (kCoinTable), and a roulette that opens after five finished
/// matches ("GAMES_DONE" > 4): the first tap starts a light jumping between
/// the sectors, the second stops it and gives the lit sector's prize (coins,
/// a chest ready at once, or a colour). It lives on the panel, which the menu
/// shows and hides; its state lives in "NEXT_CHEST" and "GAMES_DONE".
///
/// Every prize is written at the tap that wins it; what the scene gives it
/// to show that with only delays the showing: the chest's opening
/// (chestOpening) before its prize panel, the wheel coming to rest on the
/// prize sector (a WheelSpin on the roulette's object) before the
/// roulette's, and coins flying (coinFlight) into the top bar's counter
/// (coinCounter), which counts up once they land. Without them the prize
/// panel shows at once. The hints ("Tap the wheel to spin" while the
/// roulette waits, "Tap to stop!" while it spins) show for the player's first
/// hintSpins spins only, counted in "HINT_SPIN" and "HINT_STOP".
class giftsController final : public Component {
    FF_COMPONENT(giftsController)
public:
    // --- settings of the scene -------------------------------------------------
    /// Starts and stops the roulette; its object carries the spin effect
    /// (a rotateAllAxis, enabled only while the roulette runs).
    FF_FIELD(Ref<Button>, roulette);
    FF_FIELD(Ref<Button>, chest);
    FF_FIELD(Ref<Label>, chestCountdown);
    /// Shown while the chest is ready.
    FF_FIELD(Ref<Image>, chestRadial);
    FF_FIELD(int, hoursBetweenChest) = 12;
    /// The prize panel.
    FF_FIELD(Ref<Object>, panelLootDetail);
    /// One light per sector; the index is the sector number.
    FF_FIELD(std::vector<Ref<Object>>, rouletteArrows);
    /// Progress marks towards the roulette, each with a child "done".
    FF_FIELD(std::vector<Ref<Object>>, gamesDone);
    /// Seconds per step of the running light.
    FF_FIELD(double, rouletteTime) = 0.2;
    FF_FIELD(Ref<Label>, rouletteLabel);
    /// The "tap to stop" hint, shown while the roulette runs (the first hintSpins spins).
    FF_FIELD(Ref<Object>, tapToStopRoulette);
    /// The "tap the wheel to spin" hint, shown while a ready roulette waits (the first hintSpins spins).
    FF_FIELD(Ref<Object>, tapToSpinRoulette);
    /// Spins the hints are shown for.
    FF_FIELD(int, hintSpins) = 3;
    /// The "Spin" control: starts a ready roulette that waits.
    FF_FIELD(Ref<Button>, spinButton);
    /// The chest's opening, played before its prize panel shows.
    FF_FIELD(Ref<ChestOpening>, chestOpening);
    /// The top bar's coin counter, and the coins that fly into it.
    FF_FIELD(Ref<CoinCounter>, coinCounter);
    FF_FIELD(Ref<CoinFlight>, coinFlight);
    /// Sector i wins a draw r of 1..100 with From[i] <= r <= To[i] (first in list order).
    FF_FIELD(std::vector<int>, rouletteArrowsChanceFrom);
    FF_FIELD(std::vector<int>, rouletteArrowsChanceTo);
    FF_FIELD(Ref<Label>, lootDetailDesc);
    FF_FIELD(const Texture*, ChestLoot) = nullptr;
    /// Prize picture of each sector.
    FF_FIELD(std::vector<const Texture*>, rouletteLoots);
    FF_FIELD(const AudioClip*, soundRouletteTick) = nullptr;
    FF_FIELD(const AudioClip*, soundRouletteFinish) = nullptr;
    FF_FIELD(const AudioClip*, soundChestOpen) = nullptr;
    FF_FIELD(Ref<Image>, rewardDetailImg);

    // --- state ---------------------------------------------------------------------
    FF_FIELD(bool, showing) = false;
    FF_FIELD(bool, allowChest) = false;
    /// The sector lit last.
    FF_FIELD(int, rndArrow) = 0;
    FF_FIELD(bool, rouletteRunning) = false;
    /// The roulette has stopped and its wheel is still slowing to the prize sector.
    FF_READ_ONLY(rouletteLanding, landing_)
    /// The chest is opening: its prize panel is still to show.
    FF_READ_ONLY(openingChest, opening_)

    /// Writes "NEXT_CHEST" = now when it is missing.
    void Start() override;
    /// Each showing: "NEXT_CHEST" = now when missing, then the chest state,
    /// its countdown (stepped as each shown second ends, while shown) and the roulette state.
    /// A "NEXT_CHEST" that does not parse stops it before anything is shown.
    void OnEnable() override;
    /// showing = false: the countdown ends at its next step.
    void OnDisable() override;

    /// The roulette button: the first tap starts the light and the spin, the
    /// second stops them, clears "GAMES_DONE" and gives sector rndArrow's
    /// prize, shown once the wheel rests on that sector. Taps while it slows change nothing.
    FF_METHOD(StartOrStopRoulette);
    /// The "Spin" control: StartOrStopRoulette's start, for a roulette that waits.
    FF_METHOD(Spin);
    /// The chest button: locks the chest for hoursBetweenChest hours and pays
    /// the table's chest coins, shown on the prize panel once the chest has
    /// opened. The button is the readiness check.
    FF_METHOD(LootChest);
    FF_METHOD(HideLootDetail);
    /// Countdown label while locked; button and glow while ready.
    FF_METHOD(RefreshChestStatus);
    /// Marks, lights off, button interactable from 5 games, the status
    /// label, the hints and the Spin control.
    FF_METHOD(RefreshRouletteStatus);
    /// Sector rndArrow's prize on the prize panel: coins, a ready chest
    /// (sector 2) or a random colour (sectors 4 and 5).
    FF_METHOD(LootRoulette);
    /// "GAMES_DONE" + 1, then RefreshRouletteStatus.
    FF_METHOD(AddGame);
    /// "NEXT_CHEST" = now: the chest is ready.
    FF_METHOD(resetChest);

    /// The coins of sector `sector` in the Wallet's table; 0 outside 0..7.
    static int SectorCoins(int sector);
    /// "11:05:09" for 11 h 5 min 9 s; whole seconds, hours unpadded.
    static std::string CountdownText(long long secondsLeft);

    bool rouletteLanding() const { return landing_; }
    bool openingChest() const { return opening_; }

private:
    /// The prize of the lit sector, written in one go with `writes` (the
    /// spin's own reset when the roulette stops): all of it or none.
    void PayRoulette(std::vector<PreferenceWrite> writes);
    /// Shows the seconds left while the chest is locked, waking only when the
    /// shown second ends; ends once the chest is ready, the panel hidden, or
    /// "NEXT_CHEST" unreadable.
    Sequence RefreshChestTime();
    /// Starts RefreshChestTime, ending one still going.
    void StartCountdown();
    Sequence MoveRoulette();
    /// Seconds from now until "NEXT_CHEST"; nothing when it does not parse.
    std::optional<long long> SecondsToChest() const;
    /// Seconds, with fractions, from this frame's UTC instant until
    /// "NEXT_CHEST"; nothing when it does not parse.
    std::optional<double> ExactSecondsToChest() const;
    /// allowChest = the chest is due; false (allowChest untouched) when
    /// "NEXT_CHEST" does not parse.
    bool ComputeAllowChest();
    void WriteNextChestIfMissing();
    /// Starts MoveRoulette, ending one still going.
    void StartRunningLight();
    void HideLights();
    /// Switches the rotateAllAxis on the roulette button's object.
    void SetSpinning(bool on);
    /// The wheel has come to rest on the prize sector: its light, the finish, the prize.
    void Landed();
    /// Shows the prize panel; a prize of coins sends them from `from` into the counter.
    void ShowPrize(int coins, Object* from);
    /// Holds the counter for coins about to fly into it (before the wallet pays them).
    void HoldCounter(int coins);
    /// Whether the hint counted in `key` is still to be shown.
    bool HintDue(const char* key) const;

    SequenceId countdown_ = 0;
    SequenceId runningLight_ = 0;
    bool landing_ = false;
    bool opening_ = false;
    /// This spin shows the stop hint (kept when the panel is shown again mid-spin).
    bool stopHintShown_ = false;
};

} // namespace ff
