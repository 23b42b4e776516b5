#include "menu/giftsController.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "localization/Diccionario.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/ChestOpening.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlight.hpp"
#include "presentation/WheelSpin.hpp"
#include "presentation/rotateAllAxis.hpp"
#include "progress/PrefKeys.hpp"
#include "progress/Wallet.hpp"
#include "settings/options.hpp"

namespace ff {

namespace {

// The prize sectors with something special about them.
constexpr int kChestSector = 2;
constexpr int kFirstColorSector = 4;
constexpr int kLastColorSector = 5;
// Finished matches that open the roulette.
constexpr int kGamesForRoulette = 5;
// Real seconds the countdown wakes after the instant its shown second ends,
// so that summed frame times a hair short of it still find the new second.
constexpr double kSecondAllowance = 1e-3;
// Seconds the running light stays dark between two sectors.
constexpr double kLightGap = 0.05;

void Show(const Ref<Object>& object, bool shown) {
    if (Object* o = object.get()) o->SetActive(shown);
}

template <typename C>
void ShowObjectOf(const Ref<C>& component, bool shown) {
    if (C* c = component.get()) c->gameObject()->SetActive(shown);
}

void SetText(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) l->text = text;
}

std::string PrizeText(int coins) { return "x" + std::to_string(coins) + "!"; }

} // namespace

void giftsController::Start() { WriteNextChestIfMissing(); }

void giftsController::OnEnable() {
    WriteNextChestIfMissing(); // the first chest is ready at once
    showing = true;
    // The roulette depends on the matches played alone, whatever the chest's time says.
    RefreshRouletteStatus();
    // A "NEXT_CHEST" that does not read as an instant (say, from a build that
    // wrote another form) leaves the chest as it stands: no chest state to
    // show, no countdown to run.
    if (!ComputeAllowChest()) return;
    RefreshChestStatus();
    StartCountdown();
    // A spin that was going when the panel was hidden lost its light with the
    // panel; it runs on, so the light comes back with it.
    if (rouletteRunning) StartRunningLight();
    RefreshRouletteStatus();
}

void giftsController::OnDisable() {
    showing = false;
    // Coins held for a prize not yet shown are counted in at once rather than after the hold runs out.
    if (CoinCounter* counter = coinCounter.get(); counter && (landing_ || opening_)) counter->Release();
}

void giftsController::StartOrStopRoulette() {
    // The prize is decided and paid; the wheel only has to reach it.
    if (landing_) return;
    if (!rouletteRunning) {
        // Only a roulette that is ready spins: a spin started otherwise could not be stopped.
        if (PlayerPrefs::GetInt(pref_keys::kGamesDone) < kGamesForRoulette) return;
        rouletteRunning = true;
        StartRunningLight();
        // Both hints count this spin: the one that asked for it, and the one that says how it ends.
        if (HintDue(pref_keys::kHintSpin) && tapToSpinRoulette) PlayerPrefs::AddInt(pref_keys::kHintSpin, 1);
        stopHintShown_ = HintDue(pref_keys::kHintStop);
        if (stopHintShown_) PlayerPrefs::AddInt(pref_keys::kHintStop, 1);
        Show(tapToStopRoulette, stopHintShown_);
        SetSpinning(true);
    } else {
        rouletteRunning = false;
        stopHintShown_ = false;
        Show(tapToStopRoulette, false);
        Button* wheelButton = roulette.get();
        const auto* spin = wheelButton ? wheelButton->gameObject()->GetComponent<rotateAllAxis>() : nullptr;
        const double speed = spin ? static_cast<double>(spin->zSpeed()) : 0.0;
        SetSpinning(false);
        WheelSpin* wheel = wheelButton ? wheelButton->gameObject()->GetComponent<WheelSpin>() : nullptr;
        // A wheel whose landing is switched off stops where it is, as it did before there was one.
        landing_ = wheel != nullptr && wheel->enabled();
        // Paid now, as the tap decides it: only its showing waits for the wheel.
        HoldCounter(landing_ ? SectorCoins(rndArrow) : 0);
        // The spin is spent in the same write that pays its prize.
        PayRoulette({PreferenceWrite::SetInt(pref_keys::kGamesDone, 0)});
        if (landing_) {
            wheel->onSectorPassed = [clip = soundRouletteTick] { options::PlayClip(clip); };
            wheel->Land(rndArrow, speed, [self = Ref<giftsController>(this)] {
                if (giftsController* g = self.get()) g->Landed();
            });
        } else {
            options::PlayClip(soundRouletteFinish);
            ShowPrize(0, nullptr);
        }
    }
    RefreshRouletteStatus();
}

void giftsController::Spin() {
    if (!rouletteRunning) StartOrStopRoulette();
}

void giftsController::Landed() {
    landing_ = false;
    options::PlayClip(soundRouletteFinish);
    RefreshRouletteStatus();
    // The winner stays lit under the pointer while its prize shows.
    if (rndArrow >= 0 && static_cast<std::size_t>(rndArrow) < rouletteArrows.size())
        Show(rouletteArrows[static_cast<std::size_t>(rndArrow)], true);
    Button* wheel = roulette.get();
    ShowPrize(SectorCoins(rndArrow), wheel ? wheel->gameObject() : nullptr);
}

void giftsController::LootChest() {
    // A chest still opening has paid already: its prize is on its way.
    if (opening_) return;
    const std::int64_t next = engine().time().UtcNow() + static_cast<std::int64_t>(hoursBetweenChest) * 3600;
    const int coins = engine().random().RangeInt(kCoinTable.chestLow, kCoinTable.chestHigh);
    ChestOpening* opening = chestOpening.get();
    if (opening) HoldCounter(coins);
    // The chest locks in the same write that pays it.
    Wallet::Earn(coins, {PreferenceWrite::SetText(pref_keys::kNextChest, date_time_text::Format(next))});
    ComputeAllowChest();
    RefreshChestStatus();
    // The countdown ended while the chest stood ready: the locked chest counts again.
    if (showing) StartCountdown();
    options::PlayClip(soundChestOpen);
    if (Image* img = rewardDetailImg.get()) img->sprite = ChestLoot; // the tint of the last prize stays
    SetText(lootDetailDesc, PrizeText(coins));
    if (!opening) {
        ShowPrize(0, nullptr);
        return;
    }
    opening_ = true;
    opening->Play([self = Ref<giftsController>(this), coins] {
        giftsController* g = self.get();
        if (!g) return;
        g->opening_ = false;
        Button* chestButton = g->chest.get();
        g->ShowPrize(coins, chestButton ? chestButton->gameObject() : nullptr);
    });
}

void giftsController::HideLootDetail() {
    Show(panelLootDetail, false);
    HideLights(); // the winner lit under the pointer goes with its prize
}

void giftsController::ShowPrize(int coins, Object* from) {
    Show(panelLootDetail, true);
    CoinCounter* counter = coinCounter.get();
    if (!counter || !counter->held()) return;
    CoinFlight* flight = coinFlight.get();
    if (coins <= 0 || !flight || !from) {
        counter->Release();
        return;
    }
    flight->Fly(*from, *counter->gameObject(), [counterRef = Ref<CoinCounter>(counter)] {
        if (CoinCounter* c = counterRef.get()) c->Release();
    });
}

void giftsController::HoldCounter(int coins) {
    // Held before the wallet tells the counter, so its count waits for the coins to land.
    if (coins <= 0 || !coinFlight) return;
    if (CoinCounter* counter = coinCounter.get()) counter->Hold();
}

bool giftsController::HintDue(const char* key) const { return PlayerPrefs::GetInt(key) < hintSpins; }

void giftsController::RefreshChestStatus() {
    ShowObjectOf(chestCountdown, !allowChest);
    if (Button* b = chest.get()) b->interactable = allowChest;
    ShowObjectOf(chestRadial, allowChest);
}

void giftsController::RefreshRouletteStatus() {
    const int games = PlayerPrefs::GetCount(pref_keys::kGamesDone);
    for (std::size_t i = 0; i < gamesDone.size(); ++i) {
        Object* mark = gamesDone[i].get();
        if (Object* done = mark ? mark->FindChild("done") : nullptr) done->SetActive(static_cast<int>(i) < games);
    }
    HideLights();
    const bool ready = games > kGamesForRoulette - 1;
    // A spin under way stays tappable: the next tap stops it. A wheel still
    // slowing keeps its colours (its taps change nothing).
    if (Button* b = roulette.get()) b->interactable = ready || rouletteRunning || landing_;
    const bool waiting = ready && !rouletteRunning && !landing_;
    if (Button* b = spinButton.get()) b->interactable = waiting;
    Show(tapToSpinRoulette, waiting && HintDue(pref_keys::kHintSpin));
    SetText(rouletteLabel, ready ? Diccionario::RouletteReady() : Diccionario::RouletteReadyIn(kGamesForRoulette - games));
}

void giftsController::LootRoulette() {
    PayRoulette({});
    ShowPrize(0, nullptr);
}

void giftsController::PayRoulette(std::vector<PreferenceWrite> writes) {
    Image* img = rewardDetailImg.get();
    if (img) {
        if (rndArrow >= 0 && static_cast<std::size_t>(rndArrow) < rouletteLoots.size())
            img->sprite = rouletteLoots[static_cast<std::size_t>(rndArrow)];
        img->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
    const int coins = SectorCoins(rndArrow);
    SetText(lootDetailDesc, PrizeText(coins));
    if (rndArrow == kChestSector) {
        writes.push_back(PreferenceWrite::SetText(pref_keys::kNextChest, date_time_text::Format(engine().time().UtcNow())));
        SetText(lootDetailDesc, Diccionario::ChestReseted());
    } else if (rndArrow >= kFirstColorSector && rndArrow <= kLastColorSector) {
        // An owned colour can come up again: it stays owned, nothing more is given.
        const int colour = engine().random().RangeInt(0, pref_keys::kColorCount - 1);
        writes.push_back(PreferenceWrite::SetInt(pref_keys::ColorOwned(colour), 1));
        if (img) img->color = options::BoardColors(colour);
        SetText(lootDetailDesc, Diccionario::NewColorAvailable());
    }
    // Also a gain of 0 for the prizes that are no coins, as every prize reports.
    Wallet::Earn(coins, std::move(writes));
    if (rndArrow == kChestSector) {
        ComputeAllowChest();
        RefreshChestStatus();
    }
}

void giftsController::AddGame() {
    PlayerPrefs::AddInt(pref_keys::kGamesDone, 1);
    RefreshRouletteStatus();
}

void giftsController::resetChest() {
    PlayerPrefs::SetString(pref_keys::kNextChest, date_time_text::Format(engine().time().UtcNow()));
    ComputeAllowChest();
    RefreshChestStatus();
}

int giftsController::SectorCoins(int sector) { return kCoinTable.SectorCoins(sector); }

std::string giftsController::CountdownText(long long secondsLeft) {
    if (secondsLeft < 0) secondsLeft = 0;
    const long long hours = secondsLeft / 3600;
    const long long minutes = secondsLeft / 60;
    const auto twoDigits = [](long long n) {
        std::string s = std::to_string(n);
        return s.size() == 2 ? s : "0" + s;
    };
    return std::to_string(hours) + ":" + twoDigits(minutes - 60 * hours) + ":" + twoDigits(secondsLeft - 60 * minutes);
}

Sequence giftsController::RefreshChestTime() {
    // Runs at once to its first wait: the showing's first frame has the text.
    for (;;) {
        if (!showing || allowChest) co_return;
        const std::optional<double> left = ExactSecondsToChest();
        if (!left) co_return; // no instant to count to; the label keeps what it shows
        if (*left <= 0.0) {
            allowChest = true;
            RefreshChestStatus();
            co_return;
        }
        const double shown = std::floor(*left);
        SetText(chestCountdown, Diccionario::nextChest(CountdownText(static_cast<long long>(shown))));
        // Asleep until the shown second ends: the text changes then and only then,
        // so an idle panel wakes once a second rather than polling.
        co_await WaitForSecondsRealtime{*left - shown + kSecondAllowance};
    }
}

Sequence giftsController::MoveRoulette() {
    for (;;) {
        if (!rouletteRunning) co_return;
        co_await WaitForSeconds{rouletteTime - kLightGap};
        HideLights();
        co_await WaitForSeconds{kLightGap};
        if (!rouletteRunning) co_return;
        // Every step is a fresh draw, so the light jumps rather than circles.
        const int draw = engine().random().RangeInt(1, 100);
        const std::size_t sectors = std::min(rouletteArrowsChanceFrom.size(), rouletteArrowsChanceTo.size());
        for (std::size_t i = 0; i < sectors; ++i) {
            if (rouletteArrowsChanceFrom[i] > draw || draw > rouletteArrowsChanceTo[i]) continue;
            rndArrow = static_cast<int>(i);
            if (i < rouletteArrows.size()) Show(rouletteArrows[i], true);
            options::PlayClip(soundRouletteTick);
            break;
        }
        // A draw that falls in no sector's range (ranges with a gap) lights
        // nothing this step and keeps the prize sector lit before.
    }
}

std::optional<long long> giftsController::SecondsToChest() const {
    const std::optional<std::int64_t> next = date_time_text::Parse(PlayerPrefs::GetString(pref_keys::kNextChest));
    if (!next) return std::nullopt;
    return static_cast<long long>(*next - engine().time().UtcNow());
}

std::optional<double> giftsController::ExactSecondsToChest() const {
    const std::optional<std::int64_t> next = date_time_text::Parse(PlayerPrefs::GetString(pref_keys::kNextChest));
    if (!next) return std::nullopt;
    // A countdown shows the whole seconds left, as a clock does: 11:59:59.4
    // to go reads 11:59:59, never a second high.
    return static_cast<double>(*next) - engine().time().utc;
}

bool giftsController::ComputeAllowChest() {
    const std::optional<long long> left = SecondsToChest();
    if (!left) return false;
    allowChest = *left <= 0;
    return true;
}

void giftsController::WriteNextChestIfMissing() {
    if (!PlayerPrefs::HasKey(pref_keys::kNextChest))
        PlayerPrefs::SetString(pref_keys::kNextChest, date_time_text::Format(engine().time().UtcNow()));
}

void giftsController::StartCountdown() {
    if (countdown_ != 0) StopCoroutine(countdown_); // one countdown per showing
    countdown_ = StartCoroutine(RefreshChestTime());
}

void giftsController::StartRunningLight() {
    if (runningLight_ != 0) StopCoroutine(runningLight_); // never two lights at once
    runningLight_ = StartCoroutine(MoveRoulette());
}

void giftsController::HideLights() {
    for (const Ref<Object>& light : rouletteArrows) Show(light, false);
}

void giftsController::SetSpinning(bool on) {
    Button* b = roulette.get();
    if (auto* spin = b ? b->gameObject()->GetComponent<rotateAllAxis>() : nullptr) spin->SetEnabled(on);
}

} // namespace ff
