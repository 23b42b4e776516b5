// The match screen on the real room1 scene: its start, the back key, the
// panels, the turn switch and the hand-over.
#include "match_ui/ControlInterfaz.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/host/ScriptHost.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

using testing::GameSession;

// These tests follow the panels that ControlInterfaz shows and hides as taps, the back key and
// turn changes reach it. Most begin with StartMatch, which loads the scene, and ChooseAndPlay,
// which passes the character choice and leaves side 1 to move with the game panel up. Tests of the
// choice, the coin or the first turn switch stop short of ChooseAndPlay and go step by step.
class ScreenTest : public testing::ScreenFixture {};

TEST_F(ScreenTest, StartFillsTheScreenFromTheStoredSettings) {
    const struct {
        int players, board;
        const char* folder;
    } cases[] = {{1, 0, "default"}, {2, 2, "2"}, {1, 1, "1"}};
    // The three preferences are stored with the opposite of what the start must leave, so the
    // checks below prove that it writes them: the assistant back on, both clues unused again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, board " + std::to_string(c.board));
        prefs.SetInt("BOARD", c.board);
        prefs.SetInt("HELP1", 1);
        prefs.SetInt("HELP2", 1);
        prefs.SetInt("ASSISTANT", 0);
        StartMatch(c.players);
        ControlInterfaz& ui = Ui();
        // Board 0 maps to the folder named default; the other numbers are used as the folder name
        // themselves.
        EXPECT_EQ(ui.CFolder, c.folder);
        EXPECT_EQ(prefs.GetInt("ASSISTANT"), 1);
        EXPECT_EQ(prefs.GetInt("HELP1"), 0);
        EXPECT_EQ(prefs.GetInt("HELP2"), 0);
        // Both hiders are up in a two-player match only, whichever board is stored.
        EXPECT_EQ(ui.hider1->activeSelf(), c.players != 1);
        EXPECT_EQ(ui.hider2->activeSelf(), c.players != 1);
        EXPECT_EQ(Text("//panelPlayer/stats"), c.players == 1 ? Localizator::GetLoc("You") : "Player 1");
        // Against the computer its box names its level: normal, with none stored.
        EXPECT_EQ(Text("//panelCPU/stats"), c.players == 1 ? Localizator::GetLoc("Normal") : "Player 2");
        // The colours are those of indexes 3 and 9 before a card has been chosen, so they depend
        // on the side and not on the characters picked.
        EXPECT_EQ(ui.flechaPlayer->GetComponent<Image>()->color, options::BoardColors(3));
        EXPECT_EQ(ui.flechaCPU->GetComponent<Image>()->color, options::BoardColors(9));
        EXPECT_EQ(ui.P1avatarBack->color, options::BoardColors(3));
        EXPECT_EQ(ui.P2avatarBack->color, options::BoardColors(9));
    }
}

TEST_F(ScreenTest, TheLabelsTakeTheirTextsAtTheStart) {
    StartMatch(1);
    ControlInterfaz& ui = Ui();
    const struct {
        // A pointer to member lets one loop reach every label field; the reference it yields must
        // be set before its text is read, hence the ASSERT ahead of the comparison.
        Ref<Label> ControlInterfaz::*label;
        std::string text;
    } cases[] = {
        {&ControlInterfaz::TextoElegirLadoCoin, Diccionario::CoinSelection()},
        {&ControlInterfaz::C_ButtonResolve, Diccionario::ButtonResolve()},
        {&ControlInterfaz::C_TitleResolve, Diccionario::ButtonResolve()},
        {&ControlInterfaz::C_ButtonAsk, Diccionario::ButtonAsk()},
        {&ControlInterfaz::C_HairTitle, Diccionario::TitleNewQuestion()},
        {&ControlInterfaz::C_ConfirmQuestionTitle, Diccionario::TitleNewQuestion()},
        {&ControlInterfaz::C_ResolveAdvice, Localizator::GetLoc("loseWarning")},
        {&ControlInterfaz::C_AccHat, Diccionario::Hat()},
        {&ControlInterfaz::C_OtherSkinW, Diccionario::Skin()},
        {&ControlInterfaz::C_OtherSkinB, Diccionario::Skin()},
        {&ControlInterfaz::C_EyesBrown, Diccionario::Brown()},
        {&ControlInterfaz::C_VictoryButtonRepeat, Diccionario::VictoryButtonRepeat()},
        {&ControlInterfaz::C_HelpTitle, Diccionario::HelpTitle()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE((ui.*c.label)) << c.text;
        EXPECT_EQ((ui.*c.label)->text, c.text);
    }
    // The text is filled in only when a character is named, so at the start it still has the
    // scene's placeholder.
    EXPECT_EQ(ui.C_ResolveText->text, "?") << "kept as the scene has it";
}

TEST_F(ScreenTest, MusicSwitchedOffStaysOffInTheMatch) {
    for (const int music : {0, 1}) {
        // Both values are tried, so a screen that muted or played the music regardless of the
        // setting would fail one of them.
        prefs.SetInt("MUSIC", music);
        StartMatch(1);
        EXPECT_EQ(MusicMuted(), music == 0);
    }
}

TEST_F(ScreenTest, HideAllPanelsLeavesTheHeaderTheResultAndTheCluePanel) {
    StartMatch(1);
    ControlInterfaz& ui = Ui();
    const Ref<Object> ControlInterfaz::*hidden[] = {
        &ControlInterfaz::panelCoin,        &ControlInterfaz::panelHistorial,       &ControlInterfaz::panelFichas,
        &ControlInterfaz::panelJuego,       &ControlInterfaz::panelPreguntas,       &ControlInterfaz::panelHair,
        &ControlInterfaz::panelEyes,        &ControlInterfaz::panelAccessories,     &ControlInterfaz::panelOther,
        &ControlInterfaz::panelConfirm,     &ControlInterfaz::panelConfirmResolver, &ControlInterfaz::panelRespuesta,
        &ControlInterfaz::panelCPUResolved, &ControlInterfaz::panelOptions,         &ControlInterfaz::panelExitGame,
        &ControlInterfaz::panelElegirFicha, &ControlInterfaz::panelChangePlayer};
    const Ref<Object> ControlInterfaz::*kept[] = {&ControlInterfaz::panelPlayer, &ControlInterfaz::panelCPU,
                                                 &ControlInterfaz::flechaPlayer, &ControlInterfaz::flechaCPU,
                                                 &ControlInterfaz::panelGameResult, &ControlInterfaz::panelRewarded};
    // Every panel is switched on first. Without that, a panel that was already down would pass as
    // hidden, and one that the call never touches could not show that it is kept.
    for (auto p : hidden) (ui.*p)->SetActive(true);
    for (auto p : kept) (ui.*p)->SetActive(true);
    ui.HideAllPanels();
    // The name is printed with a failure because the loop variable is only a member pointer and
    // would not tell which panel it was.
    for (auto p : hidden) EXPECT_FALSE((ui.*p)->activeSelf()) << (ui.*p)->name();
    for (auto p : kept) EXPECT_TRUE((ui.*p)->activeSelf()) << (ui.*p)->name();
}

// --- the back key --------------------------------------------------------------------

TEST_F(ScreenTest, TheBackKeyWalksBackThroughThePanels) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    // Game -> options -> game.
    const int clicks = Played("click"); // the taps of the choice clicked too
    // From the bare game panel the back key opens the options instead of closing something, and it
    // clicks like a tap.
    Back();
    EXPECT_TRUE(Up("//panelOptions"));
    EXPECT_FALSE(Up("//panelJuego"));
    EXPECT_EQ(Played("click"), clicks + 1);
    Back();
    EXPECT_TRUE(Up("//panelJuego"));
    EXPECT_FALSE(Up("//panelOptions"));
    EXPECT_FALSE(CameraLocked());
    // A category's questions and the confirmation go back to the categories, the categories to the game.
    ASSERT_TRUE(Tap("//panelJuego/newQuestion"));
    // While a panel covers the table the camera is locked, so touches on the panel do not move the
    // view behind it.
    EXPECT_TRUE(CameraLocked());
    ASSERT_TRUE(Tap("//panelPreguntas/ventana/eyes"));
    ASSERT_TRUE(Tap("//panelEyes/ventana/eyesBlue"));
    EXPECT_TRUE(Up("//panelConfirm"));
    // The confirmation was reached through the eyes panel, but one press skips that panel and
    // lands on the categories.
    Back();
    EXPECT_TRUE(Up("//panelPreguntas"));
    EXPECT_FALSE(Up("//panelEyes"));
    EXPECT_FALSE(Up("//panelConfirm"));
    Back();
    EXPECT_TRUE(Up("//panelJuego"));
    EXPECT_FALSE(Up("//panelPreguntas"));
    // Reaching the confirmation logs no question; only confirming does, so backing out must leave
    // the log empty.
    EXPECT_TRUE(Match().logPreguntas.empty()) << "nothing was asked";
    // The grid closes with the back key, and the turn stays.
    ASSERT_TRUE(Tap("//panelJuego/zoomCards"));
    EXPECT_TRUE(Up("//panelFichas"));
    Back();
    EXPECT_FALSE(Up("//panelFichas"));
    EXPECT_TRUE(Up("//panelJuego"));
    // Closing the grid with the key counts as a look at the cards, like its close control when no
    // answer is pending, so side 1 is still to move.
    EXPECT_EQ(Match().turnoDe, 1);
}

TEST_F(ScreenTest, ClosingTheCategoriesReturnsToTheGame) {
    // Here the panel is closed by its own control and not by the back key, a separate path that
    // must also bring the game panel back.
    StartMatch(1);
    ChooseAndPlay(3, 10);
    ASSERT_TRUE(Tap("//panelJuego/newQuestion"));
    ASSERT_TRUE(Tap("//panelPreguntas/ventana/close"));
    EXPECT_FALSE(Up("//panelPreguntas"));
    EXPECT_TRUE(Up("//panelJuego")) << "with no panel up no control is left to tap";
    EXPECT_FALSE(CameraLocked());
    ASSERT_TRUE(Tap("//panelJuego/newQuestion")) << "the player can ask again";
    EXPECT_TRUE(Up("//panelPreguntas"));
}

TEST_F(ScreenTest, TheBackKeyIsIgnoredWhereItMustNotAct) {
    StartMatch(1);
    // Before the camera reaches the player's spot.
    RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
    Back();
    EXPECT_TRUE(Up("//panelElegirFicha"));
    // An ignored key is silent as well: a click here would mean that the key was handled.
    EXPECT_EQ(Played("click"), 0);
    ChooseAndPlay(3, 10);

    ControlInterfaz& ui = Ui();
    const struct {
        const char* what;
        Ref<Object> ControlInterfaz::*panel;
    } cases[] = {{"answer", &ControlInterfaz::panelRespuesta},
                 {"result", &ControlInterfaz::panelGameResult},
                 {"computer solved", &ControlInterfaz::panelCPUResolved}};
    // The computer may ask or solve over the game panel, which stays up under it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The game panel has to be up, since that is the state in which the key would otherwise
        // open the options; without it the checks below would pass for the wrong reason.
        ASSERT_TRUE(Up("//panelJuego"));
        (ui.*c.panel)->SetActive(true);
        Back();
        EXPECT_TRUE((ui.*c.panel)->activeSelf());
        EXPECT_FALSE(Up("//panelOptions"));
        (ui.*c.panel)->SetActive(false);
    }
}

TEST_F(ScreenTest, TheBackKeyDoesNotSkipTheHandOver) {
    StartMatch(2);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    ASSERT_TRUE(Tap("//panelJuego/zoomCards"));
    // This flag makes closing the grid end the turn. With it, the close hides the panels and
    // starts the pause before the hand-over instead of returning to the game panel.
    Ui().descartando = true; // as after an answer
    ASSERT_TRUE(Tap("//panelFichas/close"));
    // In the pause before the hand-over and on the hand-over itself, the
    // player who has just played gets no panel back.
    Back();
    EXPECT_FALSE(Up("//panelJuego"));
    // The hand-over comes about 1.5 s after the grid closes, so this wait takes the test out of
    // the pause and onto the panel itself.
    Wait(1.5);
    ASSERT_TRUE(Up("//panelChangePlayer"));
    Back();
    EXPECT_TRUE(Up("//panelChangePlayer"));
    EXPECT_FALSE(Up("//panelJuego"));
    // Neither press may pass the turn; that happens only when the hand-over is tapped.
    EXPECT_EQ(m.turnoDe, 1);
}

TEST_F(ScreenTest, TheBackKeyWaitsForTheFirstHandOverAfterTheCoin) {
    // The 0 stores no starter, which sends the match through the coin toss. The steps are then
    // done by hand, because the moment between the toss and the first hand-over is what the test
    // needs.
    StartMatch(2, 0);
    RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
    for (const char* cell : {"3", "close"}) ASSERT_TRUE(Tap(std::string("//panelElegirFicha/") + cell));
    ASSERT_TRUE(Tap("//panelChangePlayer")); // player 2 takes the device
    for (const char* cell : {"10", "close"}) ASSERT_TRUE(Tap(std::string("//panelElegirFicha/") + cell));
    ASSERT_TRUE(Tap("//ElegidoLadoCoin_cara"));
    ControlPartida& m = Match();
    // RunUntil returns the seconds it ran, so a result below the limit means that the condition
    // came true and the run did not just time out.
    ASSERT_LT(RunUntil([&] { return m.partidaIniciada; }, 40.0), 40.0);
    // The camera is at the starter's spot before the hand-over comes up.
    ASSERT_TRUE(m.IsInvoking("ShowPlayerTurn"));
    Back();
    EXPECT_FALSE(Up("//panelJuego"));
    EXPECT_FALSE(Up("//panelOptions"));
    RunUntil([&] { return Up("//panelChangePlayer"); }, 3.0);
    ASSERT_TRUE(Tap("//panelChangePlayer"));
    // The game panel must come from the tap. Had the key opened it earlier, the starter's view
    // would have been shown before the device changed hands.
    EXPECT_TRUE(Up("//panelJuego")) << "the hand-over's tap opens the game panel";
}

// --- the turn ------------------------------------------------------------------------

TEST_F(ScreenTest, TheTurnSwitchSetsTheControlsTheClueAndTheHeader) {
    const char* controls[] = {"newQuestion", "resolver", "zoomCards", "help"};
    for (const int players : {1, 2}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        StartMatch(players);
        ChooseAndPlay(3, 10);
        ControlPartida& m = Match();
        // ChooseAndPlay leaves side 1 to move, so the first switch goes to 2. Going on to 1 and 2
        // again checks that controls switched off for the computer come back for the person and go
        // off once more.
        for (const int to : {2, 1, 2}) {
            m.CambiarTurnoJugador();
            ASSERT_EQ(m.turnoDe, to);
            // Side 2 is a person only in a two-player match; side 1 is one in both.
            const bool person = players == 2 || to == 1;
            for (const char* c : controls) EXPECT_EQ(Interactable("//panelJuego/" + std::string(c)), person) << c;
            EXPECT_EQ(Up("//panelJuego/help"), person) << "the computer never gets the clue";
            EXPECT_EQ(Up("//flechaPlayer"), to == 1);
            EXPECT_EQ(Up("//flechaCPU"), to == 2);
        }
    }
}

TEST_F(ScreenTest, TheClueControlHidesForAFewCardsOrAUsedClue) {
    StartMatch(2);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    // The clue shows with at least two cards standing and HELPn at 0. One standing card hides it
    // even when unused, and a used clue hides it even with all 24 standing.
    const struct {
        int side, standing, used;
        bool shown;
    } cases[] = {{1, 24, 0, true}, {1, 1, 0, false}, {1, 2, 0, true}, {1, 24, 1, false},
                 {2, 24, 0, true}, {2, 1, 0, false}, {2, 24, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + ", " + std::to_string(c.standing) + " standing, used " +
                     std::to_string(c.used));
        (c.side == 1 ? m.restantesPlayer1 : m.restantesPlayer2) = c.standing;
        // Each side has its own key, HELP1 or HELP2, so one player's used clue does not count for
        // the other.
        prefs.SetInt("HELP" + std::to_string(c.side), c.used);
        // The switch goes to the other side, so the turn is first put on the opponent: for side 1
        // it starts at 2 and ends at 1. The clue control is worked out during the switch, so the
        // counts and the preference must be set before it.
        m.turnoDe = c.side == 1 ? 2 : 1;
        m.CambiarTurnoJugador();
        EXPECT_EQ(Up("//panelJuego/help"), c.shown);
        (c.side == 1 ? m.restantesPlayer1 : m.restantesPlayer2) = 24;
        // Put back, so that the next case starts from full boards and unused clues and differs
        // only in what its row says.
        prefs.SetInt("HELP" + std::to_string(c.side), 0);
    }
}

TEST_F(ScreenTest, YourTurnShowsFromTheSecondSwitchForPeopleOnly) {
    for (const int players : {1, 2}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        // The choice is skipped on purpose: the turn is still 0, so the first switch is the one
        // from nobody to player 1.
        StartMatch(players, 0);
        ControlPartida& m = Match();
        // The message already on screen is kept, since the proof that a switch says nothing is
        // that this text stays.
        const std::string before = Message();
        m.CambiarTurnoJugador(); // 0 -> 1: the first switch
        EXPECT_EQ(Message(), before);
        m.CambiarTurnoJugador(); // -> 2
        // Against the computer the switch to 2 leaves the old text, as nobody has to be told; with
        // two people it calls player 2.
        EXPECT_EQ(Message(), players == 1 ? before : Diccionario::YourTurn(2));
        // Builds the expected text by hand from the localized pattern: the three characters of {0}
        // are replaced by 2 and everything else, spaces included, stays as it is.
        EXPECT_EQ(Diccionario::YourTurn(2), Localizator::GetLoc("Your turn player  {0} !").replace(
                                                 Localizator::GetLoc("Your turn player  {0} !").find("{0}"), 3, "2"));
        m.CambiarTurnoJugador(); // -> 1
        EXPECT_EQ(Message(), Diccionario::YourTurn(1));
        // The count goes up on the silent switches too, which is how the screen can tell the first
        // one from the later ones.
        EXPECT_EQ(Ui().turnosPasados, 3);
    }
}

TEST_F(ScreenTest, ATwoPlayerTurnEndsWithTheHandOverToTheOtherPlayer) {
    StartMatch(2);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    Ask("other", "otherBeard");
    ASSERT_TRUE(Tap("//panelRespuesta"));
    ASSERT_TRUE(Up("//panelFichas"));
    ASSERT_TRUE(Tap("//panelFichas/close"));
    EXPECT_FALSE(Up("//panelJuego")) << "every panel hides";
    // The two waits bracket the 1.5 s delay: after 1.4 s the panel must still be down, after 1.55
    // s it must be up.
    Wait(1.4);
    EXPECT_FALSE(Up("//panelChangePlayer"));
    Wait(0.15);
    ASSERT_TRUE(Up("//panelChangePlayer"));
    // The hand-over names the player who comes next, 2, although turnoDe is still 1 at this point.
    EXPECT_EQ(Text("//panelChangePlayer/Panel/titulo"), GameSession::FillNumber(Diccionario::NextPlayerTurn(), 2));
    EXPECT_EQ(m.turnoDe, 1) << "the turn passes with the tap";

    ASSERT_TRUE(Tap("//panelChangePlayer"));
    EXPECT_EQ(m.turnoDe, 2);
    EXPECT_FALSE(Up("//panelChangePlayer"));
    EXPECT_TRUE(Up("//panelJuego"));
    EXPECT_FALSE(CameraLocked());
    Object* cam = MainCamera(engine)->gameObject();
    // The tap is a touch on the table too: the camera, unlocked by it, may
    // take one pan step for it after being put at the spot.
    const float step = cam->GetComponent<TouchCamera>()->CamSpeed;
    const glm::vec3 spot = engine.FindWithTag("spot2")->position();
    // The position may be off by one pan step on each axis; the extra one per cent leaves room for
    // float rounding.
    for (int axis = 0; axis < 3; ++axis) { EXPECT_NEAR(cam->position()[axis], spot[axis], step * 1.01f) << axis; }
    // The direction is taken from where the camera really is and not from the spot, so the
    // permitted pan step does not count as an aiming error.
    const glm::vec3 to = glm::normalize(engine.Find("lookAt2")->position() - cam->position());
    // For unit vectors the dot product is the cosine of the angle between them; above 0.9999 they
    // differ by less than about 0.82 degrees.
    EXPECT_GT(glm::dot(cam->forward(), to), 0.9999f);
    EXPECT_EQ(Message(), Diccionario::YourTurn(2));
}

TEST_F(ScreenTest, TheCoinSideIsChosenOnceAndThrowsTheCoin) {
    StartMatch(1, 0);
    RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
    ASSERT_TRUE(Tap("//panelElegirFicha/4"));
    ASSERT_TRUE(Tap("//panelElegirFicha/close"));
    ASSERT_TRUE(Up("//panelCoin"));
    EXPECT_FALSE(Up("//panelElegirFicha"));
    EXPECT_TRUE(CameraLocked());
    ASSERT_TRUE(Tap("//ElegidoLadoCoin_cruz"));
    EXPECT_EQ(Match().caraElegida, "cruz");
    EXPECT_FALSE(Up("//panelCoin"));
    // The panel is gone by now, so a second choice cannot be tapped and the method is called
    // directly. The first side must stand and the coin must not be thrown again.
    Ui().ElegidoLadoCoin("cara");
    EXPECT_EQ(Match().caraElegida, "cruz");
    EXPECT_EQ(Played("coin"), 1);
    // The limit is generous because it covers the throw and everything after it until the match
    // starts.
    ASSERT_LT(RunUntil([&] { return Match().partidaIniciada; }, 40.0), 40.0);
    EXPECT_TRUE(Up("//panelJuego"));
}

TEST_F(ScreenTest, AdPlacementsFollowTheToggles) {
    ScriptHost host;
    SetHostActivity(engine, &host);
    // Clears the activity when the test ends, also when an ASSERT returns early. It is declared
    // after host, so it is destroyed first, and the engine does not keep a pointer to a host that
    // is gone. Keep this order.
    const struct Unset {
        Engine& e;
        ~Unset() { SetHostActivity(e, nullptr); }
    } unset{engine};
    StartMatch(1);
    ChooseAndPlay(3, 10);
    // The rows run in sequence on one match: each opening is followed by the closing of the same
    // panel, and both must make the same request. The options come last because they are left open
    // for the step after the loop.
    const struct {
        const char* tap;
        const char* host;
    } cases[] = {{"//panelJuego/newQuestion", "AskingAD"},   {"//panelPreguntas/ventana/close", "AskingAD"},
                 {"//panelJuego/zoomCards", "DetailAD"},     {"//panelFichas/close", "DetailAD"},
                 {"//panelJuego/historial", "RecordAD"},     {"//panelHistorial/close", "RecordAD"},
                 {"//panelJuego/options", "SettingAD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        // Closing the categories by their own toggle leaves no panel up.
        if (!Up("//panelJuego") && !Up("//panelPreguntas") && !Up("//panelFichas") && !Up("//panelHistorial")) Ui().ChangeVisibilityPanelJuego();
        // Only calls made by this tap may count, since the last entry could otherwise be left over
        // from the row before.
        const std::size_t before = host.calls().size();
        ASSERT_TRUE(Tap(c.tap));
        ASSERT_GT(host.calls().size(), before);
        EXPECT_EQ(host.calls().back().method, c.host);
    }
    // On the computer's turn the categories stay shut and request nothing.
    ASSERT_TRUE(Tap("//panelOptions/ventana/resume"));
    // The method is called directly, as the test changes only turnoDe and not the state of the
    // controls.
    Match().turnoDe = 2;
    const std::size_t before = host.calls().size();
    Ui().ChangeVisibilityPanelPreguntas();
    EXPECT_FALSE(Up("//panelPreguntas"));
    EXPECT_EQ(host.calls().size(), before);
}

} // namespace
} // namespace ff
