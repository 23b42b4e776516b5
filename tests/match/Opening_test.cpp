// The opening of a match: the coin toss and its result, and the camera's
// travel to the starting player's spot up to "Game start!".
#include "match/ControlPartida.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "GameFixture.hpp"
#include "localization/Diccionario.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Label.hpp"

namespace ff {
namespace {

class OpeningTest : public testing::GameFixture {
protected:
    /// A fresh match scene after its first frame, with sound effects on.
    void StartMatch(int players, int whoStarts) {
        prefs.SetInt("PLAYERS", players);
        prefs.SetInt("WHOSTARTS", whoStarts);
        prefs.SetInt("SFX", 1);
        Start("room1");
    }
    /// Waits out the travel to the table, then sets what the character choice
    /// leaves behind: both secret characters.
    void ReachTheTableAndChoose(int p1 = 3, int p2 = 10) {
        Wait(2.6);
        ASSERT_EQ(ChoiceStartedFor(), 1);
        ControlPartida& m = Match();
        m.personajePlayer = &Card("P1Board0", p1);
        m.player1CharId = p1;
        m.personajePlayer2 = &Card("P2Board0", p2);
        m.player2CharId = p2;
    }
    /// The side a toss with `seed` lands on, from a dry run in its own match scene.
    std::string LandedSide(std::uint32_t seed) {
        Start("room1");
        engine.random().Seed(seed);
        Match().caraElegida = "cara";
        Match().LanzarMoneda();
        Wait(1.4);
        const std::string side = ControlPartida::LadoMoneda(Coin()->eulerAngles().z);
        prefs.SetInt("WHOSTARTS", 0);
        return side;
    }

    Object* Coin() { return engine.FindPath("//coin"); }
    Object* CameraObject() { return MainCamera(engine)->gameObject(); }
    /// Whether the camera looks straight at `target`.
    bool Faces(const std::string& target) {
        const glm::vec3 to = glm::normalize(engine.FindPath("//" + target)->position() - CameraObject()->position());
        return glm::dot(CameraObject()->forward(), to) > 0.9999f;
    }
};

TEST_F(OpeningTest, TheCoinShowsCruzOnlyStrictlyBetween170And190Degrees) {
    const struct {
        float z;
        const char* side;
    } cases[] = {{170.0f, "cara"}, {170.5f, "cruz"}, {180.0f, "cruz"}, {189.9f, "cruz"},
                 {190.0f, "cara"}, {0.0f, "cara"},   {350.0f, "cara"}, {10.0f, "cara"}};
    for (const auto& c : cases) EXPECT_EQ(ControlPartida::LadoMoneda(c.z), c.side) << c.z;
}

TEST_F(OpeningTest, TheSideShownDecidesWhoStartsAndTheTravelToTheSpotFollows) {
    const struct {
        int players;
        const char* chosen;
        float coinZ;
        int starter;
    } cases[] = {
        {1, "cruz", 180.0f, 1}, {1, "cara", 180.0f, 2}, {1, "cara", 0.0f, 1},  {1, "cruz", 359.0f, 2},
        {2, "cruz", 175.0f, 1}, {2, "cruz", 0.0f, 2},   {2, "cara", 185.0f, 2}, {2, "cara", 20.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, " + c.chosen + " at " + std::to_string(c.coinZ));
        StartMatch(c.players, 0);
        ControlPartida& m = Match();
        m.caraElegida = c.chosen;
        Coin()->SetEulerAngles({0.0f, 37.0f, c.coinZ});
        m.FinalizarMoneda();
        EXPECT_EQ(prefs.GetInt("WHOSTARTS"), c.starter);
        EXPECT_EQ(m.turnoDe, c.starter);
        EXPECT_EQ(Message(), c.starter == 1 ? Diccionario::CoinWin() : Diccionario::CoinLose());
        // The switch from turnoDe 0 is the screen's first, whoever starts.
        EXPECT_EQ(TurnSwitchesSeen(), 1);
        EXPECT_TRUE(m.IsInvoking("UbicarJugador"));
        EXPECT_EQ(m.IsInvoking("ShowPlayerTurn"), c.players == 2);
    }
}

TEST_F(OpeningTest, OnlyTheFirstCoinTapTossesTheCoin) {
    StartMatch(1, 0);
    ReachTheTableAndChoose();
    Object* panel = engine.CreateObject("panelCoin");
    Ui().panelCoin = panel;
    EXPECT_FALSE(Coin()->activeSelf());

    Ui().ElegidoLadoCoin("cruz");
    Ui().ElegidoLadoCoin("cara");
    EXPECT_EQ(Match().caraElegida, "cruz");
    EXPECT_FALSE(panel->activeSelf()) << "hidden by the first tap, not shown again by the second";
    EXPECT_TRUE(Coin()->activeSelf());
    EXPECT_EQ(Played("coin"), 1);
    Wait(1.6);
    EXPECT_NE(prefs.GetInt("WHOSTARTS"), 0);
    EXPECT_EQ(TurnSwitchesSeen(), 1) << "one toss, one result";
}

TEST_F(OpeningTest, SeededTossesLandBothWaysAndLieStillBeforeTheyAreRead) {
    int won = 0, lost = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartMatch(1, 0);
        engine.random().Seed(seed);
        Ui().ElegidoLadoCoin("cara");
        Wait(1.4);
        ASSERT_EQ(prefs.GetInt("WHOSTARTS"), 0) << "not read yet";
        auto* body = Coin()->GetComponent<Rigidbody>();
        EXPECT_TRUE(body->IsSleeping());
        const glm::vec3 p = Coin()->position();
        EXPECT_NEAR(p.y, 0.03f, 1e-4f) << "flat on the table";
        EXPECT_LT(std::hypot(p.x, p.z), 1.2f) << "short of the boards";
        const float z = Coin()->eulerAngles().z;
        const bool faceUp = z < 0.5f || z > 359.5f;
        EXPECT_TRUE(faceUp || std::abs(z - 180.0f) < 0.5f) << z;

        Wait(0.15);
        EXPECT_EQ(prefs.GetInt("WHOSTARTS"), faceUp ? 1 : 2) << "the result is the face that shows";
        (faceUp ? won : lost)++;
    }
    EXPECT_GT(won, 8);
    EXPECT_GT(lost, 8);
}

TEST_F(OpeningTest, TheSameSeedTossesTheSameWay) {
    glm::vec3 position[2];
    glm::quat rotation[2];
    for (int run = 0; run < 2; ++run) {
        StartMatch(1, 0);
        engine.random().Seed(2024);
        Ui().ElegidoLadoCoin("cruz");
        Wait(0.7); // mid-flight or bouncing: the whole path must agree
        position[run] = Coin()->position();
        rotation[run] = Coin()->rotation();
    }
    EXPECT_EQ(position[0], position[1]);
    EXPECT_EQ(rotation[0], rotation[1]);
}

TEST_F(OpeningTest, OnePlayerWinningTheTossArrivesAtSpot1AndPlays) {
    const std::uint32_t seed = 11;
    const std::string winning = LandedSide(seed);

    StartMatch(1, 0);
    ReachTheTableAndChoose();
    engine.random().Seed(seed);
    Ui().ElegidoLadoCoin(winning);
    Wait(1.45);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 0);
    Wait(0.1);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 1);
    EXPECT_EQ(Message(), Diccionario::CoinWin());
    EXPECT_EQ(Match().turnoDe, 1);

    // The travel to the spot begins 1 s after the result.
    const glm::vec3 atTable = CameraObject()->position();
    Wait(0.9);
    EXPECT_EQ(CameraObject()->position(), atTable);
    const double travel = RunUntil([&] { return Match().partidaIniciada; }, 10.0);
    // 0.05 s more of the wait, then the short way from the table's stop at GoToSpot_Speed.
    const float way = glm::distance(atTable, engine.FindWithTag("spot1")->position());
    EXPECT_NEAR(travel, 0.05 + way / Match().GoToSpot_Speed, 2.5 * kFrame);
    EXPECT_LT(glm::distance(CameraObject()->position(), engine.FindWithTag("spot1")->position()), 0.005f);
    EXPECT_TRUE(Faces("lookAt1"));
    EXPECT_FALSE(Match().IsInvoking("UbicarJugador"));
    EXPECT_EQ(GamePanelOpenings(), 1);

    Wait(1.4);
    EXPECT_NE(Message(), Diccionario::GameStart());
    Wait(0.15);
    EXPECT_EQ(Message(), Diccionario::GameStart());
    Wait(7.0);
    EXPECT_EQ(AnswersShown(), 0) << "the person has the turn; the computer waits";
}

TEST_F(OpeningTest, TwoPlayerReplayGoesToSpot2WithoutATossAndHandsOver) {
    StartMatch(2, 2);
    EXPECT_EQ(Match().turnoDe, 2) << "the previous winner, from the set-up";
    ReachTheTableAndChoose();
    ControlPartida& m = Match();
    m.UbicarCamara();
    const glm::vec3 atTable = CameraObject()->position();

    Wait(0.95);
    EXPECT_EQ(CameraObject()->position(), atTable) << "the travel starts 1 s later";
    Wait(0.2);
    EXPECT_EQ(HandOversShown(), 0);
    // 1.2 s after UbicarCamara the hand-over panel names the starting side,
    // while turnoDe shows the other one; the screen switched its controls
    // once, for the starter, when the travel was asked for.
    Wait(0.1);
    EXPECT_EQ(HandOversShown(), 1);
    EXPECT_EQ(m.turnoDe, 1);
    EXPECT_EQ(TurnSwitchesSeen(), 1);

    // The camera moves GoToSpot_Speed units a second of game time.
    const glm::vec3 from = CameraObject()->position();
    Wait(1.0);
    EXPECT_NEAR(glm::distance(CameraObject()->position(), from), m.GoToSpot_Speed, 0.01f);
    const glm::vec3 spot2 = engine.FindWithTag("spot2")->position();
    EXPECT_LT(glm::distance(CameraObject()->position(), spot2), glm::distance(from, spot2));
    EXPECT_TRUE(Faces("lookAt2"));
    EXPECT_FALSE(m.partidaIniciada);
    EXPECT_FALSE(Coin()->activeSelf());
    EXPECT_EQ(Played("coin"), 0);

    // The hand-over tap puts the camera at the spot and passes the turn back.
    CameraObject()->SetPosition(spot2);
    m.CambiarTurnoJugador();
    EXPECT_EQ(m.turnoDe, 2);
    Wait(0.05);
    EXPECT_TRUE(m.partidaIniciada);
    EXPECT_EQ(GamePanelOpenings(), 0) << "in a two-player match the hand-over opens the game panel";
    Wait(1.5);
    EXPECT_EQ(Message(), Diccionario::GameStart());
    Wait(7.0);
    EXPECT_EQ(AnswersShown(), 0) << "no computer in a two-player match";
}

// --- the travels at any frame rate ------------------------------------------------

class TravelTest : public OpeningTest, public ::testing::WithParamInterface<int> {
protected:
    double Frame() const { return 1.0 / GetParam(); }
    /// Runs frames of this test's rate until `done` holds; the game seconds run.
    double RunAtRateUntil(const std::function<bool()>& done, double limit) {
        double t = 0.0;
        while (!done() && t < limit) {
            engine.Tick(Frame());
            t += Frame();
        }
        return t;
    }
};

TEST_P(TravelTest, TheTravelToTheTableTakesGoToTableTime) {
    prefs.SetInt("PLAYERS", 1);
    engine.LoadScene("room1");
    const ControlPartida& m = Match();
    const double took = RunAtRateUntil([&] { return ChoiceStartedFor() == 1; }, 10.0);
    // Half a second after the set-up, then GoToTable_Steps steps and the call that ends it.
    EXPECT_NEAR(took, 0.5 + m.GoToTable_Time, 0.02 + Frame());
    EXPECT_GE(CameraObject()->position().z, m.GoToTable_Stop);
    EXPECT_LT(CameraObject()->position().z, m.GoToTable_Stop + m.GoToTable_Step);
    EXPECT_TRUE(Faces("coin"));
}

TEST_P(TravelTest, TwoPlayersCrossFromSpot1ToSpot2InAboutTwoSeconds) {
    StartMatch(2, 2);
    ControlPartida& m = Match();
    m.CancelInvoke("GoToTable");
    const glm::vec3 spot1 = engine.FindWithTag("spot1")->position();
    const glm::vec3 spot2 = engine.FindWithTag("spot2")->position();
    CameraObject()->SetPosition(spot1);
    m.UbicarCamara();
    const double wait = RunAtRateUntil([&] { return CameraObject()->position() != spot1; }, 2.0);
    EXPECT_NEAR(wait, 1.0, Frame() + 1e-6) << "the travel starts 1 s later";
    const double crossing = RunAtRateUntil([&] { return m.partidaIniciada; }, 60.0);
    EXPECT_NEAR(crossing, glm::distance(spot1, spot2) / m.GoToSpot_Speed, 0.02 + Frame());
    EXPECT_NEAR(crossing, 2.0, 0.05 + Frame());
    EXPECT_LT(glm::distance(CameraObject()->position(), spot2), 0.005f);
    EXPECT_TRUE(Faces("lookAt2"));
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, TravelTest, ::testing::Values(30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "fps"; });

} // namespace
} // namespace ff
