/*
 * Drives a gifts panel, built alone in a scene, through its chest and its roulette and checks what
 * the player sees, owns and hears. Each test makes its own GiftsPanel, writes preferences such as
 * NEXT_CHEST and GAMES_DONE, and shows the panel, which brings its buttons, labels and marks in
 * line with them. Taps are played by calling the controller's methods, and time passes only
 * through engine ticks, so the countdown and the light's steps can be checked at exact moments.
 * Results are read back from the scene, the preferences, the sounds played and the counting game
 * services.
 */
#include "menu/giftsController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/EngineInternal.hpp"
#include "platform/schedule/Scheduler.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/rotateAllAxis.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

constexpr const char* kPanelScene = "giftsControllerTest.panel";
constexpr int kSectors = 8;

// Pictures and sounds outlive every engine of the file.
const AudioClip kTick{"rouletteTick"};
const AudioClip kFinish{"rouletteFinish"};
const AudioClip kChestOpen{"chest"};
const Texture kChestLoot{"loot/chest", {}};
// One texture per sector, so a test can tell by address which sector's picture the prize panel
// shows. The addresses are taken after the vector is complete, and being const it never moves its
// elements again.
const std::vector<Texture> kSectorLoots = [] {
    std::vector<Texture> loots;
    for (int i = 0; i < kSectors; ++i) loots.push_back({"loot/sector" + std::to_string(i), {}});
    return loots;
}();

// For texts in the stored date form only: the parsed result is used without a check.
std::int64_t At(const std::string& text) { return *date_time_text::Parse(text); }

/// Game services that only count what they are asked to report.
class CountingServices final : public GameServices {
public:
    bool IsSignedIn() const override { return true; }
    // Keeps the reports in order and never calls the callback, so nothing in these tests may wait
    // for an answer.
    void ReportScore(const std::string& board, std::int64_t score, std::function<void(bool)>) override {
        reports.emplace_back(board, score);
    }
    std::vector<std::pair<std::string, std::int64_t>> reports;
};

/// A gifts panel alone in a scene: the chest with its countdown and glow, a
/// roulette of eight sectors with a light each and a disabled spin on its
/// button, five progress marks, and the prize panel. The panel starts hidden;
/// effects are on.
class GiftsPanel : public testing::GameSession {
public:
    // The clock, the services and the effects setting are in place before the scene starts, so the
    // controller never runs without them.
    explicit GiftsPanel(std::int64_t utcAtStart = At("2026-12-23 10:00:00")) {
        engine.SetUtcAtStart(utcAtStart);
        SetGameServices(engine, &services);
        prefs.SetInt("SFX", 1);
        engine.RegisterScene(kPanelScene, [](Engine& e) {
            e.CreateObject("sfx")->AddComponent<AudioSource>();
            // No field of the controller is set to this source; the tag is the only thing that
            // marks it.
            e.Find("sfx")->SetTag("audioSourceSfx");
            Object* panel = e.CreateObject("panelGifts");
            auto* g = panel->AddComponent<giftsController>();
            Object* wheel = panel->CreateChild("roulette");
            g->roulette = wheel->AddComponent<Button>();
            auto* spin = wheel->AddComponent<rotateAllAxis>();
            spin->ZspeedMin = 180;
            spin->ZspeedMax = 240;
            // The spin starts switched off, so a wheel that turns in a test was set going by the
            // roulette.
            spin->SetEnabled(false);
            g->chest = panel->CreateChild("chest")->AddComponent<Button>();
            g->chestCountdown = panel->CreateChild("chestCountdown")->AddComponent<Label>();
            g->chestRadial = panel->CreateChild("chestRadial")->AddComponent<Image>();
            Object* loot = panel->CreateChild("panelLootDetail");
            g->panelLootDetail = loot;
            g->rewardDetailImg = loot->CreateChild("reward")->AddComponent<Image>();
            g->lootDetailDesc = loot->CreateChild("desc")->AddComponent<Label>();
            loot->SetActive(false);
            for (int i = 0; i < kSectors; ++i) {
                Object* light = panel->CreateChild("light" + std::to_string(i));
                light->SetActive(false);
                g->rouletteArrows.emplace_back(light);
                g->rouletteLoots.push_back(&kSectorLoots[static_cast<std::size_t>(i)]);
            }
            // Read with both ends included, the ranges cover 1 to 100 without gap or overlap, so
            // their widths are the chances in percent: 20, 20, 5, 5, 8, 8, 17 and 17. A draw of 45
            // falls in 41 to 45 and gives sector 2; 46 gives sector 3.
            g->rouletteArrowsChanceFrom = {1, 21, 41, 46, 51, 59, 67, 84};
            g->rouletteArrowsChanceTo = {20, 40, 45, 50, 58, 66, 83, 100};
            for (int i = 0; i < 5; ++i) {
                Object* mark = panel->CreateChild("mark" + std::to_string(i));
                mark->CreateChild("done")->SetActive(false);
                g->gamesDone.emplace_back(mark);
            }
            g->rouletteLabel = panel->CreateChild("rouletteLabel")->AddComponent<Label>();
            Object* hint = panel->CreateChild("tapToStop");
            hint->SetActive(false);
            g->tapToStopRoulette = hint;
            g->ChestLoot = &kChestLoot;
            g->soundRouletteTick = &kTick;
            g->soundRouletteFinish = &kFinish;
            g->soundChestOpen = &kChestOpen;
            // Hidden until Show, so a test can write its preferences before the controller first
            // reads them.
            panel->SetActive(false);
        });
        Start(kPanelScene);
    }
    // The services are a member of this class and go before the engine of the base class does, so
    // the engine has to let go of them here.
    ~GiftsPanel() { SetGameServices(engine, nullptr); }

    // Looked up at each call; the path also finds the panel while it is hidden, which Show relies
    // on.
    giftsController& G() { return *engine.FindPath("//panelGifts")->GetComponent<giftsController>(); }
    /// Shows the panel, as the menu does, and runs one frame.
    void Show() {
        engine.FindPath("//panelGifts")->SetActive(true);
        Tick();
    }
    void Hide() {
        engine.FindPath("//panelGifts")->SetActive(false);
        Tick();
    }
    // Reads the object's own switch, not whether it can be seen, so the parts can be compared even
    // while the whole panel is hidden.
    bool Active(const std::string& name) { return engine.FindPath("//" + name)->activeSelf(); }
    std::string Text(const std::string& name) { return TextOf(engine.FindPath("//" + name)); }
    /// Lets sector `sector` alone win every draw (the others' ranges hold nothing).
    void ForceSector(int sector) {
        // A range from 101 to 0 is empty, and its start lies above the highest draw. Forcing
        // sector 3 leaves 1 to 100 there and this empty range at the other seven.
        G().rouletteArrowsChanceFrom.assign(kSectors, 101);
        G().rouletteArrowsChanceTo.assign(kSectors, 0);
        G().rouletteArrowsChanceFrom[static_cast<std::size_t>(sector)] = 1;
        G().rouletteArrowsChanceTo[static_cast<std::size_t>(sector)] = 100;
    }
    /// The sectors whose light is on.
    std::vector<int> Lit() {
        std::vector<int> lit;
        for (int i = 0; i < kSectors; ++i)
            if (Active("light" + std::to_string(i))) lit.push_back(i);
        return lit;
    }
    /// Runs frames until the engine's clock reads at least `seconds`.
    void RunToClock(double seconds) {
        while (engine.time().realtimeSinceStartup < seconds) Tick();
    }
    std::int64_t Now() const { return engine.time().UtcNow(); }
    int Pref(const std::string& key) { return prefs.GetInt(key); }

    CountingServices services;
};

// Without a stored NEXT_CHEST, the first showing writes the present time there, and a chest due
// now is a ready chest.
TEST(GiftsChest, FirstShowingOnAFreshStoreHasTheChestReadyAtOnce) {
    GiftsPanel p;
    p.Show();
    EXPECT_EQ(p.prefs.GetString("NEXT_CHEST"), "2026-12-23 10:00:00");
    EXPECT_TRUE(p.G().showing);
    EXPECT_TRUE(p.G().allowChest);
    EXPECT_TRUE(p.G().chest->interactable);
    EXPECT_TRUE(p.Active("chestRadial"));
    EXPECT_FALSE(p.Active("chestCountdown"));
    p.Wait(2.0);
    EXPECT_TRUE(p.G().chest->interactable) << "the countdown leaves a ready chest alone";
}

TEST(GiftsChest, OpeningAtTenLocksItUntilTwentyTwoAndCountsFromThereAtOnce) {
    // The clock reads 10:00:00 from 1 s to 2 s of the run.
    GiftsPanel p(At("2026-12-23 09:59:59"));
    p.RunToClock(0.25);
    p.Show();
    // At 1.8 s the clock stands at 10:00:00.8. The next chest is counted from the whole second,
    // giving 22:00:00, so 11:59:59.2 are left; rounding up would show 12:00:00.
    p.RunToClock(1.8);
    ASSERT_EQ(p.Now(), At("2026-12-23 10:00:00"));
    p.G().LootChest();

    EXPECT_EQ(p.prefs.GetString("NEXT_CHEST"), "2026-12-23 22:00:00");
    EXPECT_FALSE(p.G().allowChest);
    EXPECT_FALSE(p.G().chest->interactable);
    EXPECT_FALSE(p.Active("chestRadial"));
    EXPECT_TRUE(p.Active("chestCountdown"));
    EXPECT_TRUE(p.Active("panelLootDetail"));
    // 11:59:59.2 left: the countdown shows the whole seconds left, as a clock
    // does, never a second high.
    EXPECT_EQ(p.Text("chestCountdown"), "Next chest: 11:59:59");
    p.RunToClock(2.02); // the clock's next second
    EXPECT_EQ(p.Text("chestCountdown"), "Next chest: 11:59:58");
}

// LootChest is called over and over without waiting. The lock sits on the button and in
// allowChest, not in the method, so each call pays even while the chest counts down.
TEST(GiftsChest, EachOpeningPaysTwentyToThirtyFiveCoinsCountedAsEarned) {
    GiftsPanel p;
    p.prefs.SetInt("COINS", 7);
    p.prefs.SetInt("HISTORY_COINS", 100);
    p.Show();
    Image& reward = *p.G().rewardDetailImg;
    reward.color = options::BoardColors(6); // a colour prize shown before
    // Both start outside the range of 20 to 35, so the first prize replaces them.
    int lowest = 99, highest = 0;
    // Enough openings to meet both ends of the range: if the sixteen amounts are equally likely,
    // the chance that 300 draws miss 20 or 35 is below one in a hundred million.
    constexpr int kOpenings = 300;
    for (int i = 0; i < kOpenings; ++i) {
        const int coins = p.Pref("COINS"), earned = p.Pref("HISTORY_COINS");
        p.G().LootChest();
        const int c = p.Pref("COINS") - coins;
        ASSERT_GE(c, 20);
        ASSERT_LE(c, 35);
        ASSERT_EQ(p.Pref("HISTORY_COINS") - earned, c);
        ASSERT_EQ(p.Text("desc"), "x" + std::to_string(c) + "!");
        lowest = std::min(lowest, c);
        highest = std::max(highest, c);
    }
    EXPECT_EQ(lowest, 20);
    EXPECT_EQ(highest, 35);
    EXPECT_EQ(p.Played("chest"), kOpenings);
    ASSERT_EQ(p.services.reports.size(), static_cast<std::size_t>(kOpenings));
    // What is reported is the running total of coins earned, not the amount of the single prize.
    EXPECT_EQ(p.services.reports.back().second, p.Pref("HISTORY_COINS"));
    EXPECT_EQ(reward.sprite, &kChestLoot);
    EXPECT_EQ(reward.color, options::BoardColors(6)) << "the chest keeps the tint it finds";
}

TEST(GiftsChest, CountdownReachingZeroReadiesTheChest) {
    GiftsPanel p;
    p.prefs.SetString("NEXT_CHEST", "2026-12-23 10:00:02");
    p.Show();
    EXPECT_FALSE(p.G().chest->interactable);
    // About 0.6 s into the run roughly 1.4 s are left, which is shown as one whole second.
    p.Wait(0.6);
    EXPECT_EQ(p.Text("chestCountdown"), "Next chest: 0:00:01");
    p.RunToClock(2.6); // the first step at 10:00:02 or later
    EXPECT_TRUE(p.G().allowChest);
    EXPECT_TRUE(p.G().chest->interactable);
    EXPECT_TRUE(p.Active("chestRadial"));
    EXPECT_FALSE(p.Active("chestCountdown"));
}

TEST(GiftsChest, ResetChestReadiesALockedChestAtOnce) {
    GiftsPanel p;
    p.prefs.SetString("NEXT_CHEST", "2026-12-23 18:00:00");
    p.Show();
    ASSERT_FALSE(p.G().chest->interactable);
    // No frame runs between this call and the checks, so the reset itself must ready the chest
    // rather than leave it to the next countdown step.
    p.G().resetChest();
    EXPECT_EQ(p.prefs.GetString("NEXT_CHEST"), "2026-12-23 10:00:00");
    EXPECT_TRUE(p.G().chest->interactable);
    EXPECT_FALSE(p.Active("chestCountdown"));
}

TEST(GiftsChest, HidingThePanelEndsTheCountdown) {
    // Hidden by the menu (the panel's object) or by switching the controller off.
    for (const bool wholePanel : {true, false}) {
        GiftsPanel p;
        p.prefs.SetString("NEXT_CHEST", "2026-12-23 11:00:00");
        p.Show();
        // After 1.2 s, 3598.8 s of the hour are left, shown as 0:59:58.
        p.Wait(1.2); // two steps: 10:00:00, then 10:00:01
        ASSERT_EQ(p.Text("chestCountdown"), "Next chest: 0:59:58") << wholePanel;
        if (wholePanel)
            p.Hide();
        else
            p.G().SetEnabled(false);
        EXPECT_FALSE(p.G().showing);
        // A marker text: a countdown still running would overwrite it within the two seconds that
        // follow.
        p.G().chestCountdown->text = "untouched";
        p.Wait(2.0);
        EXPECT_EQ(p.Text("chestCountdown"), "untouched") << wholePanel;
    }
}

TEST(GiftsChest, ShowingAgainRunsOneCountdown) {
    GiftsPanel p;
    p.prefs.SetString("NEXT_CHEST", "2026-12-23 11:00:00");
    p.Show();
    p.Wait(0.2);
    // Off and on again with no frame between, so the first countdown has had no chance to finish
    // its wait by itself.
    p.G().SetEnabled(false);
    p.G().SetEnabled(true); // back within the old countdown's wait
    EXPECT_EQ(p.Text("chestCountdown"), "Next chest: 0:59:59") << "shown again with its text";
    // Only one countdown is asleep: a second one left over would keep a due of its own.
    EXPECT_EQ(p.G().chestCountdown->text, "Next chest: 0:59:59");
    // Emptied so that any write shows. At about 0.7 s the second on display has not ended yet;
    // just after 1 s, 3598.98 s are left and 0:59:58 is due.
    p.G().chestCountdown->text.clear();
    p.Wait(0.5);
    EXPECT_EQ(p.Text("chestCountdown"), "") << "nothing writes before the shown second ends";
    p.RunToClock(1.02);
    EXPECT_EQ(p.Text("chestCountdown"), "Next chest: 0:59:58");
}

// An idle window sleeps until the scheduler's next due: the countdown must
// wake it once per second shown, each time with a new text, and the chest
// must be ready at the wake-up at its instant.
TEST(GiftsChest, AnIdleCountdownWakesOncePerSecondShownAndReadiesOnTime) {
    GiftsPanel p;
    p.prefs.SetString("NEXT_CHEST", "2026-12-23 10:00:10");
    p.Show();
    const Scheduler& scheduler = EngineInternal::scheduler(p.engine);
    int wakes = 0;
    // The first text is 0:00:09, as the frame run by Show has already used up a little of the ten
    // seconds.
    std::string shown = p.Text("chestCountdown");
    // The limit of 20 s ends the loop if the chest never gets ready; the checks after it then fail
    // instead of the test hanging.
    while (!p.G().allowChest && p.engine.time().realtimeSinceStartup < 20.0) {
        const double due = scheduler.SecondsUntilNextDue();
        ASSERT_GT(due, 0.0) << "the countdown asks for no frames between its seconds";
        // A wake-up may come slightly after the full second, so that the text has surely changed
        // by then, but not by more than a hundredth.
        ASSERT_LE(due, 1.0 + 1e-2);
        p.engine.Tick(due); // asleep, then one wake-up tick
        ++wakes;
        // The last wake-up swaps the countdown for the ready chest, so it is not asked for a new
        // text.
        if (p.G().allowChest) break;
        const std::string now = p.Text("chestCountdown");
        EXPECT_NE(now, shown) << "a wake-up that changes nothing, at " << p.engine.time().utc;
        shown = now;
    }
    // The wake-up at 1 s shows 0:00:08, the one at 9 s shows 0:00:00, and the tenth, at 10 s,
    // readies the chest.
    EXPECT_EQ(wakes, 10) << "0:00:08 down to 0:00:00, then the ready chest";
    EXPECT_TRUE(p.G().allowChest);
    EXPECT_TRUE(p.Active("chestRadial"));
    EXPECT_NEAR(p.engine.time().utc, static_cast<double>(At("2026-12-23 10:00:10")), 0.01) << "ready at its instant";
    // Infinity is the scheduler's answer when nothing is waiting, so an idle window could sleep
    // on.
    EXPECT_TRUE(std::isinf(scheduler.SecondsUntilNextDue())) << "a ready chest has nothing to count";
}

TEST(GiftsChest, AnUnreadableNextChestChangesNothingAndDoesNotStop) {
    // Unreadable before the panel is shown, or while its countdown runs.
    for (const bool whileCounting : {false, true}) {
        GiftsPanel p;
        p.prefs.SetInt("GAMES_DONE", 5);
        if (whileCounting) {
            p.prefs.SetString("NEXT_CHEST", "2026-12-23 11:00:00");
            p.Show();
            p.Wait(1.2);
            ASSERT_EQ(p.Text("chestCountdown"), "Next chest: 0:59:58");
        }
        // A date in another form than the stored one. It must also stay in the store as it is, not
        // be replaced by a fresh time.
        p.prefs.SetString("NEXT_CHEST", "23/12/2026 10:00");
        // Taken after the bad text is stored but, in the first case, before the panel is shown.
        // The comparison then covers the showing itself, and in the second case the steps of a
        // running countdown.
        const bool chestOn = p.G().chest->interactable, allow = p.G().allowChest;
        const bool radial = p.Active("chestRadial"), countdown = p.Active("chestCountdown");
        const std::string countdownText = p.Text("chestCountdown"), rouletteText = p.Text("rouletteLabel");
        if (!whileCounting) p.Show();
        p.Wait(2.0);
        EXPECT_EQ(p.prefs.GetString("NEXT_CHEST"), "23/12/2026 10:00") << whileCounting;
        EXPECT_EQ(p.G().chest->interactable, chestOn) << whileCounting;
        EXPECT_EQ(p.G().allowChest, allow) << whileCounting;
        EXPECT_EQ(p.Active("chestRadial"), radial) << whileCounting;
        EXPECT_EQ(p.Active("chestCountdown"), countdown) << whileCounting;
        EXPECT_EQ(p.Text("chestCountdown"), countdownText) << whileCounting;
        // The roulette follows the matches played alone: ready after five,
        // whatever the chest's time says.
        (void)rouletteText;
        EXPECT_EQ(p.Text("rouletteLabel"), "Roulette ready!") << whileCounting;
        EXPECT_TRUE(p.G().roulette->interactable) << whileCounting;
    }
}

// Hours are not split into days and may grow past two digits: 360061 s are 100 hours and 61
// seconds, so 100:01:01. Zero keeps its single hour digit.
TEST(GiftsCountdown, TextIsUnpaddedHoursThenTwoDigitMinutesAndSeconds) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {11 * 3600 + 5 * 60 + 9, "11:05:09"}, {12 * 3600 - 1, "11:59:59"}, {0, "0:00:00"},     {59, "0:00:59"},
        {60, "0:01:00"},                      {3599, "0:59:59"},           {3600, "1:00:00"}, {36000, "10:00:00"},
        {100 * 3600 + 61, "100:01:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(giftsController::CountdownText(c.seconds), c.text) << c.seconds;
}

// The label counts down from five while the marks count up: three matches light three marks and
// leave two to play. Past five nothing more changes, so nine matches look like five.
TEST(GiftsRoulette, StatusFollowsFinishedMatches) {
    const struct {
        int games;
        int marksDone;
        bool ready;
        const char* label;
    } cases[] = {
        {0, 0, false, "5 games for roulette"}, {3, 3, false, "2 games for roulette"},
        {4, 4, false, "1 games for roulette"}, {5, 5, true, "Roulette ready!"},
        {9, 5, true, "Roulette ready!"},
    };
    for (const auto& c : cases) {
        GiftsPanel p;
        p.prefs.SetInt("GAMES_DONE", c.games);
        p.Show();
        int done = 0;
        for (int i = 0; i < 5; ++i) {
            const bool on = p.Active("mark" + std::to_string(i) + "/done");
            EXPECT_EQ(on, i < c.marksDone) << c.games << " games, mark " << i;
            done += on ? 1 : 0;
        }
        EXPECT_EQ(done, c.marksDone) << c.games;
        EXPECT_EQ(p.G().roulette->interactable, c.ready) << c.games;
        EXPECT_EQ(p.Text("rouletteLabel"), c.label) << c.games;
        EXPECT_TRUE(p.Lit().empty()) << c.games;
    }
}

TEST(GiftsRoulette, AddGameCountsAMatchAndCanOpenTheRoulette) {
    GiftsPanel p;
    p.prefs.SetInt("GAMES_DONE", 4);
    p.Show();
    ASSERT_FALSE(p.G().roulette->interactable);
    // AddGame has to store the count and refresh the panel in the same call, since no frame runs
    // before the checks.
    p.G().AddGame();
    EXPECT_EQ(p.Pref("GAMES_DONE"), 5);
    EXPECT_TRUE(p.G().roulette->interactable);
    EXPECT_TRUE(p.Active("mark4/done"));
    EXPECT_EQ(p.Text("rouletteLabel"), "Roulette ready!");
}

// Plays one full spin for each of the eight sectors, with a single sector able to win, and follows
// it from the first tap to the prize. Sector 3, for example, takes 40 coins to 70 and the earned
// total from 90 to 120. Sectors 2, 4 and 5 pay no coins: the first readies the chest, the other
// two give a colour.
TEST(GiftsRoulette, ASpinLightsTheDrawnSectorAndStopsOnItsPrize) {
    const struct {
        int sector;
        int coins;
        const char* text; // nullptr: "x" + coins + "!"
    } cases[] = {
        {0, 5, nullptr}, {1, 5, nullptr},  {3, 30, nullptr}, {6, 15, nullptr},
        {7, 10, nullptr}, {2, 0, "Chest available!"}, {4, 0, "New color available!"}, {5, 0, "New color available!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sector " + std::to_string(c.sector));
        GiftsPanel p;
        p.prefs.SetInt("COINS", 40);
        p.prefs.SetInt("HISTORY_COINS", 90);
        p.prefs.SetString("NEXT_CHEST", "2026-12-23 18:00:00");
        // With no colour owned at the start, the ones owned at the end are exactly what the prize
        // gave.
        for (int k = 0; k < 14; ++k) p.prefs.SetInt("BOARD_COLOR_" + std::to_string(k), 0);
        // One match more than needed: the stop sets the count back to 0, it does not subtract
        // five.
        p.prefs.SetInt("GAMES_DONE", 6);
        p.Show();
        p.ForceSector(c.sector);
        Object* wheel = p.G().roulette->gameObject();
        const glm::quat resting = wheel->rotation();

        p.G().StartOrStopRoulette();
        EXPECT_TRUE(p.G().rouletteRunning);
        EXPECT_TRUE(p.Active("tapToStop"));
        EXPECT_TRUE(p.G().roulette->interactable) << "the next tap stops it";
        // The light steps at 0.2 s and 0.4 s, so two ticks are heard, and the third step is still
        // to come when the stop arrives.
        p.Wait(0.5); // two steps of 0.2 s
        EXPECT_EQ(p.Lit(), std::vector<int>{c.sector});
        EXPECT_EQ(p.G().rndArrow, c.sector);
        EXPECT_EQ(p.Played("rouletteTick"), 2);
        EXPECT_NE(wheel->rotation(), resting) << "the wheel spins while the light runs";

        // The same call starts and stops; which one it does depends on whether the roulette is
        // running.
        p.G().StartOrStopRoulette();
        EXPECT_FALSE(p.G().rouletteRunning);
        EXPECT_EQ(p.Played("rouletteFinish"), 1);
        EXPECT_EQ(p.Pref("GAMES_DONE"), 0);
        EXPECT_FALSE(p.G().roulette->interactable);
        EXPECT_EQ(p.Text("rouletteLabel"), "5 games for roulette");
        EXPECT_FALSE(p.Active("tapToStop"));
        EXPECT_TRUE(p.Lit().empty());
        EXPECT_TRUE(p.Active("panelLootDetail"));
        EXPECT_EQ(p.Text("desc"), c.text ? std::string(c.text) : "x" + std::to_string(c.coins) + "!");
        EXPECT_EQ(p.Pref("COINS"), 40 + c.coins);
        EXPECT_EQ(p.Pref("HISTORY_COINS"), 90 + c.coins);
        // Prizes without coins report as well, with the total unchanged.
        EXPECT_EQ(p.services.reports.size(), 1u) << "every prize reports the coins earned";
        const Image& reward = *p.G().rewardDetailImg;
        EXPECT_EQ(reward.sprite, &kSectorLoots[static_cast<std::size_t>(c.sector)]);

        std::vector<int> owned;
        for (int k = 0; k < 14; ++k)
            if (p.Pref("BOARD_COLOR_" + std::to_string(k)) == 1) owned.push_back(k);
        const bool colour = c.sector == 4 || c.sector == 5;
        ASSERT_EQ(owned.size(), colour ? 1u : 0u);
        const Color white{1.0f, 1.0f, 1.0f, 1.0f};
        // A colour prize tints the picture with the colour won. The others must set it to white,
        // or the tint of an earlier colour prize would stay.
        EXPECT_EQ(reward.color, colour ? options::BoardColors(owned[0]) : white);
        EXPECT_EQ(p.G().chest->interactable, c.sector == 2);
        // Sector 2 moves the next chest to the present time, in whole seconds: half a second into
        // the run that is still 10:00:00.
        EXPECT_EQ(p.prefs.GetString("NEXT_CHEST"), c.sector == 2 ? "2026-12-23 10:00:00" : "2026-12-23 18:00:00");

        // Measured after the stop; the second that follows has room for five more steps, so a
        // light or a spin still going would be noticed.
        const glm::quat stopped = wheel->rotation();
        p.Wait(1.0);
        EXPECT_EQ(wheel->rotation(), stopped) << "the spin ends with the roulette";
        EXPECT_TRUE(p.Lit().empty()) << "no light after the stop";
        EXPECT_EQ(p.Played("rouletteTick"), 2);
    }
}

// Calls LootRoulette directly with the sector set by hand, alternating between the two colour
// sectors, so no light has to run and no matches are needed.
TEST(GiftsRoulette, TheColourPrizeDrawsEveryColour) {
    GiftsPanel p;
    p.Show();
    std::vector<int> seen(14, 0);
    // If the fourteen colours are equally likely, 400 spins practically never leave one out.
    // Clearing them before each spin makes the sums count only what that spin gave.
    for (int spin = 0; spin < 400; ++spin) {
        for (int k = 0; k < 14; ++k) p.prefs.SetInt("BOARD_COLOR_" + std::to_string(k), 0);
        p.G().rndArrow = 4 + spin % 2;
        p.G().LootRoulette();
        for (int k = 0; k < 14; ++k) seen[static_cast<std::size_t>(k)] += p.Pref("BOARD_COLOR_" + std::to_string(k));
    }
    for (int k = 0; k < 14; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << "colour " << k;
}

TEST(GiftsRoulette, StoppingBeforeTheFirstLightGivesTheSectorAsItStood) {
    // A fresh panel stands at sector 0; a panel that gave sector 3 last stands there.
    const struct {
        int standing; // -1: the panel's own start
        int coins;
    } cases[] = {{-1, 5}, {3, 30}};
    for (const auto& c : cases) {
        GiftsPanel p;
        p.prefs.SetInt("GAMES_DONE", 5);
        p.Show();
        if (c.standing >= 0) p.G().rndArrow = c.standing;
        // The forced sector would pay 10 coins, so 5 or 30 shows that the prize came from where
        // the roulette stood and not from a new draw.
        p.ForceSector(7);
        p.G().StartOrStopRoulette();
        // Shorter than the 0.2 s step, so no sector has been drawn yet.
        p.Wait(0.1);
        p.G().StartOrStopRoulette();
        EXPECT_EQ(p.Pref("COINS"), c.coins) << c.standing;
        // Long enough for the step that was pending at the stop; it must not light or sound any
        // more.
        p.Wait(0.5);
        EXPECT_TRUE(p.Lit().empty()) << c.standing;
        EXPECT_EQ(p.Played("rouletteTick"), 0) << c.standing;
    }
}

TEST(GiftsRoulette, RangesPickTheFirstSectorThatHoldsTheDraw) {
    GiftsPanel p;
    p.prefs.SetInt("GAMES_DONE", 5);
    p.Show();
    // Sectors 1 and 3 both hold each possible draw, so the lower one has to win. The coins tell
    // them apart too: 5 for sector 1, 30 for sector 3.
    p.G().rouletteArrowsChanceFrom = {101, 1, 101, 1, 101, 101, 101, 101};
    p.G().rouletteArrowsChanceTo = {0, 100, 0, 100, 0, 0, 0, 0};
    p.G().StartOrStopRoulette();
    int framesLit = 0;
    for (int frame = 0; frame < 120; ++frame) {
        p.Tick();
        const std::vector<int> lit = p.Lit();
        if (lit.empty()) continue;
        ASSERT_EQ(lit, std::vector<int>{1}) << frame;
        ++framesLit;
    }
    // Dark frames are skipped in the loop, so this makes sure the light was really on for more
    // than half of the 120 frames.
    EXPECT_GT(framesLit, 60);
    p.G().StartOrStopRoulette();
    EXPECT_EQ(p.Pref("COINS"), 5);
}

TEST(GiftsRoulette, ADrawInNoRangeLightsNothingAndKeepsTheSector) {
    GiftsPanel p;
    p.prefs.SetInt("GAMES_DONE", 5);
    p.Show();
    // The step finds no winner and leaves this value alone, so the stop pays the 15 coins of
    // sector 6.
    p.G().rndArrow = 6;
    p.G().rouletteArrowsChanceFrom.assign(kSectors, 101);
    p.G().rouletteArrowsChanceTo.assign(kSectors, 0);
    p.G().StartOrStopRoulette();
    p.Wait(1.0);
    EXPECT_TRUE(p.Lit().empty());
    EXPECT_EQ(p.Played("rouletteTick"), 0);
    p.G().StartOrStopRoulette();
    EXPECT_EQ(p.Pref("COINS"), 15);
}

TEST(GiftsRoulette, ASpinHiddenWithThePanelGoesOnWhenItIsShownAgain) {
    GiftsPanel p;
    p.prefs.SetInt("GAMES_DONE", 5);
    p.Show();
    p.ForceSector(3);
    p.G().StartOrStopRoulette();
    p.Wait(0.1);
    // Hidden before the first step, with the roulette still marked as running.
    p.Hide();
    p.Wait(1.0);
    p.Show();
    EXPECT_TRUE(p.G().rouletteRunning);
    EXPECT_TRUE(p.G().roulette->interactable) << "a tap can still stop it";
    EXPECT_TRUE(p.Active("tapToStop"));
    p.Wait(0.3);
    EXPECT_EQ(p.Lit(), std::vector<int>{3});
    // One tick in all: the hidden second, long enough for five steps, added none, and the 0.3 s
    // after the showing brought one.
    EXPECT_EQ(p.Played("rouletteTick"), 1);
    p.G().StartOrStopRoulette();
    EXPECT_EQ(p.Pref("COINS"), 30);
}

TEST(GiftsPrizes, SectorCoins) {
    // The zeros at 2, 4 and 5 are the chest and the two colours. Numbers outside the eight
    // sectors, here 8, 9 and -1, pay nothing.
    const int expected[] = {5, 5, 0, 30, 0, 0, 15, 10, 0, 0};
    for (int s = 0; s < 10; ++s) EXPECT_EQ(giftsController::SectorCoins(s), expected[s]) << s;
    EXPECT_EQ(giftsController::SectorCoins(-1), 0);
}

TEST(GiftsPrizes, HideLootDetailClosesThePrizePanel) {
    GiftsPanel p;
    p.Show();
    p.G().LootChest();
    ASSERT_TRUE(p.Active("panelLootDetail"));
    // Only the prize panel on top closes; the chest's opening has already been paid and stored by
    // then.
    p.G().HideLootDetail();
    EXPECT_FALSE(p.Active("panelLootDetail"));
}

} // namespace
} // namespace ff
