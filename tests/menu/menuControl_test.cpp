// The menu controller on a small menu of its own: start-up, the selectors and
// their locks, purchases, the free-coins video, the language panel, the gift
// alert, changes stored by another copy of the game, the menu at rest, the
// back key and the rating prompt.
#include "menu/menuControl.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.hpp"
#include "localization/LanguageSelector.hpp"
#include "menu/CoinText.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/scene/EngineInternal.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/text/DateTimeText.hpp"
#include "presentation/CoinCounter.hpp"
#include "presentation/CoinFlight.hpp"
#include "progress/Wallet.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "progress/GPGSIds.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

// Drives the menu controller through scenes built in code, one behaviour per test. A test prepares
// the preference store, starts a scene, calls the controller's public methods as the menu's
// buttons would, runs frames where a result needs them, then checks panels, labels, locks, sounds,
// the active scene and stored values. The fixture holds what must outlast a scene: the host, the
// stores made for table cases and the counters of builds and of loading panels shown. A menu
// reference is good only while its scene is loaded, so it is fetched again after a restart or
// reload. Stored values are set before the start whenever the start itself must read them.
constexpr std::int64_t kNow = 1798020000; // 2026-12-23 10:00:00 UTC
constexpr std::int64_t kHour = 3600;
constexpr const char* kMenuScene = "menuControlTest.menu";
constexpr const char* kBareScene = "menuControlTest.bare";
constexpr const char* kFlightScene = "menuControlTest.flight"; // the menu with its animated counter and coin flight
constexpr const char* kMatchScene = "room1"; // replaced by an empty one: only its loading matters here
// These codes serve both as the names of the flag objects under "Panel" and as the values stored
// in LANGUAGE, so BuildMenu, FlagAlpha and the language tests must share one list.
constexpr std::array<const char*, 9> kFlags{"EN", "ES", "FR", "DE", "IT", "PT", "NL", "PL", "ZH"};
const Color kFlagColour{0.2f, 0.4f, 0.6f, 0.5f};

// Sounds and pictures outlive every engine of the file.
const AudioClip kClick{"click"};
const AudioClip kBuy{"buy"};
// Twelve pictures are three boards of four: picture k of board b is at index 4*b + k, so board 2
// shows 8 to 11. Tests compare sprite pointers with the addresses of these elements, so the array
// has to stay in place.
const std::array<Texture, 12> kPreviews = [] {
    std::array<Texture, 12> previews;
    for (std::size_t i = 0; i < previews.size(); ++i) previews[i].path = "preview" + std::to_string(i);
    return previews;
}();

/// Signed in; every report is kept and completes at once with `succeed`.
class RecordingServices final : public GameServices {
public:
    bool IsSignedIn() const override { return true; }
    // The callback runs inside the call itself, so a test can read both the report list and the
    // log line written on completion without running another frame. An empty callback is skipped.
    void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) override {
        reports.emplace_back(leaderboard, score);
        if (done) done(succeed);
    }
    std::vector<std::pair<std::string, std::int64_t>> reports;
    bool succeed = true;
};

/// Counts the times its object was shown.
class ShownWitness final : public Component {
    FF_COMPONENT(ShownWitness)
public:
    // Points at a counter outside the scene, because the witness is destroyed with the menu. While
    // it is null, showing the object counts nothing.
    int* shown = nullptr;
    void OnEnable() override {
        if (shown) ++*shown;
    }
};

// Registers four scenes on the base fixture's engine: an empty match table, the full menu, a menu
// object with nothing wired up, and the full menu with coin animation. The builders capture this
// fixture, so each reload runs BuildMenu again and raises menuBuilds.
class MenuControlTest : public testing::GameFixture {
protected:
    MenuControlTest() {
        engine.SetUtcAtStart(kNow);
        SetHostActivity(engine, &host);
        engine.RegisterScene(kMatchScene, [](Engine& e) { e.CreateObject("table"); });
        engine.RegisterScene(kMenuScene, [this](Engine& e) { BuildMenu(e); });
        engine.RegisterScene(kBareScene, [](Engine& e) { e.CreateObject("menu")->AddComponent<menuControl>(); });
        engine.RegisterScene(kFlightScene, [this](Engine& e) {
            BuildMenu(e);
            menuControl& m = *e.Find("menu")->GetComponent<menuControl>();
            // The counter goes on the very object that carries the userCoins label, so tests of
            // the animated menu can still read the shown balance from userCoins.
            m.coinCounter = m.userCoins->gameObject()->AddComponent<CoinCounter>();
            m.rewardedButton = m.gameObject()->CreateChild("RequestRewarded");
            Object* layer = m.gameObject()->CreateChild("coinFlight");
            auto* flight = layer->AddComponent<CoinFlight>();
            for (int k = 0; k < 6; ++k) {
                Object* coin = layer->CreateChild("coin");
                flight->coins.emplace_back(coin->AddComponent<Image>());
                // The coin is hidden only after its image has been added to the list, so the
                // flight starts with six images at hand and none of them visible.
                coin->SetActive(false);
            }
            m.coinFlight = flight;
        });
    }
    // The store, host and services handed to the engine may belong to this class or to a finished
    // test body, while the engine belongs to the base class and is destroyed later. Pointing it
    // back at the base's store and at nothing else keeps it from holding pointers to destroyed
    // objects.
    ~MenuControlTest() override {
        SetPrefs(engine, &prefs);
        SetHostActivity(engine, nullptr);
        SetGameServices(engine, nullptr);
    }

    // The menu's objects as the controller expects them; panels start hidden.
    void BuildMenu(Engine& e) {
        // Counting builds is how a test tells a reloaded menu from the one it started with: 1
        // after the first start, 2 after one reload.
        ++menuBuilds;
        Object* sfx = e.CreateObject("audioSourceSfx");
        // The tag matters as well as the name, since the language test finds the options component
        // through FindWithTag.
        sfx->SetTag("audioSourceSfx");
        sfx->AddComponent<AudioSource>();
        sfx->AddComponent<options>();

        Object* root = e.CreateObject("menu");
        // The fields are filled after AddComponent has returned, so nothing the component does
        // inside that call can see them.
        auto* m = root->AddComponent<menuControl>();
        m->SoundClick = &kClick;
        m->SoundBuy = &kBuy;
        const auto panel = [&](const char* name) {
            Object* o = root->CreateChild(name);
            o->SetActive(false);
            return o;
        };
        m->panelConfirmExit = panel("panelConfirmExit");
        m->panelGifts = panel("panelGifts");
        m->panelShop = panel("panelShop");
        m->panelLoading = panel("panelLoading");
        // The pointer is set while the panel is already hidden, so building the menu adds nothing
        // to loadingShown; the first count comes when the controller shows the panel.
        m->panelLoading->AddComponent<ShownWitness>()->shown = &loadingShown;
        m->panelConfig = panel("panelConfig");
        Object* languages = panel("panelLanguages");
        Object* flags = languages->CreateChild("Panel");
        // The names and nesting matter: the flags are looked up by the path "Panel/" plus the
        // code, as FlagAlpha does. Each starts with the same colour, so a change in alpha is the
        // controller's work.
        for (const char* code : kFlags) flags->CreateChild(code)->AddComponent<Image>()->color = kFlagColour;
        m->panelLanguages = languages;
        Object* rating = panel("panelRating");
        rating->CreateChild("Panel")->CreateChild("text")->AddComponent<Label>();
        m->panelRating = rating;

        // Pairs the address of a controller field with an object name, so that one loop can create
        // the object and assign it. The gift icon gets an "alert" child and the two sound buttons
        // an "isOff" child; neither is hidden here, so tests that expect them hidden rely on the
        // controller to do it.
        for (auto [field, name] : {std::pair{&m->buttonMusic, "buttonMusic"}, std::pair{&m->buttonSfx, "buttonSfx"},
                                   std::pair{&m->giftIcon, "giftIcon"}}) {
            Object* button = root->CreateChild(name);
            button->CreateChild(field == &m->giftIcon ? "alert" : "isOff");
            *field = button;
        }
        // These labels all share one object name, so tests have to reach them through the
        // controller's fields and not by a search.
        for (Ref<Label>* label : {&m->C_OnePlayer, &m->C_TwoPlayer, &m->C_ChangeLanguage, &m->C_ExitGame,
                                  &m->C_ColorP1, &m->C_ColorP2, &m->C_BoardTitle, &m->C_StartGame, &m->userCoins})
            *label = root->CreateChild("label")->AddComponent<Label>();
        m->P1Color = root->CreateChild("P1Color")->AddComponent<Image>();
        m->P2Color = root->CreateChild("P2Color")->AddComponent<Image>();
        // Each buy control sits inside its lock marker, as in the real menu;
        // the markers start hidden.
        for (auto [field, name] : {std::pair{&m->P1ColorLocked, "P1ColorLocked"},
                                   std::pair{&m->P2ColorLocked, "P2ColorLocked"}, std::pair{&m->BoardLocked, "BoardLocked"}}) {
            Object* lock = panel(name);
            lock->CreateChild("buy")->AddComponent<Button>();
            *field = lock;
        }
        m->startGameButton = root->CreateChild("initGame")->AddComponent<Button>();
        for (Ref<Image>* preview : {&m->BoardChar1, &m->BoardChar2, &m->BoardChar3, &m->BoardChar4})
            *preview = root->CreateChild("preview")->AddComponent<Image>();
        // The order sets which board a picture belongs to, so the pictures must be added in index
        // order, four to a board.
        for (const Texture& t : kPreviews) m->charsMats.push_back(&t);

        // A second coin display, apart from userCoins, that stands for the shop's balance. The
        // prefix makes a balance of 12 read "x12"; a CoinText without one reads "12".
        Object* coins = root->CreateChild("coinLabel");
        coins->AddComponent<Label>();
        coins->AddComponent<CoinText>()->prefix = "x";
    }

    /// Starts the menu and runs its first frame.
    menuControl& StartMenu() {
        Start(kMenuScene);
        // The reference refers to the menu of this start. After a later start or a reload, call
        // Menu() again.
        return Menu();
    }
    menuControl& Menu() { return *engine.Find("menu")->GetComponent<menuControl>(); }
    // An unset reference counts as hidden, so this can be asked of a menu that lacks the panel.
    static bool Shown(const Ref<Object>& o) { return o && o->activeSelf(); }
    bool AlertShown() { return Menu().giftIcon->FindChild("alert")->activeSelf(); }
    float FlagAlpha(const char* code) {
        return Menu().panelLanguages->FindByPath(std::string("Panel/") + code)->GetComponent<Image>()->color.a;
    }
    /// The host reports the reward video watched; the report arrives with the next frame.
    void VideoWatched() {
        // A fatal assertion leaves only this helper, not the test that called it: on failure the
        // Tick is skipped and the test carries on to its own checks.
        ASSERT_TRUE(host.FinishVideo(engine, true));
        Tick();
    }

    /// An empty store in use from now on, for one case of a table.
    MemoryPreferenceStore& FreshStore() {
        // Earlier stores are kept until the fixture goes, because the menu of the previous case is
        // still loaded when the store is switched. Holding them by pointer keeps the returned
        // reference valid when the vector grows.
        stores_.push_back(std::make_unique<MemoryPreferenceStore>());
        SetPrefs(engine, stores_.back().get());
        return *stores_.back();
    }

    ScriptHost host;
    int menuBuilds = 0;
    int loadingShown = 0;

private:
    std::vector<std::unique_ptr<MemoryPreferenceStore>> stores_;
};

// --- start -----------------------------------------------------------------------------

TEST_F(MenuControlTest, AFreshStartSchedulesNoRatingAndDrawsTheMenu) {
    // The store has no INSTALLDATE, which is what makes this a very first start: the controller
    // writes the current time and schedules no rating check.
    menuControl& m = StartMenu();
    EXPECT_EQ(prefs.GetString("INSTALLDATE"), date_time_text::Format(kNow));
    EXPECT_FALSE(m.IsInvoking("RateDelayed")) << "no rating check on the very first start";
    EXPECT_EQ(prefs.GetString("LANGUAGE"), "EN");
    EXPECT_EQ(m.C_StartGame->text, "Start!");
    // The set-up names no player numbers against the computer (the default), and numbers both of two players.
    EXPECT_EQ(m.C_ColorP1->text, "Your color");
    EXPECT_EQ(m.C_ColorP2->text, "Opponent color");
    // The setup labels follow the number of players at once, with no frame run in between; going
    // back to 1 restores the wording used against the computer.
    m.SetGamePlayers(2);
    EXPECT_EQ(m.C_ColorP1->text, "Player 1 color");
    EXPECT_EQ(m.C_ColorP2->text, "Player 2 color");
    m.SetGamePlayers(1);
    EXPECT_EQ(m.C_ColorP2->text, "Opponent color");
    EXPECT_EQ(m.C_OnePlayer->text, "1 player");
    EXPECT_EQ(m.C_ExitGame->text, "EXIT CURRENT GAME?");
    EXPECT_FALSE(m.buttonMusic->FindChild("isOff")->activeSelf());
    EXPECT_FALSE(m.buttonSfx->FindChild("isOff")->activeSelf());
    EXPECT_EQ(m.userCoins->text, "x0") << "the counter's first refresh runs at once";
    // With nothing stored, player 1 starts on colour 0 and player 2 on colour 1. Both are owned
    // from the start, so the start button is enabled.
    EXPECT_TRUE(m.P1Color->color == options::BoardColors(0));
    EXPECT_TRUE(m.P2Color->color == options::BoardColors(1));
    EXPECT_TRUE(m.startGameButton->interactable);
    // Three seconds is past the two-second delay of the rating prompt, so a check scheduled by
    // mistake would have shown the panel by now.
    Wait(3.0);
    EXPECT_FALSE(Shown(m.panelRating));

    prefs.SetInt("MUSIC", 0);
    // Called directly, so the markers are checked without relying on the redraw that follows a
    // store change at the next frame.
    m.DrawControls();
    EXPECT_TRUE(m.buttonMusic->FindChild("isOff")->activeSelf()) << "markers follow a switch";
    EXPECT_FALSE(m.buttonSfx->FindChild("isOff")->activeSelf());
}

TEST_F(MenuControlTest, TheRatingPromptComesTwoSecondsAfterALaterStartOnlyWhenDue) {
    // The 25 h and 23 h rows lie on either side of one day, the age from which the prompt is due.
    // Each other row starts from the 25 h online case and spoils one condition: no network, a
    // score already stored, or a date that cannot be read.
    const struct {
        const char* name;
        std::string installed;
        bool online;
        bool rated;
        bool prompts;
    } cases[] = {
        {"25 h, online", date_time_text::Format(kNow - 25 * kHour), true, false, true},
        {"25 h, offline", date_time_text::Format(kNow - 25 * kHour), false, false, false},
        {"23 h, online", date_time_text::Format(kNow - 23 * kHour), true, false, false},
        {"already rated", date_time_text::Format(kNow - 25 * kHour), true, true, false},
        {"unreadable install date", "last tuesday", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new store must be in use before the menu starts, because the start reads the install
        // date and decides whether to schedule the prompt.
        MemoryPreferenceStore& store = FreshStore();
        store.SetString("INSTALLDATE", c.installed);
        if (c.rated) store.SetInt("RATESCORE", 2);
        engine.device().SetNetworkReachable(c.online);
        menuControl& m = StartMenu();
        // Opened on purpose, so that the due case can show that the prompt closes another panel.
        m.panelLanguages->SetActive(true);
        // The two waits bracket the delay: nothing may show at 1.9 s, and the due prompt must show
        // by 2.1 s.
        Wait(1.9);
        EXPECT_FALSE(Shown(m.panelRating)) << "not before 2 s";
        Wait(0.2);
        EXPECT_EQ(Shown(m.panelRating), c.prompts);
        if (c.prompts) {
            EXPECT_EQ(m.panelRating->FindByPath("Panel/text")->GetComponent<Label>()->text,
                      "Do you like this game? Please rate it: ");
            EXPECT_FALSE(Shown(m.panelLanguages)) << "the prompt comes alone";
        }
        EXPECT_EQ(store.GetString("INSTALLDATE"), c.installed) << "never rewritten";
    }
}

TEST_F(MenuControlTest, ARatingIsRecordedForGoodAndOnlyTheTopOneOpensTheStorePage) {
    // A rating of 3 runs the record-only path and 5 the store page path. Each gets its own store,
    // since a score left by the first round would suppress the prompt in the second.
    for (int rating : {3, 5}) {
        SCOPED_TRACE(rating);
        MemoryPreferenceStore& store = FreshStore();
        store.SetString("INSTALLDATE", date_time_text::Format(kNow - 48 * kHour));
        menuControl& m = StartMenu();
        Wait(2.5);
        ASSERT_TRUE(Shown(m.panelRating));
        // The engine serves both rounds, so opened pages are counted from here rather than from
        // zero.
        const auto urls = engine.device().openedUrls().size();
        m.RateConfirm(rating);
        EXPECT_EQ(store.GetInt("RATESCORE"), rating);
        EXPECT_FALSE(Shown(m.panelRating));
        if (rating == 5) {
            ASSERT_EQ(engine.device().openedUrls().size(), urls + 1);
            EXPECT_EQ(engine.device().openedUrls().back(), "market://details?id=" + m.packageId);
        } else {
            EXPECT_EQ(engine.device().openedUrls().size(), urls) << "a lower rating only records";
        }
        // Restarts on the same store, whose install date is still 48 hours back. Only the stored
        // score can now hold the prompt back.
        menuControl& again = StartMenu();
        Wait(2.5);
        EXPECT_FALSE(Shown(again.panelRating)) << "answered once, never asked again";
    }
}

// --- selectors and locks -----------------------------------------------------------------

TEST_F(MenuControlTest, SelectorsWrapAroundTheirEnds) {
    // Three boards and fourteen colours, both counted from 0: a step down from 0 gives board 2 or
    // colour 13, and a step up from there returns to 0. Each step is stored at once.
    menuControl& m = StartMenu();
    m.ChangeBoard(-1);
    EXPECT_EQ(m.boardIdx, 2);
    EXPECT_EQ(prefs.GetInt("BOARD"), 2);
    EXPECT_EQ(m.BoardChar1->sprite, &kPreviews[8]);
    EXPECT_EQ(m.BoardChar4->sprite, &kPreviews[11]);
    m.ChangeBoard(+1);
    EXPECT_EQ(m.boardIdx, 0);
    EXPECT_EQ(m.BoardChar2->sprite, &kPreviews[1]);
    m.ChangeBoard(+1);
    // Board 1, third picture: 4*1 + 2 = 6.
    EXPECT_EQ(m.BoardChar3->sprite, &kPreviews[6]);

    m.Player1ChangeColor(-1);
    EXPECT_EQ(m.P1ColorIdx, 13);
    EXPECT_EQ(prefs.GetInt("P1C"), 13);
    EXPECT_TRUE(m.P1Color->color == options::BoardColors(13));
    m.Player1ChangeColor(+1);
    EXPECT_EQ(prefs.GetInt("P1C"), 0);
    // Player 2 goes from 1 to 2, then back through 1 and 0, and wraps to 13; the next step up
    // returns to 0.
    m.Player2ChangeColor(+1); // from 1
    m.Player2ChangeColor(-1);
    m.Player2ChangeColor(-1);
    m.Player2ChangeColor(-1);
    EXPECT_EQ(prefs.GetInt("P2C"), 13);
    m.Player2ChangeColor(+1);
    EXPECT_EQ(prefs.GetInt("P2C"), 0);
    EXPECT_EQ(prefs.GetInt("P1C"), 0) << "both players may pick the same colour";
}

TEST_F(MenuControlTest, TheChosenBoardsPicturesAreWantedAtStartAndAtEachChange) {
    // Where pictures come later (a browser), the board shown asks for its own.
    std::vector<std::string> wanted;
    // Only folders marked this way count as still to come. The marks and the callback are set
    // before the start because the stored board's pictures are asked for during it.
    engine.resources().ExpectLater("chars/1");
    engine.resources().ExpectLater("chars/2");
    engine.resources().onWanted = [&](const std::string& folder) { wanted.push_back(folder); };
    prefs.SetInt("BOARD", 2);
    menuControl& m = StartMenu();
    // From the stored board 2 to board 1, which asks for "chars/1". The next step reaches board 0
    // and asks for nothing, so the list ends with two entries in this order.
    m.ChangeBoard(-1);
    m.ChangeBoard(-1); // the default board comes with the game: nothing to ask for
    EXPECT_EQ(wanted, (std::vector<std::string>{"chars/2", "chars/1"}));
}

TEST_F(MenuControlTest, ALockedSelectionDisablesTheStartButton) {
    // The start button depends on the two colour locks and the board lock together. Clearing one
    // lock must not enable it while another is still set.
    menuControl& m = StartMenu();
    m.Player1ChangeColor(+1); // colour 1: owned
    EXPECT_FALSE(Shown(m.P1ColorLocked));
    EXPECT_TRUE(m.startGameButton->interactable);
    m.Player1ChangeColor(+1); // colour 2: not owned
    EXPECT_TRUE(Shown(m.P1ColorLocked));
    EXPECT_FALSE(m.startGameButton->interactable);
    m.Player1ChangeColor(-1);
    EXPECT_TRUE(m.startGameButton->interactable);

    m.ChangeBoard(+1); // board 1: not owned
    EXPECT_TRUE(Shown(m.BoardLocked));
    EXPECT_FALSE(m.startGameButton->interactable);
    // Player 2 goes to colour 2, which is locked, and back to the owned colour 1. That clears the
    // player's own lock while board 1 stays locked, so the button has to stay disabled.
    m.Player2ChangeColor(+1); // the other locks clearing leaves the board's
    m.Player2ChangeColor(-1);
    EXPECT_FALSE(m.startGameButton->interactable);
    m.ChangeBoard(-1);
    EXPECT_FALSE(Shown(m.BoardLocked));
    EXPECT_TRUE(m.startGameButton->interactable);
}

TEST_F(MenuControlTest, AStoredSelectionThatIsNotOwnedIsLockedFromTheStart) {
    // The selectors store every choice, owned or not; a menu start after
    // one (a language change reloads the menu) must not let it be played.
    menuControl& first = StartMenu();
    first.ChangeBoard(+1);
    // The restart reads the board stored by the step above, so the lock must be worked out during
    // start-up and not only when a selector is pressed.
    Start(kMenuScene);
    EXPECT_EQ(Menu().boardIdx, 1);
    EXPECT_TRUE(Shown(Menu().BoardLocked));
    EXPECT_FALSE(Menu().startGameButton->interactable);

    // Puts the board back to an owned one so that player 2's colour 7 is the only thing left that
    // can disable the button.
    prefs.SetInt("BOARD", 0);
    prefs.SetInt("P2C", 7);
    menuControl& m = StartMenu();
    EXPECT_FALSE(Shown(m.BoardLocked));
    EXPECT_TRUE(Shown(m.P2ColorLocked));
    EXPECT_FALSE(m.startGameButton->interactable);
    // The method toggles the panel. Opening it redraws the selection, and index 7 must come
    // through that without a step being taken or stored.
    m.ShowPanelConfig();
    EXPECT_TRUE(Shown(m.panelConfig));
    EXPECT_EQ(m.P2ColorIdx, 7) << "opening the panel only redraws";
    m.ShowPanelConfig();
    EXPECT_FALSE(Shown(m.panelConfig));
}

// --- purchases ----------------------------------------------------------------------------

TEST_F(MenuControlTest, AColourIsBoughtWithExactlyItsPriceAndUnlocksForBothPlayers) {
    menuControl& m = StartMenu();
    // Both players end on colour 2: player 1 by 0 + 2 and player 2 by 1 + 1. One purchase
    // therefore has two lock markers to clear.
    m.Player1ChangeColor(+2); // colour 2
    m.Player2ChangeColor(+1); // colour 2 as well
    ASSERT_TRUE(Shown(m.P1ColorLocked));
    ASSERT_TRUE(Shown(m.P2ColorLocked));

    // A colour costs 20, so 19 is the largest balance that must be refused. A refusal changes
    // neither the coins nor the ownership entry, and the lock stays.
    prefs.SetInt("COINS", 19);
    m.BuyColorP1();
    EXPECT_EQ(prefs.GetInt("COINS"), 19);
    EXPECT_EQ(prefs.GetInt("BOARD_COLOR_2"), 0);
    EXPECT_EQ(Played("buy"), 0) << "a purchase that cannot be paid makes no sound";
    EXPECT_TRUE(Shown(m.P1ColorLocked));

    prefs.SetInt("COINS", 20);
    m.BuyColorP1();
    EXPECT_EQ(prefs.GetInt("COINS"), 0);
    EXPECT_EQ(prefs.GetInt("BOARD_COLOR_2"), 1);
    // COINS was set directly in the store, so the earnings total is still 0 and any change to it
    // could only have come from the purchase.
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 0) << "spending is no earning";
    EXPECT_EQ(Played("buy"), 1);
    EXPECT_FALSE(Shown(m.P1ColorLocked));
    EXPECT_FALSE(Shown(m.P2ColorLocked)) << "the other player shows the same colour";
    EXPECT_TRUE(m.startGameButton->interactable);
    Wait(2.5);
    EXPECT_EQ(m.userCoins->text, "x0");
}

TEST_F(MenuControlTest, EveryCounterShowsTheBalanceAPurchaseLeavesInTheSameFrame) {
    // 125 pays for one colour and one board: 125 - 20 = 105, then 105 - 100 = 5, which is too
    // little for a second colour. No frame runs between the calls and the checks, so the labels
    // must be refreshed within the purchase itself.
    prefs.SetInt("COINS", 125);
    menuControl& m = StartMenu();
    Label& shop = *engine.Find("coinLabel")->GetComponent<Label>();
    ASSERT_EQ(m.userCoins->text, "x125");
    // Buys by colour index, whichever colours the two players have selected.
    m.BuyColor(3);
    EXPECT_EQ(m.userCoins->text, "x105") << "the top bar, before another frame runs";
    EXPECT_EQ(shop.text, "x105") << "the shop's balance";
    m.ChangeBoard(+1);
    m.BuyBoard();
    EXPECT_EQ(m.userCoins->text, "x5");
    EXPECT_EQ(shop.text, "x5");
    m.BuyColor(4);
    EXPECT_EQ(m.userCoins->text, "x5") << "a purchase that cannot be paid changes no counter";
    EXPECT_EQ(prefs.GetInt("COINS"), 5);
}

TEST_F(MenuControlTest, AnOwnedItemIsNeverSoldAgain) {
    menuControl& m = StartMenu();
    // With 500 coins no purchase here can fail for lack of money, so ownership is the only reason
    // left to refuse one.
    prefs.SetInt("COINS", 500);
    m.BuyColorP1(); // colour 0, owned from the start
    m.BuyColor(1);
    m.BuyBoard(); // board 0, owned from the start
    EXPECT_EQ(prefs.GetInt("COINS"), 500);
    EXPECT_EQ(Played("buy"), 0);

    m.ChangeBoard(+1);
    m.BuyBoard();
    EXPECT_EQ(prefs.GetInt("COINS"), 400);
    EXPECT_EQ(prefs.GetInt("BOARD_1"), 1);
    EXPECT_FALSE(Shown(m.BoardLocked));
    m.BuyBoard();
    EXPECT_EQ(prefs.GetInt("COINS"), 400) << "a second tap on the board takes nothing";

    // Player 2 goes from 1 to 5. The first call pays 20 (400 - 20 = 380) and the second finds the
    // colour owned. With the board, that makes two paid purchases and two sounds in the whole
    // test.
    m.Player2ChangeColor(+4); // colour 5
    m.BuyColorP2();
    m.BuyColorP2();
    EXPECT_EQ(prefs.GetInt("COINS"), 380);
    EXPECT_EQ(Played("buy"), 2);
}

// --- free coins ------------------------------------------------------------------------------

TEST_F(MenuControlTest, TheFreeCoinsVideoPaysThirtyAndEveryShownCoinLabelFollows) {
    RecordingServices services;
    SetGameServices(engine, &services);
    prefs.SetInt("COINS", 12);
    prefs.SetInt("HISTORY_COINS", 100);
    menuControl& m = StartMenu();
    // This label has no prefix and is hidden after its CoinText was added, so it keeps the text
    // "12" drawn while it was visible. That shows whether a payout touches hidden labels.
    Object* hidden = engine.Find("menu")->CreateChild("hiddenCoins");
    hidden->AddComponent<Label>();
    hidden->AddComponent<CoinText>();
    hidden->SetActive(false);
    Wait(0.5); // the counter's next refresh is a while away
    ASSERT_EQ(m.userCoins->text, "x12");

    // The request alone pays nothing. The payout comes when the host reports the video watched: 12
    // + 30 = 42 coins, and 100 + 30 = 130 in the earnings total.
    m.RequestRewarded();
    Tick();
    EXPECT_EQ(prefs.GetInt("COINS"), 12) << "nothing before the host reports the video watched";
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("COINS"), 42);
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 130);
    EXPECT_EQ(engine.Find("coinLabel")->GetComponent<Label>()->text, "x42") << "at once";
    EXPECT_EQ(hidden->GetComponent<Label>()->text, "12") << "hidden labels wait until shown";
    EXPECT_EQ(m.userCoins->text, "x42") << "the top bar at once too";

    m.RequestRewarded();
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("COINS"), 72) << "two videos, 60 coins";
    EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 160);
    const std::vector<std::pair<std::string, std::int64_t>> reports{
        {GPGSIds::leaderboard_total_earned_coins, 130}, {GPGSIds::leaderboard_total_earned_coins, 160}};
    // The lists are compared whole, so a missing, repeated or unexpected report fails as well. The
    // reported value is the running total earned, not the balance or the single reward.
    EXPECT_EQ(services.reports, reports) << "each reward reports the total earned";
    EXPECT_TRUE(engine.log().Contains("(Total earned coins) Leaderboard update success: True"));
    // Showing the label brings it up to date at once, with no frame in between: after two rewards
    // it goes straight from 12 to 72.
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Label>()->text, "72");
}

TEST_F(MenuControlTest, AVideoReportedAfterTheMenuHasGoneStillPays) {
    prefs.SetInt("COINS", 12);
    menuControl& m = StartMenu();
    // The menu that asked for the video is gone before the report arrives, so the payout must not
    // depend on the controller or its labels still existing.
    m.RequestRewarded();
    m.initGame();
    Tick();
    ASSERT_EQ(engine.activeSceneName(), kMatchScene);
    ASSERT_EQ(engine.Find("menu"), nullptr);
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("COINS"), 42);
}

TEST_F(MenuControlTest, OnlyAWatchedFreeCoinsVideoSendsItsCoinsFlying) {
    prefs.SetInt("COINS", 12);
    // The plain menu has no coin flight or animated counter, so this test needs the scene that
    // adds both.
    Start(kFlightScene);
    menuControl& m = Menu();
    CoinFlight& flight = *m.coinFlight;
    CoinCounter& counter = *m.coinCounter;
    // A video asked for and closed unwatched, then a gain of the video's very
    // amount from elsewhere (a gift, another copy of the game): only counted.
    m.RequestRewarded();
    ASSERT_TRUE(host.FinishVideo(engine, false));
    Tick();
    // The gain equals the video's reward exactly, so a controller that matched by amount would
    // launch coins here. The unwatched video must leave no expected payout behind.
    Wallet::Earn(menuControl::kFreeCoinsReward);
    EXPECT_EQ(flight.flying(), 0);
    EXPECT_FALSE(counter.held());
    // Lets the counter finish counting up to 42 so that the next part starts from a settled
    // display.
    RunUntil([&] { return !counter.counting(); }, 2.0);
    EXPECT_EQ(m.userCoins->text, "x42");

    // A watched video: its coins fly in, and the counter waits for them.
    m.RequestRewarded();
    VideoWatched();
    // The store is paid at once (42 + 30 = 72) while the label waits, so the animation delays only
    // what is shown and not the money.
    EXPECT_EQ(prefs.GetInt("COINS"), 72);
    EXPECT_GT(flight.flying(), 0);
    EXPECT_TRUE(counter.held());
    EXPECT_EQ(m.userCoins->text, "x42") << "held until the first coin lands";
    RunUntil([&] { return flight.flying() == 0 && !counter.counting(); }, 3.0);
    EXPECT_EQ(m.userCoins->text, "x72");

    // Its payout is counted once: the next gain, of any amount, is only counted.
    Wallet::Earn(menuControl::kFreeCoinsReward);
    EXPECT_EQ(flight.flying(), 0);
    EXPECT_FALSE(counter.held());
}

// --- starting a match ---------------------------------------------------------------------------

TEST_F(MenuControlTest, StartingAMatchStoresThePlayersAndLoadsTheTable) {
    menuControl& m = StartMenu();
    m.SetGamePlayers(2);
    // The menu is destroyed with its panel when the table loads, so the loading panel can only be
    // checked through the fixture's counter.
    ASSERT_EQ(loadingShown, 0);
    m.initGame(); // between frames the table loads at once, and the menu goes
    EXPECT_EQ(loadingShown, 1);
    EXPECT_EQ(prefs.GetInt("PLAYERS"), 2);
    EXPECT_EQ(engine.activeSceneName(), kMatchScene);
}

TEST_F(MenuControlTest, AMatchAskedForWhilePicturesAreOnTheirWayWaitsForThem) {
    menuControl& m = StartMenu();
    bool onTheWay = true;
    // Marks the default board's folder as still to come. The callback answers from a flag, which
    // lets the test decide when the wait ends.
    engine.resources().ExpectLater("chars/default");
    engine.resources().onTheWay = [&](const std::string&) { return onTheWay; };
    m.initGame();
    // The second call must neither show the loading panel again nor start another load;
    // loadingShown stays at 1.
    m.initGame(); // a second tap while it waits changes nothing
    Tick();
    Tick();
    EXPECT_EQ(loadingShown, 1);
    EXPECT_EQ(engine.activeSceneName(), kMenuScene) << "the table loaded before its pictures came";
    // The flag changes without any message to the menu, so the waiting match has to ask again by
    // itself in a later frame.
    onTheWay = false; // come, or given up: the match goes on either way
    Tick();
    Tick();
    EXPECT_EQ(engine.activeSceneName(), kMatchScene);
}

// --- language panel -------------------------------------------------------------------------------

TEST_F(MenuControlTest, TheFlagOfTheStoredLanguageIsHighlightedAmongNine) {
    menuControl& m = StartMenu();
    m.ShowLanguagePanel();
    ASSERT_TRUE(Shown(m.panelLanguages));
    // "XX" matches no flag, so in that round all nine must be dimmed and none stays highlighted
    // from the round before.
    for (const char* stored : {"EN", "ZH", "NL", "PL", "XX"}) {
        SCOPED_TRACE(stored);
        prefs.SetString("LANGUAGE", stored);
        m.RefreshLanguageFlags();
        for (const char* code : kFlags) {
            // The expected alpha is 1.0 for the stored code and 0.3 for the other eight. Red and
            // blue are compared as well, to show that the redraw does not replace the whole
            // colour.
            EXPECT_FLOAT_EQ(FlagAlpha(code), std::string(code) == stored ? 1.0f : 0.3f) << code;
            const Color c = m.panelLanguages->FindByPath(std::string("Panel/") + code)->GetComponent<Image>()->color;
            EXPECT_EQ(c.r, kFlagColour.r);
            EXPECT_EQ(c.b, kFlagColour.b) << "a flag keeps its colour";
        }
    }
}

TEST_F(MenuControlTest, ClosingTheLanguagePanelReloadsTheMenuOnlyAfterAChange) {
    menuControl& m = StartMenu();
    m.ShowLanguagePanel();
    EXPECT_FLOAT_EQ(FlagAlpha("EN"), 1.0f);
    // ShowLanguagePanel toggles, so this second call closes the panel; the language is compared on
    // closing. With no change, the same menu object must still be there after a frame.
    m.ShowLanguagePanel();
    EXPECT_FALSE(Shown(m.panelLanguages));
    Tick();
    EXPECT_EQ(menuBuilds, 1) << "nothing changed, no reload";
    ASSERT_EQ(&Menu(), &m);

    m.ShowLanguagePanel();
    // The flag's button: store the code, then redraw the flags.
    engine.FindWithTag("audioSourceSfx")->GetComponent<options>()->ChangeLanguage("ZH");
    m.RefreshLanguageFlags();
    EXPECT_FLOAT_EQ(FlagAlpha("ZH"), 1.0f);
    EXPECT_FLOAT_EQ(FlagAlpha("EN"), 0.3f);
    // Closing after a change asks for a reload, which the next frame carries out. From then on the
    // old reference is dead, so the checks below go through Menu().
    m.ShowLanguagePanel();
    Tick();
    EXPECT_EQ(menuBuilds, 2);
    EXPECT_EQ(engine.activeSceneName(), kMenuScene);
    EXPECT_EQ(LanguageSelector::Instance().language, LanguageSelector::Language::Chinese);
    EXPECT_EQ(Menu().C_StartGame->text, "开始！") << "the menu is drawn again in the new language";
    EXPECT_FALSE(Shown(Menu().panelLanguages));
}

// --- gifts, shop, back key ---------------------------------------------------------------------------

TEST_F(MenuControlTest, TheGiftAlertShowsWhileTheChestOrTheRouletteIsReady) {
    // The alert has two independent sources: a chest whose time has come, or five finished matches
    // for the roulette. Four are not enough. An unreadable time means no chest is ready but does
    // not block the roulette. The chest times stand an hour either side of the start, so the
    // frames run by earlier cases do not change a result.
    const struct {
        const char* name;
        const char* nextChest; // nullptr: never written
        int gamesDone;
        bool shown;
    } cases[] = {
        {"chest ready", "2026-12-23 09:00:00", 0, true},
        {"chest due this second", "2026-12-23 10:00:00", 0, true},
        {"chest locked", "2026-12-23 11:00:00", 4, false},
        {"chest locked, five matches", "2026-12-23 11:00:00", 5, true},
        {"unreadable chest time", "soon", 0, false},
        {"unreadable chest time, five matches", "soon", 5, true},
        {"no chest time yet", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore& store = FreshStore();
        if (c.nextChest) store.SetString("NEXT_CHEST", c.nextChest);
        store.SetInt("GAMES_DONE", c.gamesDone);
        StartMenu();
        EXPECT_EQ(AlertShown(), c.shown) << "checked at once";
    }

    MemoryPreferenceStore& store = FreshStore();
    store.SetString("NEXT_CHEST", "2026-12-23 11:00:00");
    StartMenu();
    ASSERT_FALSE(AlertShown());
    // The fifth match makes the roulette ready while the chest stays locked for an hour, so the
    // badge can only come from the store change.
    store.SetInt("GAMES_DONE", 5);
    Tick();
    EXPECT_TRUE(AlertShown()) << "a change of the store shows at the next frame";

    // A chest falling due between two looks shows its badge at its instant.
    const std::int64_t due = engine.time().UtcNow() + 2;
    FreshStore().SetString("NEXT_CHEST", date_time_text::Format(due));
    StartMenu();
    ASSERT_FALSE(AlertShown());
    RunUntil([&] { return AlertShown(); }, 2.6);
    EXPECT_GE(engine.time().utc, static_cast<double>(due)) << "not before it is due";
    EXPECT_LT(engine.time().utc, static_cast<double>(due) + 0.1) << "at the chest's instant, not at the next look";
}

// --- changes from elsewhere, and the menu at rest ----------------------------------------------

// Two tabs of the page on one browser storage: the other tab earns, buys a
// colour and picks it and a board; this one is told as the browser's storage
// event does (the store reads the record again).
TEST_F(MenuControlTest, WhatAnotherTabStoresReachesTheMenuAtTheNextFrame) {
    MemoryKeyValueBacking storage;
    KeyValuePreferenceStore mine(storage);
    SetPrefs(engine, &mine);
    menuControl& m = StartMenu();
    Label& shop = *engine.Find("coinLabel")->GetComponent<Label>();
    ASSERT_EQ(m.userCoins->text, "x0");
    ASSERT_FALSE(Shown(m.P1ColorLocked));

    // A second store on the same backing plays the other tab. It adds 75 coins rather than setting
    // a balance, and gives ownership of colour 6 but not of colour 7 or board 1, so one change
    // shows both an open selection and locked ones.
    KeyValuePreferenceStore other(storage);
    other.Apply({PreferenceWrite::AddInt("COINS", 75), PreferenceWrite::SetInt("BOARD_COLOR_6", 1),
                 PreferenceWrite::SetInt("P1C", 6), PreferenceWrite::SetInt("P2C", 7),
                 PreferenceWrite::SetInt("BOARD", 1), PreferenceWrite::SetInt("MUSIC", 0)});
    Tick();
    EXPECT_EQ(m.userCoins->text, "x0") << "nothing is read before the page is told";

    const int clicks = Played("click");
    // Reads the shared record again, which is what lets this tab's store notice the writes. The
    // menu itself is redrawn in the frame that follows.
    ASSERT_TRUE(mine.ReadAgain());
    Tick();
    EXPECT_EQ(m.userCoins->text, "x75");
    EXPECT_EQ(shop.text, "x75") << "the shop's balance";
    EXPECT_EQ(m.P1ColorIdx, 6);
    EXPECT_EQ(m.P1Color->color, options::BoardColors(6));
    EXPECT_FALSE(Shown(m.P1ColorLocked)) << "bought in the other tab";
    EXPECT_TRUE(Shown(m.P2ColorLocked)) << "picked there, owned by neither";
    EXPECT_EQ(m.boardIdx, 1);
    EXPECT_EQ(m.BoardChar1->sprite, &kPreviews[4]);
    EXPECT_TRUE(Shown(m.BoardLocked));
    // Player 1's colour is owned, but player 2's colour and the board are not, and either one is
    // enough to disable the button.
    EXPECT_FALSE(m.startGameButton->interactable);
    EXPECT_TRUE(m.buttonMusic->FindChild("isOff")->activeSelf());
    EXPECT_EQ(Played("click"), clicks) << "a change from elsewhere makes no sound";
}

// A menu at rest has nothing timed to wake for but a locked chest falling
// due: a loop sleeping until input or the scheduler's next due call runs no
// frame meanwhile.
TEST_F(MenuControlTest, AMenuAtRestWaitsForNothingButALockedChest) {
    // Infinity is what the scheduler answers when it has no timed call left, which here means a
    // menu fully at rest.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The chest's time is written in whole seconds: a wait may be up to one shorter.
    constexpr double kWholeSecond = 1.0;
    const auto chestIn = [&](std::int64_t seconds) { return date_time_text::Format(engine.time().UtcNow() + seconds); };
    const struct {
        const char* name;
        std::int64_t chestIn; // seconds from now; 0: no chest time written
        double wakesIn;       // seconds after a second at rest
    } cases[] = {
        {"no chest time yet", 0, kNever},
        {"chest ready", -3600, kNever},
        {"chest locked for an hour", 3600, 3599.0},
    };
    const Scheduler& scheduler = EngineInternal::scheduler(engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore& store = FreshStore();
        if (c.chestIn != 0) store.SetString("NEXT_CHEST", chestIn(c.chestIn));
        StartMenu();
        // One second lets the start-up work finish, so what is left in the scheduler is what a
        // resting menu waits for.
        Wait(1.0);
        const double due = scheduler.SecondsUntilNextDue();
        // For the hour-long chest the check is 3598.5 with a tolerance of 0.51: 3599 seconds
        // remain after the rest, less up to one second lost in writing the time. Infinity needs
        // its own branch, since a difference between infinities is no number.
        if (std::isinf(c.wakesIn)) EXPECT_TRUE(std::isinf(due)) << "wakes in " << due << " s";
        else EXPECT_NEAR(due, c.wakesIn - kWholeSecond / 2, kWholeSecond / 2 + 0.01);
    }

    // The chest opened and locked again (the gifts panel writes its new
    // time): the wait follows the new time.
    MemoryPreferenceStore& store = FreshStore();
    store.SetString("NEXT_CHEST", chestIn(-3600));
    StartMenu();
    ASSERT_TRUE(AlertShown());
    // The old time had passed and nothing was scheduled, so the store change alone must hide the
    // badge and set a new wait. The wait checked below is 29.5 with a tolerance of 0.52, a little
    // wider to allow for the frame run by Tick.
    store.SetString("NEXT_CHEST", chestIn(30));
    Tick();
    EXPECT_FALSE(AlertShown());
    EXPECT_NEAR(scheduler.SecondsUntilNextDue(), 30.0 - kWholeSecond / 2, kWholeSecond / 2 + 0.02);
    RunUntil([&] { return AlertShown(); }, 31.0);
    EXPECT_TRUE(AlertShown());
    EXPECT_TRUE(std::isinf(scheduler.SecondsUntilNextDue())) << "nothing left to wait for";

    // A phone asleep: its wall clock moves on while the page's own time
    // stands still. The first frame past the chest's instant shows the badge.
    double wall = engine.time().utc;
    engine.SetWallClock([&wall] { return wall; });
    FreshStore().SetString("NEXT_CHEST", chestIn(3600));
    StartMenu();
    ASSERT_FALSE(AlertShown());
    // Two hours pass on the wall clock, beyond the chest's one hour, while hardly any engine time
    // does. A wait measured only in engine time would still have most of an hour to run, so the
    // frame must compare the chest with the wall clock.
    wall += 2 * 3600;
    Tick();
    EXPECT_TRUE(AlertShown());
    // The callback refers to a local variable, so it has to be removed before the test body ends.
    engine.SetWallClock({});
}

TEST_F(MenuControlTest, GiftsAndShopToggleOnlyTheGiftsClick) {
    menuControl& m = StartMenu();
    // Counted from here so that only clicks made by the calls below matter. Opening both panels
    // must add exactly one, the gifts panel's.
    const int clicks = Played("click");
    m.ShowPanelGifts();
    EXPECT_TRUE(Shown(m.panelGifts));
    m.ShowOrHideShop();
    EXPECT_TRUE(Shown(m.panelShop));
    EXPECT_EQ(Played("click"), clicks + 1);
    m.ShowPanelGifts();
    m.ShowOrHideShop();
    EXPECT_FALSE(Shown(m.panelGifts));
    EXPECT_FALSE(Shown(m.panelShop));
}

TEST_F(MenuControlTest, TheBackKeyClosesTheLanguagePanelElseTogglesTheExitPanel) {
    menuControl& m = StartMenu();
    m.ShowLanguagePanel();
    // The language has not changed, so closing the panel this way reloads nothing and the menu
    // reference stays good for the rest of the test.
    Back();
    EXPECT_FALSE(Shown(m.panelLanguages));
    EXPECT_FALSE(Shown(m.panelConfirmExit)) << "one key press, one panel";
    Back();
    EXPECT_TRUE(Shown(m.panelConfirmExit));
    Back();
    EXPECT_FALSE(Shown(m.panelConfirmExit));
    // The fourth press opens the exit panel again, so that cancelExitGame has something to close.
    // Cancelling must not ask the application to quit; only ExitGame does.
    Back();
    m.cancelExitGame();
    EXPECT_FALSE(Shown(m.panelConfirmExit));
    EXPECT_FALSE(engine.device().quitRequested());
    m.ExitGame();
    EXPECT_TRUE(engine.device().quitRequested());
}

TEST_F(MenuControlTest, AMenuWithoutItsPanelsSkipsWhatIsMissing) {
    // An install date 48 hours back makes the rating prompt due, so its delayed call also runs
    // here without a panel to show.
    prefs.SetString("INSTALLDATE", date_time_text::Format(kNow - 48 * kHour));
    Start(kBareScene);
    menuControl& m = *engine.Find("menu")->GetComponent<menuControl>();
    m.ShowPanelConfig();
    // Moves to board 1, which is not owned, so that BuyBoard below makes a real purchase.
    m.ChangeBoard(+1);
    prefs.SetInt("COINS", 1000);
    m.BuyBoard();
    m.BuyColor(4);
    m.ShowLanguagePanel();
    m.RefreshLanguageFlags();
    m.ShowPanelGifts();
    m.ShowOrHideShop();
    m.cancelExitGame();
    Back();
    Wait(3.0); // the rating prompt and both loops run
    m.RateConfirm(4);
    // 1000 - 100 for the board - 20 for colour 4 = 880. Missing panels, labels and sound objects
    // must not stop a purchase or a rating from being stored.
    EXPECT_EQ(prefs.GetInt("COINS"), 880) << "purchases need no scene";
    EXPECT_EQ(prefs.GetInt("RATESCORE"), 4);
}

} // namespace
} // namespace ff
