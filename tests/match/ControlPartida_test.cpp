/*
 * Runs the match controller inside the "room1" scene and compares what it leaves behind: stored
 * preferences, board objects, the turn, the question log, the camera and the message label.
 * Preferences carry data both ways: the set-up reads board, colours and starting side from them,
 * so tests store those before the scene starts, and results such as the next starter are read back
 * from them. Rule tests skip the choosing phase by pointing the two secret characters at cards and
 * setting the turn by hand. Timed tests advance the engine with Wait and look at the state between
 * steps.
 */
#include "match/ControlPartida.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "localization/Localizator.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/transicionMensaje.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

class ControlPartidaTest : public testing::GameFixture {
protected:
    /// Loads the match scene, letting `settings` change the controller's
    /// scene values first, as the scene's own.
    void StartMatch(std::function<void(ControlPartida&)> settings = {}) {
        // The hook must be in place before Start, which builds the scene. It holds its own copy of
        // `settings`, because it stays in the engine after this function has returned. The inner
        // test is needed since calling an empty std::function throws.
        engine.onSceneBuilt = [settings](Engine& e, const std::string&) {
            if (settings) settings(*e.FindWithTag("GameController")->GetComponent<ControlPartida>());
        };
        Start("room1");
    }
};

TEST_F(ControlPartidaTest, ForcedBoardIsStoredBeforeTheSetUp) {
    prefs.SetInt("BOARD", 0);
    // Stored 0 against forced 2 shows the order: were the preference written only after the boards
    // were picked, it would read 2 while the player's board was still P1Board0.
    StartMatch([](ControlPartida& m) { m.forceBoardIndex = 2; });
    EXPECT_EQ(prefs.GetInt("BOARD"), 2);
    EXPECT_EQ(Match().tableroJugador, engine.FindPath("//P1Board2"));
}

TEST_F(ControlPartidaTest, UnforcedBoardLeavesTheStoredOneAlone) {
    prefs.SetInt("BOARD", 1);
    StartMatch();
    EXPECT_EQ(prefs.GetInt("BOARD"), 1);
    // Only the chosen design's pair of boards stays visible.
    const struct {
        const char* path;
        bool active;
    } boards[] = {{"//P1Board0", false}, {"//P2Board0", false}, {"//P1Board1", true},
                  {"//P2Board1", true},  {"//P1Board2", false}, {"//P2Board2", false}};
    // FindPath has to reach boards that are switched off as well, because its result is
    // dereferenced for all six paths.
    for (const auto& b : boards) EXPECT_EQ(engine.FindPath(b.path)->activeInHierarchy(), b.active) << b.path;
    ControlPartida& m = Match();
    EXPECT_EQ(m.tableroJugador2, engine.FindPath("//P2Board1"));
    EXPECT_EQ(m.fichaJugador, engine.FindPath("//P1Board1/fichaPropia"));
    EXPECT_EQ(m.fichaJugador2, engine.FindPath("//P2Board1/fichaPropia"));
    EXPECT_EQ(m.posicionJugador, engine.FindWithTag("spot1"));
    EXPECT_EQ(m.posicionJugador2, engine.FindWithTag("spot2"));
    EXPECT_EQ(m.Pantalla(), &Ui());
}

TEST_F(ControlPartidaTest, SetUpTakesPlayerOnesCardsAndClearsTheirFlags) {
    prefs.SetInt("WHOSTARTS", 2);
    engine.onSceneBuilt = [](Engine& e, const std::string&) {
        // Flags left over in the scene must not survive into the match.
        auto* c = e.FindPath("//P1Board0/fichas/ficha5")->GetComponent<fichaAtributos>();
        c->descartadaPorCPU = c->descartadaPorPlayer = true;
    };
    Start("room1");
    ControlPartida& m = Match();
    for (int k = 0; k < 24; ++k) {
        // The arrays count from 0 and the card objects from 1, so index 4 holds ficha5. Both
        // arrays point at the same card objects of player 1's board, which is why each card
        // carries two separate discard flags.
        EXPECT_EQ(m.allCharsCPU[static_cast<std::size_t>(k)], &Card("P1Board0", k + 1)) << k;
        EXPECT_EQ(m.allCharsPlayer[static_cast<std::size_t>(k)], m.allCharsCPU[static_cast<std::size_t>(k)]);
    }
    EXPECT_FALSE(Card("P1Board0", 5).descartadaPorCPU);
    EXPECT_FALSE(Card("P1Board0", 5).descartadaPorPlayer);
    // The previous winner's side has the turn from the start.
    EXPECT_EQ(m.turnoDe, 2);
    EXPECT_EQ(m.tiposPreguntas.size(), 18u);
    EXPECT_EQ(m.tiposPreguntas.front(), "hairLong");
    // The tag lookup gives null for an inactive object, so a null result is how a hidden coin
    // shows here.
    EXPECT_FALSE(engine.FindWithTag("coin")) << "the coin hides until it is tossed";
}

TEST_F(ControlPartidaTest, BoardsTakeThePlayersColours) {
    // Two different colour numbers, so that swapping the players' boards would fail the test. They
    // are stored before the start because the set-up paints the frames.
    prefs.SetInt("P1C", 13);
    prefs.SetInt("P2C", 4);
    StartMatch();
    EXPECT_EQ(engine.FindPath("//P1Board0/frame")->GetComponent<Renderer>()->material.color, options::BoardColors(13));
    EXPECT_EQ(engine.FindPath("//P2Board0/frame")->GetComponent<Renderer>()->material.color, options::BoardColors(4));
}

TEST_F(ControlPartidaTest, TurnPassesToTheOtherSideAndTheScreenFollows) {
    StartMatch();
    ControlPartida& m = Match();
    // Turn 0 belongs to neither side. Passing the turn from it gives side 1, and from then on 1
    // and 2 alternate.
    const struct {
        int before, after;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}};
    for (const auto& c : cases) {
        m.turnoDe = c.before;
        // The count of switches keeps growing over the cases, so each pass is compared with the
        // count just before it and must add exactly one.
        const int switches = TurnSwitchesSeen();
        m.CambiarTurnoJugador();
        EXPECT_EQ(m.turnoDe, c.after) << "from " << c.before;
        EXPECT_EQ(TurnSwitchesSeen(), switches + 1);
    }
}

TEST_F(ControlPartidaTest, APersonHasTheTurnUnlessItIsTheComputers) {
    StartMatch();
    ControlPartida& m = Match();
    // With one player only turn 1 is a person's, so turn 0 is not. With two players every turn is,
    // even 0. A player count of 0 gives false even on turn 1.
    const struct {
        int players, turn;
        bool person;
    } cases[] = {{1, 1, true}, {1, 2, false}, {1, 0, false}, {2, 1, true}, {2, 2, true}, {2, 0, true}, {0, 1, false}};
    for (const auto& c : cases) {
        // Changing the count after the set-up works because the controller reads the preference
        // again on each call.
        prefs.SetInt("PLAYERS", c.players);
        m.turnoDe = c.turn;
        EXPECT_EQ(m.TurnoDeJugador(), c.person) << "players " << c.players << " turn " << c.turn;
    }
}

TEST_F(ControlPartidaTest, LogPrefixesTheAskerAndTranslatesTheAnswer) {
    StartMatch();
    ControlPartida& m = Match();
    prefs.SetInt("PLAYERS", 1);
    m.turnoDe = 1;
    m.GuardarLog("Has beard?", "False");
    // Each question takes two entries, the prefixed question and then its answer, so question k
    // (from 0) sits at 2k and its answer at 2k + 1. The answer arrives as text, and its letter
    // case does not matter: "False", "TRUE" and "true" are all understood.
    ASSERT_EQ(m.logPreguntas.size(), 2u);
    EXPECT_EQ(m.logPreguntas[0], Localizator::GetLoc("You: ") + "Has beard?");
    EXPECT_EQ(m.logPreguntas[1], Localizator::GetLoc("No"));
    // This is the side that asked last, not an index into the log: after side 2's question it is 2
    // although the log then has four entries.
    EXPECT_EQ(m.lastLogSaved, 1);

    m.turnoDe = 2;
    m.GuardarLog("Has moustache?", "TRUE");
    EXPECT_EQ(m.logPreguntas[2], Localizator::GetLoc("Opponent: ") + "Has moustache?");
    EXPECT_EQ(m.logPreguntas[3], Localizator::GetLoc("Yes"));
    EXPECT_EQ(m.lastLogSaved, 2);

    prefs.SetInt("PLAYERS", 2);
    m.GuardarLog("Is it bald?", "true");
    // The turn is still 2 from the step above, and with two players that number goes into the
    // prefix in place of "Opponent: ".
    EXPECT_EQ(m.logPreguntas[4], Localizator::GetLoc("Player ") + "2: Is it bald?");
    EXPECT_EQ(m.logPreguntas.size(), 6u);
}

TEST_F(ControlPartidaTest, QuestionIsAboutTheOpponentsSecretOrTheGivenCard) {
    StartMatch();
    ControlPartida& m = Match();
    m.personajePlayer = &Card("P1Board0", 4);  // bald
    m.personajePlayer2 = &Card("P2Board0", 1); // long black hair
    m.turnoDe = 1;
    EXPECT_TRUE(m.CheckPreguntaCorrecta("hairLong"));
    EXPECT_FALSE(m.CheckPreguntaCorrecta("hairBald"));
    m.turnoDe = 2;
    EXPECT_TRUE(m.CheckPreguntaCorrecta("hairBald"));
    m.turnoDe = 0; // any side but 1 asks about player 1's character
    EXPECT_TRUE(m.CheckPreguntaCorrecta("hairBald"));
    // The assistant asks about a card of its own choosing, whoever's turn it is.
    EXPECT_TRUE(m.CheckPreguntaCorrecta("hairLong", &Card("P1Board0", 1)));
    // Question keys are case-sensitive. The same card answers yes to "hairLong", while an unknown
    // key simply counts as no.
    EXPECT_FALSE(m.CheckPreguntaCorrecta("HairLong", &Card("P1Board0", 1)));
}

TEST_F(ControlPartidaTest, NamingIgnoresLetterCaseButNothingElse) {
    StartMatch();
    ControlPartida& m = Match();
    m.personajePlayer = &Card("P1Board0", 2);
    m.personajePlayer2 = &Card("P2Board0", 17);
    const std::string p1 = m.personajePlayer->nombre;
    const std::string p2 = m.personajePlayer2->nombre;
    m.turnoDe = 1;
    std::string upper = p2;
    // std::toupper is undefined for negative values other than EOF, and a plain char may be
    // negative for a non-ASCII byte, hence the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(m.ComprobarAciertoPlayer(upper));
    EXPECT_FALSE(m.ComprobarAciertoPlayer(p2 + " "));
    EXPECT_FALSE(m.ComprobarAciertoPlayer(p1)) << "player 1 names player 2's character";
    m.turnoDe = 2;
    EXPECT_TRUE(m.ComprobarAciertoPlayer(p1));
}

TEST_F(ControlPartidaTest, TheGuessDecidesWhoStartsTheNextMatch) {
    prefs.SetInt("PLAYERS", 2);
    StartMatch();
    ControlPartida& m = Match();
    m.personajePlayer = &Card("P1Board0", 8);
    m.personajePlayer2 = &Card("P2Board0", 9);
    m.turnoDe = 2;
    // The result is the winning side, which is also stored as the next starter. A right guess on
    // turn 2 gives 2 and a wrong one gives 1. The turn itself must stay at 2 in between, or the
    // second call would name the wrong side.
    EXPECT_EQ(m.ResolverPartida(m.ComprobarAciertoPlayer(m.personajePlayer->nombre)), 2);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
    EXPECT_EQ(m.ResolverPartida(m.ComprobarAciertoPlayer("Nobody")), 1);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 1);
    m.turnoDe = 1;
    EXPECT_EQ(m.ResolverPartida(false), 2);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
}

TEST_F(ControlPartidaTest, ReplayingStartsAFreshMatchWithThePreviousWinner) {
    prefs.SetInt("PLAYERS", 1);
    StartMatch();
    Match().GuardarLog("Has beard?", "true");
    // With the old turn at 1, the 2 found after the reload can only come from the stored starter.
    Match().turnoDe = 1;
    // The computer solved: it starts the next match, which begins afresh.
    prefs.SetInt("WHOSTARTS", 2);
    // Match() is looked up again after this line, since the reload starts with a fresh controller
    // and a reference taken earlier would belong to the previous scene.
    engine.LoadScene("room1");
    EXPECT_TRUE(Match().logPreguntas.empty());
    EXPECT_EQ(Match().turnoDe, 2);
    EXPECT_FALSE(Match().TurnoDeJugador());
}

TEST_F(ControlPartidaTest, CameraTravelsToTheTableThenTheChoiceStarts) {
    StartMatch();
    ControlPartida& m = Match();
    Object* cam = MainCamera(engine)->gameObject();
    const float z0 = -15.0f;
    ASSERT_FLOAT_EQ(cam->position().z, z0);
    EXPECT_FLOAT_EQ(m.GoToTable_Step, (m.GoToTable_Stop - z0) / m.GoToTable_Steps) << "the way to the stop in equal steps";
    Wait(0.45);
    EXPECT_FLOAT_EQ(cam->position().z, z0) << "the travel starts 0.5 s after the set-up";
    Wait(0.1);
    EXPECT_GT(cam->position().z, z0);
    // The travel is a repeated call scheduled by name. It has to cancel itself at the stop, which
    // the same query shows further down.
    EXPECT_TRUE(m.IsInvoking("GoToTable"));
    EXPECT_EQ(ChoiceStartedFor(), 0);
    Wait(2.0);
    EXPECT_FALSE(m.IsInvoking("GoToTable"));
    EXPECT_EQ(ChoiceStartedFor(), 1);
    // The test comes before the move: the last step passes the stop by less than a step.
    EXPECT_GE(cam->position().z, m.GoToTable_Stop);
    EXPECT_LT(cam->position().z, m.GoToTable_Stop + m.GoToTable_Step);
}

TEST_F(ControlPartidaTest, CameraAlreadyAtTheTableEndsTheTravelOnTheFirstCall) {
    engine.onSceneBuilt = [](Engine& e, const std::string&) {
        // This position already meets the stop condition, so the first call ends the travel
        // without moving the camera. The choice still waits for the 0.5 s delay.
        MainCamera(e)->gameObject()->localPosition.z = -5.0f;
    };
    Start("room1");
    const glm::vec3 before = MainCamera(engine)->gameObject()->position();
    Wait(0.45); // with the first frame, 0.467 s after the set-up
    EXPECT_EQ(ChoiceStartedFor(), 0);
    Wait(0.05);
    EXPECT_EQ(ChoiceStartedFor(), 1);
    EXPECT_EQ(MainCamera(engine)->gameObject()->position(), before);
}

TEST_F(ControlPartidaTest, MessageShowsOnTheFloatingLabelOrNowhere) {
    StartMatch();
    Object* holder = engine.FindWithTag("mensaje");
    ASSERT_NE(holder, nullptr);
    Match().MostrarMensaje("Game start!");
    EXPECT_EQ(holder->GetComponent<Label>()->text, "Game start!");
    auto* fade = holder->GetComponent<transicionMensaje>();
    EXPECT_TRUE(fade->enTransicion);
    EXPECT_FLOAT_EQ(fade->Duracion, 1.5f);
    Wait(1.6);
    EXPECT_FALSE(fade->msgUp) << "faded in over 1.5 s, now fading out";
    Wait(1.6);
    EXPECT_FALSE(fade->enTransicion);

    // The pointer taken earlier stays usable while the object is inactive, so the label can still
    // be read, and its old text shows that the second message was not written.
    holder->SetActive(false); // no message object: nothing happens
    Match().MostrarMensaje("ignored");
    EXPECT_EQ(holder->GetComponent<Label>()->text, "Game start!");
}

TEST_F(ControlPartidaTest, TheMatchScreenResetsThePerMatchFlags) {
    // Each flag starts at the opposite of its expected value, so the test cannot pass unless the
    // set-up writes all three.
    prefs.SetInt("ASSISTANT", 0);
    prefs.SetInt("HELP1", 1);
    prefs.SetInt("HELP2", 1);
    StartMatch();
    EXPECT_EQ(prefs.GetInt("ASSISTANT"), 1);
    EXPECT_EQ(prefs.GetInt("HELP1"), 0);
    EXPECT_EQ(prefs.GetInt("HELP2"), 0);
}

} // namespace
} // namespace ff
