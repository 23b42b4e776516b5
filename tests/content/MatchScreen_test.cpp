// The match scene's screen content: every reference of the screen is filled,
// only the header shows at the start, and every control answers a finger
// where it is drawn (nothing covers it) with the operation it is for.
#include "GameFixture.hpp"

#include <string>
#include <vector>

#include "ads/ADManager.hpp"
#include "platform/input/Input.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/blink.hpp"
#include "progress/PrefKeys.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

// Drives room1 through simulated touches and checks both what the screen shows and the match state
// behind it. Tap, WaitFor and ReachGame return void because they use ASSERT macros, which leave
// only the function they stand in. A test therefore wraps each call in ASSERT_NO_FATAL_FAILURE;
// without that it would run on after a failed step and report misleading failures further down.
class MatchScreen : public testing::GameFixture {
protected:
    // A path that finds nothing counts as not shown, so WaitFor can poll for an object before it
    // exists. A false result does not tell a hidden object from a missing one.
    bool Active(const std::string& path) {
        Object* o = engine.FindPath(path);
        return o && o->activeInHierarchy();
    }

    /// A finger on the middle of `path`, as the driver taps: the hit test
    /// must land on the control (or inside it) and the control must answer.
    void Tap(const std::string& path) {
        Object* target = engine.FindPath(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path << " is not shown";
        const glm::vec2 centre = ui_layout::ScreenRect(*target, engine.screenSize).centre();
        Object* hit = ui::HitTest(engine, centre);
        // The topmost hit is often a picture or text inside the control, so the walk goes up the
        // parents until it meets the target. With no hit at all the loop does not run and the
        // message says "nothing".
        bool inside = false;
        for (Object* o = hit; o && !inside; o = o->parent()) inside = o == target;
        ASSERT_TRUE(inside) << path << " is covered by " << (hit ? hit->Path() : std::string("nothing"));
        // This asks only that something takes the tap at that point. Which operation ran is left
        // to the expectations that follow in the tests.
        ASSERT_NE(ui::TapTarget(engine, centre), nullptr) << path << " does not answer taps";
        // Down and up carry the same finger number, 7, and the same point, so they pair up as one
        // tap. Both are queued before the single Tick, and the caller sees the state right after
        // that frame.
        engine.input().Push({InputEvent::Type::TouchDown, 7, centre, Key::Back});
        engine.input().Push({InputEvent::Type::TouchUp, 7, centre, Key::Back});
        engine.Tick(kFrame);
    }

    /// Runs until `path` shows; fails after `limit` seconds.
    void WaitFor(const std::string& path, double limit = 12.0) {
        // RunUntil also returns when the limit runs out, so its end proves nothing; the check
        // after it turns a timeout into a failure.
        RunUntil([&] { return Active(path); }, limit);
        ASSERT_TRUE(Active(path)) << path << " never came up";
    }

    /// A one-player match up to the person's first turn: the person picks
    /// card 5 and starts, as the winner of the previous match.
    void ReachGame() {
        // The preferences are written before Start so that the scene finds them when it comes up.
        // With kWhoStarts at 1 the match goes from the confirmed card to the game panel without a
        // tap on the coin panel; the coin test stores 0 instead to get the toss.
        PlayerPrefs::SetInt(pref_keys::kPlayers, 1);
        PlayerPrefs::SetInt(pref_keys::kWhoStarts, 1);
        Start("room1");
        ASSERT_NO_FATAL_FAILURE(WaitFor("//panelElegirFicha/5"));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/5"));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/close"));
        ASSERT_NO_FATAL_FAILURE(WaitFor("//panelJuego/newQuestion"));
        ASSERT_EQ(Match().turnoDe, 1);
    }
};

TEST_F(MatchScreen, EveryReferenceOfTheScreenIsFilledByTheScene) {
    PlayerPrefs::SetInt(pref_keys::kPlayers, 1);
    Start("room1");
    FieldList fields;
    Ui().Describe(fields);
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(fields.Fields().empty());
    // Describe hands over the fields with a getter that gives their value as text, and an unfilled
    // reference reads "none". A reference added to the screen and described there is thus covered
    // without a change to this test.
    for (const auto& f : fields.Fields()) EXPECT_NE(f.get(), "none") << f.name << " is left empty";
}

TEST_F(MatchScreen, OnlyTheHeaderShowsWhenTheSceneStarts) {
    PlayerPrefs::SetInt(pref_keys::kPlayers, 1);
    Start("room1");
    ControlInterfaz& s = Ui();
    EXPECT_TRUE(s.panelPlayer->activeInHierarchy());
    EXPECT_TRUE(s.panelCPU->activeInHierarchy());
    // These are checked by activeSelf, not activeInHierarchy: each panel has to be switched off
    // itself, as a hidden parent would otherwise make an open panel look closed.
    const Ref<Object> panels[] = {s.panelCoin,        s.panelHistorial,   s.panelFichas,        s.panelJuego,
                                  s.panelPreguntas,   s.panelHair,        s.panelEyes,          s.panelAccessories,
                                  s.panelOther,       s.panelConfirm,     s.panelConfirmResolver, s.panelRespuesta,
                                  s.panelGameResult,  s.panelCPUResolved, s.panelOptions,       s.panelExitGame,
                                  s.panelElegirFicha, s.panelChangePlayer, s.panelRewarded};
    for (const Ref<Object>& panel : panels) EXPECT_FALSE(panel->activeSelf()) << panel->Path();
    // The confirm control of the choice grid waits for a first pick.
    EXPECT_FALSE(s.panelElegirFicha->FindChild("close")->activeSelf());
}

TEST_F(MatchScreen, BothGridsHaveTheirCellsInOrderWithTheirParts) {
    PlayerPrefs::SetInt(pref_keys::kPlayers, 1);
    Start("room1");
    for (const char* grid : {"panelFichas", "panelElegirFicha"})
        for (int n = 1; n <= kCardCount; ++n) {
            // Cells are named by their card number, from "1" to kCardCount, and the other tests
            // build their paths from the same numbers.
            const std::string cell = std::string("//") + grid + "/" + std::to_string(n);
            Object* o = engine.FindPath(cell);
            ASSERT_NE(o, nullptr) << cell;
            EXPECT_NE(o->GetComponent<Image>(), nullptr) << cell;
            EXPECT_NE(o->GetComponent<Button>(), nullptr) << cell;
            // The child is looked up before its component is asked for, so a cell without "pic"
            // ends in the ASSERT below with its path instead of a null dereference.
            const Image* pic = o->FindChild("pic") ? o->FindChild("pic")->GetComponent<Image>() : nullptr;
            ASSERT_NE(pic, nullptr) << cell;
            EXPECT_NE(pic->sprite, nullptr) << cell << " has no picture";
            EXPECT_NE(o->FindChild("name"), nullptr) << cell;
            // The playing grid carries more than the choice grid: the mark for a ruled-out card,
            // the "assistant" child and the blinking.
            if (std::string(grid) == "panelFichas") {
                EXPECT_NE(o->FindChild("cross"), nullptr) << cell;
                EXPECT_NE(o->FindChild("assistant"), nullptr) << cell;
                EXPECT_NE(o->GetComponent<blink>(), nullptr) << cell << " cannot blink";
            }
        }
    Object* lines = engine.FindPath("//panelHistorial/Historial/Viewport/Content");
    ASSERT_NE(lines, nullptr);
    // The log lines are found by name as well, "1" to "34", so renaming or removing one in the
    // scene shows up here.
    for (int k = 1; k <= 34; ++k) EXPECT_NE(lines->FindChild(std::to_string(k)), nullptr) << "log line " << k;
}

TEST_F(MatchScreen, TheChoiceGridPicksAndConfirmsThenTheCoinSidesTossWithTheirWords) {
    for (const std::string side : {"cara", "cruz"}) {
        SCOPED_TRACE(side);
        PlayerPrefs::SetInt(pref_keys::kPlayers, 1);
        // Zero stands for no earlier winner, which brings up the coin panel once the card is
        // confirmed. Both preferences are set again on each pass, before the scene is started
        // afresh for the other side.
        PlayerPrefs::SetInt(pref_keys::kWhoStarts, 0);
        Start("room1");
        ASSERT_NO_FATAL_FAILURE(WaitFor("//panelElegirFicha/3"));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/3"));
        // A second pick before confirming replaces the first: after taps on 3 and then 17 the
        // stored card is 17. The choice becomes final with the close control, which sets
        // personajePlayer.
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/17"));
        EXPECT_EQ(Match().player1CharId, 17) << "each cell passes its own number";
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/close"));
        ASSERT_TRUE(Match().personajePlayer);
        ASSERT_NO_FATAL_FAILURE(WaitFor("//panelCoin/ventana/ElegidoLadoCoin_" + side));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelCoin/ventana/ElegidoLadoCoin_" + side));
        // The end of the control's name and the word stored in the match are the same string, so
        // one loop variable serves for both.
        EXPECT_EQ(Match().caraElegida, side);
        EXPECT_FALSE(Active("//panelCoin"));
    }
}

TEST_F(MatchScreen, EachQuestionControlAsksItsOwnType) {
    ASSERT_NO_FATAL_FAILURE(ReachGame());
    const struct {
        const char* category;
        const char* panel;
        std::vector<std::string> types;
    } categories[] = {
        {"hair", "panelHair", {"hairBrown", "hairBlack", "hairYellow", "hairOrange", "hairLong", "hairShort", "hairBald"}},
        {"eyes", "panelEyes", {"eyesBrown", "eyesGreen", "eyesBlue"}},
        {"accessories", "panelAccessories", {"accGlasses", "accEarrings", "accHair", "accHat"}},
        {"other", "panelOther", {"otherSkinWhite", "otherSkinBlack", "otherBeard", "otherMoustache"}},
    };
    // Counts the question controls reached, to be compared with the rule table at the end.
    std::size_t asked = 0;
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/newQuestion"));
    for (const auto& c : categories) {
        SCOPED_TRACE(c.category);
        for (const std::string& type : c.types) {
            SCOPED_TRACE(type);
            ASSERT_TRUE(Active("//panelPreguntas"));
            ASSERT_NO_FATAL_FAILURE(Tap(std::string("//panelPreguntas/ventana/") + c.category));
            ASSERT_TRUE(Active(std::string("//") + c.panel));
            ASSERT_NO_FATAL_FAILURE(Tap(std::string("//") + c.panel + "/ventana/" + type));
            // Picking a question only parks its type here; it enters the log on confirmation,
            // which this test never gives.
            EXPECT_EQ(Ui().PreguntaPorConfirmar, type);
            ASSERT_TRUE(Active("//panelConfirm"));
            // Cancelling the confirmation leaves the list; its back control returns to the categories.
            ASSERT_NO_FATAL_FAILURE(Tap("//panelConfirm/ventana/cancel"));
            EXPECT_FALSE(Active("//panelConfirm"));
            ASSERT_NO_FATAL_FAILURE(Tap(std::string("//") + c.panel + "/ventana/back"));
            ++asked;
        }
    }
    // The rows above hold 7 + 3 + 4 + 4 = 18 types. A type added to kTypes without a control and a
    // row here makes the two counts differ.
    EXPECT_EQ(asked, question_types::kTypes.size());
    ASSERT_NO_FATAL_FAILURE(Tap("//panelPreguntas/ventana/close"));
    EXPECT_FALSE(Active("//panelPreguntas"));
    EXPECT_TRUE(Match().logPreguntas.empty()) << "nothing was confirmed";
}

TEST_F(MatchScreen, AQuestionGoesFromConfirmationToTheAnswerToTheGridAndBackToTheGame) {
    ASSERT_NO_FATAL_FAILURE(ReachGame());
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/newQuestion"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelPreguntas/ventana/other"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelOther/ventana/otherBeard"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelConfirm/ventana/confirm"));
    // One confirmed question leaves two entries, while the log is empty before the first one, so
    // its size is not the number of questions asked.
    EXPECT_EQ(Match().logPreguntas.size(), 2u);
    ASSERT_TRUE(Active("//panelRespuesta"));
    // Anywhere on the answer panel dismisses it, once it has been up half a
    // second; the grid opens to rule cards out.
    for (int frame = 0; frame < 30; ++frame) engine.Tick(kFrame);
    ASSERT_NO_FATAL_FAILURE(Tap("//panelRespuesta/Panel"));
    ASSERT_TRUE(Active("//panelFichas"));
    // The same grid serves three purposes, told apart by flags: descartando while ruling cards out
    // after an answer, resolviendo while naming the solution, and plain looking from zoomCards.
    EXPECT_TRUE(Ui().descartando);
    // Every cell crosses itself out, and only itself.
    for (int n = 1; n <= kCardCount; ++n) {
        const std::string cell = "//panelFichas/" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(Tap(cell));
        // All cells are compared after each tap, not just the tapped one. After the tap on cell 3,
        // crosses 1 to 3 must be on and the rest off, which also shows that earlier crosses stay.
        // The cross is drawn by enabling its Image, so that is what is read rather than whether
        // the object is active.
        for (int k = 1; k <= kCardCount; ++k)
            EXPECT_EQ(engine.FindPath("//panelFichas/" + std::to_string(k) + "/cross")->GetComponent<Image>()->enabled(), k <= n)
                << "after tapping " << cell << ", cell " << k;
    }
    ASSERT_NO_FATAL_FAILURE(Tap("//panelFichas/close"));
    EXPECT_FALSE(Active("//panelFichas"));
    EXPECT_EQ(Match().turnoDe, 2) << "closing the grid after an answer passes the turn";
}

TEST_F(MatchScreen, TheGameControlsOpenTheirPanelsAndTheirCloseControlsReturn) {
    ASSERT_NO_FATAL_FAILURE(ReachGame());
    // The log.
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/historial"));
    EXPECT_TRUE(Active("//panelHistorial"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelHistorial/close"));
    EXPECT_FALSE(Active("//panelHistorial"));
    // Looking at the cards, and back.
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/zoomCards"));
    EXPECT_TRUE(Active("//panelFichas"));
    // Opened for looking, the grid must not be in solving mode, or a tap on a card would offer it
    // as the solution.
    EXPECT_FALSE(Ui().resolviendo);
    ASSERT_NO_FATAL_FAILURE(Tap("//panelFichas/close"));
    EXPECT_TRUE(Active("//panelJuego"));
    // The clue offer: cancel closes it; the video control asks for the clue's video.
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/help"));
    EXPECT_TRUE(Active("//panelRewarded"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelRewarded/ventana/cancel"));
    EXPECT_FALSE(Active("//panelRewarded"));
    // Both controls of the offer lead to the same video request. Cancelling afterwards closes the
    // panel, so the next pass starts from the game panel again.
    for (const char* offer : {"video", "confirm"}) {
        SCOPED_TRACE(offer);
        ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/help"));
        ASSERT_NO_FATAL_FAILURE(Tap(std::string("//panelRewarded/ventana/") + offer));
        EXPECT_EQ(ADManager::CurrentAD(), ADName::TipVideo);
        EXPECT_EQ(PlayerPrefs::GetInt(pref_keys::HelpUsed(1)), 0) << "nothing is granted before the video is watched";
        ASSERT_NO_FATAL_FAILURE(Tap("//panelRewarded/ventana/cancel"));
    }
    // A watched video shows the clue, whose close control closes the panel.
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/help"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelRewarded/ventana/video"));
    // Stands in for the end of a watched video: the reward is paid from this callback, not from
    // the tap that asked for the video.
    ADManager::Instance().Video_CallBack();
    engine.Tick(kFrame);
    // The doubling of the coins on the result panel requests its video under the same TipVideo
    // name, so the ad's name cannot show which reward was paid; the clue's own counter for player
    // 1 does.
    EXPECT_EQ(PlayerPrefs::GetInt(pref_keys::HelpUsed(1)), 1) << "the clue's reward, not the doubling";
    EXPECT_TRUE(Active("//panelRewarded/ventana/pistaTitle"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelRewarded/ventana/closeRewarded"));
    EXPECT_FALSE(Active("//panelRewarded"));
}

TEST_F(MatchScreen, OptionsSwitchTheSettingsAndDrawThemThenLeadToTheExit) {
    ASSERT_NO_FATAL_FAILURE(ReachGame());
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/options"));
    ASSERT_TRUE(Active("//panelOptions"));
    const struct {
        const char* control;
        const char* key;
    } switches[] = {{"buttonMusic", pref_keys::kMusic}, {"buttonSfx", pref_keys::kSfx}};
    for (const auto& sw : switches) {
        SCOPED_TRACE(sw.control);
        const std::string path = std::string("//panelOptions/ventana/") + sw.control;
        // Two taps, so that the drawing is checked after switching both ways, whichever state the
        // setting started in.
        for (int flip = 0; flip < 2; ++flip) {
            const int before = PlayerPrefs::GetInt(sw.key);
            ASSERT_NO_FATAL_FAILURE(Tap(path));
            const int after = PlayerPrefs::GetInt(sw.key);
            EXPECT_NE(after, before);
            // A stored 0 means off: "isOff" has to be visible exactly then, and hidden for other
            // values.
            EXPECT_EQ(Active(path + "/isOff"), after == 0) << "drawn as it now stands";
        }
    }
    ASSERT_NO_FATAL_FAILURE(Tap("//panelOptions/ventana/resume"));
    EXPECT_TRUE(Active("//panelJuego"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/options"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelOptions/ventana/exit"));
    ASSERT_TRUE(Active("//panelExitGame"));
    // Cancelling the exit goes straight to the game panel, not back to the options, which is why
    // the options are opened again before the exit is confirmed.
    ASSERT_NO_FATAL_FAILURE(Tap("//panelExitGame/ventana/cancel"));
    EXPECT_TRUE(Active("//panelJuego"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/options"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelOptions/ventana/exit"));
    ASSERT_NO_FATAL_FAILURE(Tap("//panelExitGame/ventana/confirm"));
    Wait(0.1);
    EXPECT_EQ(engine.activeSceneName(), "menu");
}

TEST_F(MatchScreen, SolvingNamesACellAndTheResultLeadsOnOrPlaysAgain) {
    for (const char* leave : {"ReturnToMenu", "ReloadCurrentScene"}) {
        SCOPED_TRACE(leave);
        ASSERT_NO_FATAL_FAILURE(ReachGame());
        ASSERT_NO_FATAL_FAILURE(Tap("//panelJuego/resolver"));
        ASSERT_TRUE(Active("//panelFichas"));
        EXPECT_TRUE(Ui().resolviendo);
        // This pick is cancelled, so it does not matter whether card 9 happens to be the
        // computer's.
        ASSERT_NO_FATAL_FAILURE(Tap("//panelFichas/9"));
        ASSERT_TRUE(Active("//panelConfirmResolver"));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelConfirmResolver/ventana/cancel"));
        EXPECT_FALSE(Active("//panelConfirmResolver"));
        // The computer's card differs between matches, so it is read from the match state. Naming
        // it is what makes the outcome a certain win. The tap on it also shows that a cancelled
        // pick leaves the grid open for another.
        const int secret = Match().player2CharId;
        ASSERT_NO_FATAL_FAILURE(Tap("//panelFichas/" + std::to_string(secret)));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelConfirmResolver/ventana/confirm"));
        ASSERT_TRUE(Active("//panelGameResult"));
        EXPECT_TRUE(Active("//panelGameResult/winLogo"));
        // The doubling control asks for a video; a watched one doubles the coins.
        const int coins = PlayerPrefs::GetInt(pref_keys::kCoins);
        ASSERT_NO_FATAL_FAILURE(Tap("//panelGameResult/rewardPanel/panelDouble/double"));
        EXPECT_EQ(ADManager::CurrentAD(), ADName::TipVideo);
        // No frame runs between the callback and the next check, so the coins must be stored
        // within the call itself. With 50 stored and 20 on hold, for example, the balance must
        // read 70.
        ADManager::Instance().Video_CallBack();
        EXPECT_EQ(PlayerPrefs::GetInt(pref_keys::kCoins), coins + Ui().coinsOnHold);
        ASSERT_NO_FATAL_FAILURE(Tap(std::string("//panelGameResult/") + leave));
        Wait(0.1);
        EXPECT_EQ(engine.activeSceneName(), std::string(leave) == "ReturnToMenu" ? "menu" : "room1");
    }
}

TEST_F(MatchScreen, TheComputerSolvedPanelContinuesToTheLoss) {
    ASSERT_NO_FATAL_FAILURE(ReachGame());
    // Called directly, since playing up to this point would depend on what the computer asks and
    // guesses.
    Ui().ShowCPUResult();
    engine.Tick(kFrame);
    ASSERT_NO_FATAL_FAILURE(Tap("//panelCPUResolved/Panel/continue"));
    EXPECT_TRUE(Active("//panelGameResult"));
    EXPECT_TRUE(Active("//panelGameResult/loseLogo"));
}

TEST_F(MatchScreen, TheHandOverPanelPassesTheTurnOnATapAnywhere) {
    PlayerPrefs::SetInt(pref_keys::kPlayers, 2);
    PlayerPrefs::SetInt(pref_keys::kWhoStarts, 1);
    Start("room1");
    // The first person picks card 4 and the second card 11, both in the same choice grid, which
    // has to come up again for the second pick.
    for (const char* card : {"4", "11"}) {
        ASSERT_NO_FATAL_FAILURE(WaitFor(std::string("//panelElegirFicha/") + card));
        ASSERT_NO_FATAL_FAILURE(Tap(std::string("//panelElegirFicha/") + card));
        ASSERT_NO_FATAL_FAILURE(Tap("//panelElegirFicha/close"));
        // Between the two choices the device changes hands.
        if (std::string(card) == "4") {
            ASSERT_NO_FATAL_FAILURE(Tap("//panelChangePlayer"));
        }
    }
    // After the second choice the hand-over panel comes up once more and is left standing this
    // time, as the subject of the checks below.
    ASSERT_NO_FATAL_FAILURE(WaitFor("//panelChangePlayer"));
    // Compared with the value before the tap instead of a fixed number, so the test holds
    // whichever player the panel is shown for.
    const int before = Match().turnoDe;
    ASSERT_NO_FATAL_FAILURE(Tap("//panelChangePlayer/Panel"));
    EXPECT_FALSE(Active("//panelChangePlayer"));
    EXPECT_NE(Match().turnoDe, before);
    EXPECT_TRUE(Active("//panelJuego"));
}

} // namespace
} // namespace ff
