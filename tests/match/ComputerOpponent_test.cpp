// The computer opponent: its decisions over hand-made cards, then through
// the match controller its usefulness test, its rulings, its timed turn and
// its solving, and a one-player match driven from the start of the scene.
#include "rules/ComputerOpponent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "GameFixture.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "match/ControlPartida.hpp"
#include "match/Opponent.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/render/Camera.hpp"
#include "platform/system/Random.hpp"
#include "platform/ui/Label.hpp"
#include "rules/CardSet.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

namespace co = computer_opponent;
using testing::CardSet;

std::vector<std::string> AllTypes() { return {question_types::kKeys.begin(), question_types::kKeys.end()}; }

// --- the computer among the opponents -------------------------------------------------

TEST(ComputerDecisions, TheComputerOpponentNamesOrAsksWhatTheDrawGives) {
    CardSet set;
    set.Add("Ana");
    set.Add("Bea").tieneGafas = true;
    CpuOpponent computer;
    struct Case {
        const char* what;
        int candidates;
        bool typesLeft;
        int expected;
    } cases[] = {{"one candidate left: it names, drawing nothing", 1, true, -1},
                 {"nothing left to ask: it names", 2, false, -1},
                 {"otherwise the draw decides", 2, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> types = c.typesLeft ? AllTypes() : std::vector<std::string>(18);
        Random random(5), reference(5);
        EXPECT_EQ(computer.ChooseQuestion(types, set.slots, c.candidates, random), c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(random.RangeInt(0, 1 << 30), reference.RangeInt(0, 1 << 30)) << "no draw spent";
        }
    }
    EXPECT_FALSE(computer.PlaysOnThisDevice());
    EXPECT_TRUE(PassAndPlayOpponent().PlaysOnThisDevice());
}

// --- through the match controller --------------------------------------------------------

class ComputerTest : public testing::GameFixture {
protected:
    /// A one-player match scene after its first frame, with the person's
    /// character set and the computer to move, sound effects on.
    void StartComputerTurns(int personCard = 7, std::uint32_t seed = 1,
                            std::function<void(Engine&)> editScene = {}) {
        prefs.SetInt("PLAYERS", 1);
        prefs.SetInt("SFX", 1);
        engine.onSceneBuilt = [editScene](Engine& e, const std::string&) {
            if (editScene) editScene(e);
        };
        Start("room1");
        engine.random().Seed(seed);
        ControlPartida& m = Match();
        m.personajePlayer = &Card("P1Board0", personCard);
        m.player1CharId = personCard;
        m.personajePlayer2 = &Card("P2Board0", 20);
        m.player2CharId = 20;
        m.turnoDe = 2;
    }
    /// Starts one computer turn, as the grid's closing or "Game start!" does,
    /// and runs frames until the computer has asked or solved; returns the seconds it took.
    double ComputerTurn(double limit = 8.0) {
        const int asked = AnswersShown();
        const int solved = ComputerSolved();
        Match().StartCoroutine(Match().IniciarTurnoCPU());
        return RunUntil([&] { return AnswersShown() != asked || ComputerSolved() != solved; }, limit);
    }
    /// Rules out, for the computer, every card of player 1's board but `keep`.
    void RuleOutAllBut(std::initializer_list<int> keep) {
        for (int n = 1; n <= 24; ++n)
            Card("P1Board0", n).descartadaPorCPU = std::find(keep.begin(), keep.end(), n) == keep.end();
        Match().fichasRestantesCPU = static_cast<int>(keep.size());
    }
    int Candidates() {
        int n = 0;
        for (const fichaAtributos* c : Match().allCharsCPU) n += c && !c->descartadaPorCPU ? 1 : 0;
        return n;
    }

};


TEST_F(ComputerTest, AQuestionIsUsefulOnlyWhileItSplitsTheCandidates) {
    StartComputerTurns();
    ControlPartida& m = Match();
    EXPECT_FALSE(m.PreguntaSinFichas("accGlasses")) << "the full board has both";
    EXPECT_TRUE(m.PreguntaSinFichas(""));
    EXPECT_TRUE(m.PreguntaSinFichas("AccGlasses")) << "not a question type";
    EXPECT_TRUE(m.PreguntaSinFichas("hat"));

    // Only cards with glasses stand (2, 4, 7, 9): glasses no longer split them,
    // whatever the ruled-out cards wear.
    RuleOutAllBut({2, 4, 7, 9});
    EXPECT_TRUE(m.PreguntaSinFichas("accGlasses"));
    EXPECT_FALSE(m.PreguntaSinFichas("hairBald")) << "4 is bald, 2 is not";
    EXPECT_TRUE(m.PreguntaSinFichas("accHat")) << "none of them has a hat";
    // One candidate: nothing splits it.
    RuleOutAllBut({9});
    for (auto key : question_types::kKeys) EXPECT_TRUE(m.PreguntaSinFichas(std::string(key))) << key;
}

TEST_F(ComputerTest, RemainingQuestionsIgnoreBlankEntries) {
    StartComputerTurns();
    ControlPartida& m = Match();
    EXPECT_EQ(m.PreguntasRestantesCPU(), 18);
    m.tiposPreguntas[0] = "";
    m.tiposPreguntas[5] = "   ";
    m.tiposPreguntas[17] = "\t";
    EXPECT_EQ(m.PreguntasRestantesCPU(), 15);
}

TEST_F(ComputerTest, AnAnswerRulesOutWhatItContradictsAndNothingComesBack) {
    StartComputerTurns();
    ControlPartida& m = Match();
    Card("P1Board0", 1).descartadaPorCPU = true; // black hair, ruled out before
    m.DescartarFichasCPU("hairBlack", true);
    for (int n = 1; n <= 24; ++n) {
        const fichaAtributos& c = Card("P1Board0", n);
        EXPECT_EQ(c.descartadaPorCPU, c.peloColor != "negro" || n == 1) << c.nombre;
    }
    EXPECT_EQ(m.fichasRestantesCPU, Candidates());
    EXPECT_EQ(m.fichasRestantesCPU, 5); // 6 with black hair, one of them ruled out already

    // No to white skin: the white-skinned go, the others are not touched.
    StartComputerTurns();
    Match().DescartarFichasCPU("otherSkinWhite", false);
    for (int n = 1; n <= 24; ++n) {
        const fichaAtributos& c = Card("P1Board0", n);
        EXPECT_EQ(c.descartadaPorCPU, c.colorPiel == "blanco") << c.nombre;
    }
    EXPECT_EQ(Match().fichasRestantesCPU, Candidates());
}

// --- the timed turn -----------------------------------------------------------------

TEST_F(ComputerTest, TheComputerWaitsAWholeNumberOfSecondsFrom3To6) {
    std::set<int> waits;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        StartComputerTurns(7, seed);
        const double waited = ComputerTurn();
        const double whole = std::round(waited);
        EXPECT_NEAR(waited, whole, kFrame + 1e-6) << "seed " << seed;
        EXPECT_GE(whole, 3.0);
        EXPECT_LE(whole, 6.0);
        waits.insert(static_cast<int>(whole));
    }
    EXPECT_EQ(waits, (std::set<int>{3, 4, 5, 6}));
}

TEST_F(ComputerTest, OneQuestionIsAskedLoggedAndShownWithItsTrueAnswer) {
    StartComputerTurns(7);
    ControlPartida& m = Match();
    ComputerTurn();
    ASSERT_EQ(AnswersShown(), 1);
    EXPECT_TRUE(engine.log().Contains("Preguntas restantes 18"));
    EXPECT_EQ(m.preguntasRealizadas, 1);
    EXPECT_LE(m.PreguntasRestantesCPU(), 17);

    // Find the question from its text; the answer is the truth about the person's character.
    std::string asked;
    for (auto key : question_types::kKeys)
        if (Diccionario::ObtenerTextoPregunta(std::string(key)) == LastAnswer().question) asked = key;
    ASSERT_FALSE(asked.empty()) << LastAnswer().question;
    EXPECT_EQ(std::count(m.tiposPreguntas.begin(), m.tiposPreguntas.end(), asked), 0) << "used up";
    const bool yes = question_types::AnswersYes(*m.personajePlayer, asked);
    EXPECT_EQ(LastAnswer().answer, Localizator::GetLoc(yes ? "Yes" : "No"));
    EXPECT_EQ(Played(yes ? "correct" : "incorrect"), 1);
    EXPECT_EQ(Played(yes ? "incorrect" : "correct"), 0);
    ASSERT_EQ(m.logPreguntas.size(), 2u);
    EXPECT_EQ(m.logPreguntas[0], Localizator::GetLoc("Opponent: ") + LastAnswer().question);
    EXPECT_EQ(m.logPreguntas[1], LastAnswer().answer);
    EXPECT_EQ(m.lastLogSaved, 2);
    // It asked something useful, and the truth never rules out the person's character.
    EXPECT_LT(m.fichasRestantesCPU, 24);
    EXPECT_EQ(m.fichasRestantesCPU, Candidates());
    EXPECT_FALSE(m.personajePlayer->descartadaPorCPU);

    // The person dismisses the answer: the ruled-out cards fall on the computer's board.
    Ui().OcultarRespuesta();
    EXPECT_EQ(static_cast<int>(CardsDownOnComputersBoard().size()), 24 - m.fichasRestantesCPU);
    for (int n : CardsDownOnComputersBoard()) EXPECT_TRUE(Card("P1Board0", n).descartadaPorCPU) << n;
    EXPECT_EQ(ComputersCountShown(), std::to_string(m.fichasRestantesCPU) + " / 24");
}

TEST_F(ComputerTest, TheLastQuestionTypeCanBeDrawnToo) {
    StartComputerTurns(12); // Lino: black skin
    ControlPartida& m = Match();
    for (std::size_t i = 0; i + 1 < m.tiposPreguntas.size(); ++i) m.tiposPreguntas[i].clear();
    ComputerTurn();
    EXPECT_EQ(LastAnswer().question, Diccionario::ObtenerTextoPregunta("otherSkinBlack"));
    EXPECT_EQ(LastAnswer().answer, Localizator::GetLoc("Yes"));
    EXPECT_EQ(m.preguntasRealizadas, 1);
    EXPECT_EQ(m.PreguntasRestantesCPU(), 0);
}

TEST_F(ComputerTest, PlayingOnTheComputerAsksEachTypeOnceAndNamesThePersonsCharacter) {
    const int people[] = {1, 13, 19, 24};
    for (int person : people) {
        SCOPED_TRACE("person's card " + std::to_string(person));
        StartComputerTurns(person, static_cast<std::uint32_t>(person) * 7u);
        ControlPartida& m = Match();
        std::set<std::string> asked;
        int before = m.fichasRestantesCPU;
        for (int turn = 0; turn < 20 && ComputerSolved() == 0; ++turn) {
            ComputerTurn();
            if (ComputerSolved()) break;
            EXPECT_TRUE(asked.insert(LastAnswer().question).second) << "asked twice: " << LastAnswer().question;
            EXPECT_LT(m.fichasRestantesCPU, before) << "every question rules someone out";
            EXPECT_FALSE(m.personajePlayer->descartadaPorCPU);
            before = m.fichasRestantesCPU;
            // Back to the person and, after the person's turn, to the computer.
            Ui().OcultarRespuesta();
            m.CambiarTurnoJugador();
        }
        ASSERT_EQ(ComputerSolved(), 1);
        EXPECT_LE(m.preguntasRealizadas, 18);
        EXPECT_EQ(m.preguntasRealizadas, static_cast<int>(asked.size()));
        EXPECT_EQ(m.fichasRestantesCPU, 1);
        EXPECT_EQ(Message(), "Your character is " + m.personajePlayer->nombre + "!");
        EXPECT_TRUE(engine.log().Contains("El personaje es " + m.personajePlayer->nombre));
        EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2) << "the computer won and starts the next match";
    }
}

TEST_F(ComputerTest, WithOneCandidateLeftItSolvesAfterItsWaitNamingThatCard) {
    StartComputerTurns(15);
    RuleOutAllBut({15});
    const double waited = ComputerTurn();
    EXPECT_GE(waited, 3.0 - kFrame);
    EXPECT_EQ(ComputerSolved(), 1);
    EXPECT_EQ(AnswersShown(), 0) << "no question asked";
    EXPECT_EQ(Message(), "Your character is " + Card("P1Board0", 15).nombre + "!");
    EXPECT_FALSE(engine.log().Contains("Preguntas restantes"));
    EXPECT_EQ(Match().preguntasRealizadas, 0);
}

TEST_F(ComputerTest, TwinsNoQuestionTellsApartAreSolvedAtOnceInsteadOfStallingTheMatch) {
    // Card 5 becomes a copy of card 3 in all but its name, before the match starts.
    StartComputerTurns(3, 5, [](Engine& e) {
        auto card = [&e](int n) {
            return e.FindPath("//P1Board0/fichas/ficha" + std::to_string(n))->GetComponent<fichaAtributos>();
        };
        const fichaAtributos& from = *card(3);
        fichaAtributos& twin = *card(5);
        twin.peloColor = from.peloColor;
        twin.peloLongitud = from.peloLongitud;
        twin.colorOjos = from.colorOjos;
        twin.colorPiel = from.colorPiel;
        twin.tieneGafas = from.tieneGafas;
        twin.tienePendientes = from.tienePendientes;
        twin.tieneBarba = from.tieneBarba;
        twin.tieneBigote = from.tieneBigote;
        twin.tieneSombrero = from.tieneSombrero;
        twin.tieneAccesorioPelo = from.tieneAccesorioPelo;
    });
    ControlPartida& m = Match();
    RuleOutAllBut({3, 5});
    const double waited = ComputerTurn();
    EXPECT_LE(waited, 6.0 + kFrame) << "right after the wait";
    EXPECT_TRUE(engine.log().Contains("Preguntas restantes 18"));
    EXPECT_EQ(ComputerSolved(), 1);
    EXPECT_EQ(AnswersShown(), 0);
    // Every drawn type was found useless and dropped without being asked.
    EXPECT_EQ(m.preguntasRealizadas, 0);
    EXPECT_EQ(m.PreguntasRestantesCPU(), 0);
    const std::string said = Message();
    EXPECT_TRUE(said == "Your character is " + Card("P1Board0", 3).nombre + "!" ||
                said == "Your character is " + Card("P1Board0", 5).nombre + "!")
        << said;
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
}

// --- a match from the start of the scene ---------------------------------------------

TEST_F(ComputerTest, FromTheSceneStartThroughTheTossToTheComputersTurns) {
    prefs.SetInt("PLAYERS", 1);
    prefs.SetInt("WHOSTARTS", 0);
    prefs.SetInt("SFX", 1);
    // The side a toss with this seed lands on, so that the person picks the other.
    const std::uint32_t seed = 5;
    Start("room1");
    engine.random().Seed(seed);
    Match().caraElegida = "cara";
    Match().LanzarMoneda();
    Wait(1.4);
    const std::string landed = ControlPartida::LadoMoneda(engine.FindPath("//coin")->eulerAngles().z);
    prefs.SetInt("WHOSTARTS", 0);

    Start("room1");
    ControlPartida& m = Match();
    Wait(2.6); // the travel to the table
    ASSERT_EQ(ChoiceStartedFor(), 1);
    m.personajePlayer = &Card("P1Board0", 6);
    m.player1CharId = 6;
    m.personajePlayer2 = &Card("P2Board0", 18);
    m.player2CharId = 18;
    engine.random().Seed(seed);
    Ui().ElegidoLadoCoin(landed == "cara" ? "cruz" : "cara");
    Wait(1.55);
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
    EXPECT_EQ(Message(), Diccionario::CoinLose());
    EXPECT_EQ(m.turnoDe, 2);

    // The camera still goes to the person's spot; play starts there.
    RunUntil([&] { return m.partidaIniciada; }, 10.0);
    ASSERT_TRUE(m.partidaIniciada);
    EXPECT_LT(glm::distance(MainCamera(engine)->gameObject()->position(), engine.FindWithTag("spot1")->position()), 0.005f);
    EXPECT_EQ(GamePanelOpenings(), 1);
    const double toStart = RunUntil([&] { return Message() == Diccionario::GameStart(); }, 3.0);
    EXPECT_NEAR(toStart, 1.5, kFrame + 1e-6);

    // "Game start!" starts the computer's turn: after its wait, its first question.
    const double thinking = RunUntil([&] { return AnswersShown() == 1; }, 8.0);
    ASSERT_EQ(AnswersShown(), 1);
    EXPECT_NEAR(thinking, std::round(thinking), kFrame + 1e-6);
    EXPECT_GE(std::round(thinking), 3.0);
    EXPECT_LE(std::round(thinking), 6.0);
    EXPECT_TRUE(engine.log().Contains("Preguntas restantes 18"));
    EXPECT_EQ(m.preguntasRealizadas, 1);
    ASSERT_EQ(m.logPreguntas.size(), 2u);
    EXPECT_EQ(m.logPreguntas[0].rfind(Localizator::GetLoc("Opponent: "), 0), 0u);

    // The person dismisses it; the cards fall and the turn goes to the person.
    Ui().OcultarRespuesta();
    EXPECT_EQ(m.turnoDe, 1);
    EXPECT_TRUE(m.TurnoDeJugador());

    // Later, with one candidate left, the computer's next turn names the person's character.
    m.CambiarTurnoJugador();
    RuleOutAllBut({6});
    m.StartCoroutine(m.IniciarTurnoCPU());
    RunUntil([&] { return ComputerSolved() == 1; }, 8.0);
    EXPECT_EQ(ComputerSolved(), 1);
    EXPECT_EQ(Message(), "Your character is " + Card("P1Board0", 6).nombre + "!");
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
    EXPECT_EQ(AnswersShown(), 1);
}

} // namespace
} // namespace ff
