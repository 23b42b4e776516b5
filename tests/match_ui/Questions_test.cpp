// Asking, the answer panel and the question log.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "platform/render/Contrast.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

// The cream of the log's paper.
constexpr Color kPaper{0.99f, 0.96f, 0.9f, 1.0f};

// Plays real matches through taps on the screen and checks what each question leaves behind: the
// confirmation, the answer panel, the log and whose turn it is. Every test first calls StartMatch
// and then ChooseAndPlay, because the panels it taps belong to the scene these load and bring up.
// Some tests ask through the question panels; others write entries straight into the match with
// GuardarLog, which files them under the side in turnoDe. The lines are then read back from the
// labels of the log panel.
class QuestionTest : public testing::ScreenFixture {
protected:
    // Lines are numbered from 1 at the top, and k is the name of the label's object. The result is
    // null when there is no such object or it has no Label.
    Label* LogLine(int k) {
        Object* line = engine.FindPath("//panelHistorial/Historial/Viewport/Content/" + std::to_string(k));
        return line ? line->GetComponent<Label>() : nullptr;
    }
    /// Logs `count` questions, the sides taking turns from player 1; question
    /// q (from 1) is "Q" + q, answered yes when q is even.
    void LogQuestions(int count) {
        ControlPartida& m = Match();
        for (int q = 1; q <= count; ++q) {
            // GuardarLog is not told who asked, so the turn has to be set before each call.
            m.turnoDe = q % 2 ? 1 : 2;
            m.GuardarLog("Q" + std::to_string(q), q % 2 ? "False" : "True");
        }
        // After an even count the loop leaves the turn with player 2; this hands it back to player
        // 1.
        m.turnoDe = 1;
    }
    // Builds the text expected for question q by the same odd and even rule as LogQuestions, so
    // the two must change together. In a one-player match in English, LineFor(2) is "#2 Opponent:
    // Q2", then an indented second line "Response: Yes".
    std::string LineFor(int q) {
        const std::string prefix = Diccionario::ObtenerTextoLogPorTurno(q % 2 ? 1 : 2);
        return "#" + std::to_string(q) + " " + prefix + "Q" + std::to_string(q) + "\n     " +
               Diccionario::LogRespuesta() + ": " + Diccionario::ObtenerTrueFalseTraducido(q % 2 ? "false" : "true");
    }
};

TEST_F(QuestionTest, AQuestionIsConfirmedLoggedAnsweredAndThenRuledOnTheGrid) {
    // The question is the same in both cases; only the computer's card differs, and that decides
    // the answer.
    const struct {
        int opponent; // Bruno has blue eyes, Celia green ones
        bool yes;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes ? "yes" : "no");
        StartMatch(1);
        ChooseAndPlay(5, c.opponent);
        ControlPartida& m = Match();
        ASSERT_TRUE(Tap("//panelJuego/newQuestion"));
        ASSERT_TRUE(Tap("//panelPreguntas/ventana/eyes"));
        EXPECT_FALSE(Up("//panelPreguntas"));
        ASSERT_TRUE(Tap("//panelEyes/ventana/eyesBlue"));
        EXPECT_EQ(Text("//panelConfirm/ventana/question"), Diccionario::ObtenerTextoPregunta("eyesBlue"));
        // The counts are taken before the confirming tap, so the checks below measure only the
        // sounds this answer adds.
        const int correct = Played("correct"), incorrect = Played("incorrect");
        ASSERT_TRUE(Tap("//panelConfirm/ventana/confirm"));

        // One question makes two entries: the asker with the question, then the answer.
        ASSERT_EQ(m.logPreguntas.size(), 2u);
        EXPECT_EQ(m.logPreguntas[0], Localizator::GetLoc("You: ") + Diccionario::ObtenerTextoPregunta("eyesBlue"));
        EXPECT_EQ(m.logPreguntas[1], Localizator::GetLoc(c.yes ? "Yes" : "No"));
        EXPECT_EQ(Played("correct") - correct, c.yes ? 1 : 0);
        EXPECT_EQ(Played("incorrect") - incorrect, c.yes ? 0 : 1);
        EXPECT_FALSE(Up("//panelConfirm"));
        EXPECT_FALSE(Up("//panelEyes"));
        EXPECT_TRUE(Up("//panelJuego"));
        ASSERT_TRUE(Up("//panelRespuesta"));
        EXPECT_EQ(Text("//panelRespuesta/Panel/titulo"), Localizator::GetLoc("You asked: "));
        EXPECT_EQ(LastAnswer().question, Diccionario::ObtenerTextoPregunta("eyesBlue"));
        EXPECT_EQ(LastAnswer().answer, Localizator::GetLoc(c.yes ? "Yes" : "No"));
        EXPECT_EQ(Text("//panelRespuesta/Panel/respuesta"), c.yes ? "Answer: Yes" : "Answer: No");
        // Yes and No are told apart at a glance: a green tick, a red cross.
        EXPECT_EQ(ImageAt("//panelRespuesta/Panel/icono")->sprite, engine.resources().LoadTexture(c.yes ? "clues/si" : "clues/no"));
        const Color shown = engine.FindPath("//panelRespuesta/Panel/respuesta")->GetComponent<Label>()->color;
        EXPECT_EQ(shown.g > shown.r, c.yes);
        EXPECT_EQ(ImageAt("//panelRespuesta/foto")->sprite, engine.resources().LoadTexture("chars/ask"));

        // A tap as the answer appears leaves it up to be read.
        ASSERT_TRUE(Tap("//panelRespuesta"));
        EXPECT_TRUE(Up("//panelRespuesta"));
        // Dismissed: the grid opens to rule out; closing it gives the computer its turn.
        Wait(0.5);
        ASSERT_TRUE(Tap("//panelRespuesta"));
        EXPECT_TRUE(Up("//panelFichas"));
        EXPECT_TRUE(Ui().descartando);
        ASSERT_TRUE(Tap("//panelFichas/close"));
        EXPECT_EQ(m.turnoDe, 2);
        EXPECT_FALSE(Ui().descartando);
        EXPECT_TRUE(Up("//panelJuego"));
        EXPECT_FALSE(Interactable("//panelJuego/newQuestion"));
        const int answers = AnswersShown();
        // The wait also ends if the computer solves instead of asking, so that outcome fails at
        // the next check at once rather than after 8 seconds.
        RunUntil([&] { return AnswersShown() > answers || ComputerSolved() > 0; }, 8.0);
        ASSERT_GT(AnswersShown(), answers) << "the computer asks";
    }
}

TEST_F(QuestionTest, ACancelledConfirmationLogsNothing) {
    StartMatch(1);
    ChooseAndPlay(5, 2);
    ASSERT_TRUE(Tap("//panelJuego/newQuestion"));
    ASSERT_TRUE(Tap("//panelPreguntas/ventana/hair"));
    ASSERT_TRUE(Tap("//panelHair/ventana/hairBald"));
    ASSERT_TRUE(Tap("//panelConfirm/ventana/cancel"));
    EXPECT_FALSE(Up("//panelConfirm"));
    EXPECT_TRUE(Up("//panelHair"));
    // Cancelling goes back to the hair panel, so another type can be picked there without opening
    // the categories again. The new pick replaces the cancelled one, and the log stays empty
    // because nothing was confirmed.
    ASSERT_TRUE(Tap("//panelHair/ventana/hairLong"));
    EXPECT_EQ(Text("//panelConfirm/ventana/question"), Diccionario::ObtenerTextoPregunta("hairLong"));
    EXPECT_TRUE(Match().logPreguntas.empty());
    EXPECT_EQ(Ui().PreguntaPorConfirmar, "hairLong");
}

TEST_F(QuestionTest, TheComputersQuestionShowsThePlayersOwnCard) {
    // The second argument makes the computer start, so its question arrives without the player
    // taking a turn first.
    StartMatch(1, 2);
    ChooseAndPlay(5, 2);
    ControlPartida& m = Match();
    ASSERT_EQ(m.turnoDe, 2);
    RunUntil([&] { return AnswersShown() > 0; }, 8.0);
    ASSERT_EQ(AnswersShown(), 1);
    EXPECT_EQ(Text("//panelRespuesta/Panel/titulo"), Localizator::GetLoc("Opponent asked: "));
    // Card 5 is the one the player chose, and the computer's question is about it. When the player
    // asks, the picture is "chars/ask" instead.
    EXPECT_EQ(ImageAt("//panelRespuesta/foto")->sprite, engine.resources().LoadTexture("chars/default/Materials/5"));
    EXPECT_FALSE(Ui().assistantReady);
}

TEST_F(QuestionTest, InATwoPlayerMatchBothSidesAskAsYou) {
    StartMatch(2);
    ChooseAndPlay(5, 2);
    ControlPartida& m = Match();
    // The turn is set by hand so that player 2 asks without player 1's turn being played. The
    // panel still says "You asked: ", while the log names the player by number.
    m.turnoDe = 2;
    Ask("hair", "hairBlack");
    EXPECT_EQ(Text("//panelRespuesta/Panel/titulo"), Localizator::GetLoc("You asked: "));
    EXPECT_EQ(ImageAt("//panelRespuesta/foto")->sprite, engine.resources().LoadTexture("chars/ask"));
    EXPECT_EQ(m.logPreguntas[0], Localizator::GetLoc("Player ") + "2: " + Diccionario::ObtenerTextoPregunta("hairBlack"));
}

TEST_F(QuestionTest, TheLogShowsTheNewest34QuestionsInTheAskersColours) {
    // Yellow (3) is darkened to read on the paper; light blue (9) too.
    const Color first = DarkenToContrast(options::BoardColors(3), kPaper),
                second = DarkenToContrast(options::BoardColors(9), kPaper);
    // The counts cover an empty log, a single line, a partly filled list and one with more
    // questions than lines.
    const struct {
        int questions;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {20, 20}, {40, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.questions) + " questions");
        StartMatch(1);
        ChooseAndPlay(5, 2);
        LogQuestions(c.questions);
        ASSERT_TRUE(Tap("//panelJuego/historial"));
        ASSERT_TRUE(Up("//panelHistorial"));
        EXPECT_FALSE(Up("//panelJuego"));
        // All 34 lines are visited even when fewer are in use, so an unused one that still holds
        // text fails the test.
        for (int k = 1; k <= 34; ++k) {
            Label* line = LogLine(k);
            ASSERT_TRUE(line) << k;
            if (k > c.shown) {
                EXPECT_EQ(line->text, "") << k;
                continue;
            }
            const int q = c.questions - k + 1; // newest first
            EXPECT_EQ(line->text, LineFor(q)) << k;
            EXPECT_EQ(line->color, q % 2 ? first : second) << k;
        }
        ASSERT_TRUE(Tap("//panelHistorial/close"));
        EXPECT_TRUE(Up("//panelJuego"));
    }
}

// The expected lines are written out in full here, so a change of wording in the dictionary shows
// up. LineFor would miss it, since it builds its text from the same dictionary.
TEST_F(QuestionTest, TheLogReadsAsTheMatchWentInEnglish) {
    StartMatch(1);
    ChooseAndPlay(5, 2);
    ControlPartida& m = Match();
    m.GuardarLog(Diccionario::ObtenerTextoPregunta("hairLong"), "True");
    m.turnoDe = 2;
    m.GuardarLog(Diccionario::ObtenerTextoPregunta("eyesBlue"), "False");
    m.turnoDe = 1;
    // The log panel is not opened in this test, so the lines are refreshed by a direct call.
    Ui().ActualizaLog();
    EXPECT_EQ(LogLine(1)->text, "#2 Opponent: Has blue eyes?\n     Response: No");
    EXPECT_EQ(LogLine(1)->color, DarkenToContrast(options::BoardColors(9), kPaper));
    EXPECT_EQ(LogLine(2)->text, "#1 You: Has long hair?\n     Response: Yes");
    EXPECT_EQ(LogLine(2)->color, DarkenToContrast(options::BoardColors(3), kPaper));
    EXPECT_EQ(LogLine(3)->text, "");
}

TEST_F(QuestionTest, EveryColourReadsOnTheLogsPaper) {
    StartMatch(1);
    ChooseAndPlay(5, 2);
    LogQuestions(2);
    // The colour comes from the paper in the scene rather than from kPaper, so the check follows
    // what is really behind the text.
    const Image* paper = ImageAt("//panelHistorial/Historial");
    ASSERT_TRUE(paper);
    for (int colour = 0; colour < pref_keys::kColorCount; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        PlayerPrefs::SetInt(pref_keys::PlayerColor(1), colour);
        // The shift by 5 wraps around, so over the whole loop each side is tried in every colour;
        // colour 0 for player 1 goes with 5 for player 2.
        PlayerPrefs::SetInt(pref_keys::PlayerColor(2), (colour + 5) % pref_keys::kColorCount);
        Ui().ActualizaLog();
        for (int k = 1; k <= 2; ++k) EXPECT_GE(ContrastRatio(LogLine(k)->color, paper->color), 4.5) << "line " << k;
    }
}

} // namespace
} // namespace ff
