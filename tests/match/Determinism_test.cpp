// A seeded one-player match, played from the scene's start to its end in a
// fresh engine, ends the same way every time; another seed plays another match.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "GameFixture.hpp"
#include "localization/Diccionario.hpp"
#include "match/ControlPartida.hpp"
#include "rules/Board.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

using testing::GameSession;

/// How one match ended: the state the digest covers, as text (so that a
/// mismatch shows where), and its digest.
struct Ending {
    std::string state;
    std::uint64_t digest = 0;
    int winner = 0;
    int questions = 0;
};

// FNV-1a, 64 bits: stable across compilers and standard libraries.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

/// The person's move, standing in for the question panels: the first
/// question type, in table order, that still splits the cards standing on
/// player 1's board, asked and ruled out as the confirmation does; with one
/// card standing, its name. Returns the winner when the person solved, else 0.
int PersonMoves(GameSession& s, std::set<std::string>& asked) {
    ControlPartida& m = s.Match();
    std::vector<fichaAtributos*> standing;
    for (int n = 1; n <= kCardCount; ++n)
        if (!s.Card("P1Board0", n).descartadaPorPlayer) standing.push_back(&s.Card("P1Board0", n));
    if (standing.size() == 1) return m.ResolverPartida(m.ComprobarAciertoPlayer(standing.front()->nombre));
    for (auto key : question_types::kKeys) {
        const std::string q(key);
        if (asked.count(q)) continue;
        int yes = 0;
        for (const fichaAtributos* c : standing) yes += m.CheckPreguntaCorrecta(q, c) ? 1 : 0;
        if (yes == 0 || yes == static_cast<int>(standing.size())) continue;
        asked.insert(q);
        const bool answer = m.CheckPreguntaCorrecta(q);
        m.GuardarLog(Diccionario::ObtenerTextoPregunta(q), answer ? "true" : "false");
        for (fichaAtributos* c : standing)
            if (m.CheckPreguntaCorrecta(q, c) != answer) c->descartadaPorPlayer = true;
        // Back to the computer, as closing the interface grid does.
        m.CambiarTurnoJugador();
        m.StartCoroutine(m.IniciarTurnoCPU());
        return 0;
    }
    ADD_FAILURE() << "no question splits " << standing.size() << " standing cards";
    return -1;
}

std::string StateOf(GameSession& s) {
    ControlPartida& m = s.Match();
    std::ostringstream out;
    out << "turn " << m.turnoDe << "\nsecrets " << m.player1CharId << " " << m.player2CharId << "\n";
    for (const char* board : {"P1Board0", "P2Board0"}) {
        out << board << " ";
        for (int n = 1; n <= kCardCount; ++n) {
            const fichaAtributos& c = s.Card(board, n);
            out << (c.descartadaPorCPU ? 'C' : '.') << (c.descartadaPorPlayer ? 'P' : '.');
        }
        out << "\n";
    }
    out << "computer " << m.fichasRestantesCPU << " left, " << m.preguntasRealizadas << " asked, down";
    for (int n : s.CardsDownOnComputersBoard()) out << " " << n;
    out << "\nmessage " << s.Message() << "\n";
    for (const std::string& line : m.logPreguntas) out << "log " << line << "\n";
    for (const PreferenceEntry& e : s.prefs.Entries())
        out << "pref " << e.key << " = " << (e.isText ? e.textValue : std::to_string(e.intValue)) << "\n";
    return out.str();
}

/// Plays a one-player match with `seed` in a fresh engine: the person picks
/// "cara", both secrets are drawn from the seed, and the sides take turns
/// until someone solves.
Ending PlayMatch(std::uint32_t seed) {
    auto s = std::make_unique<GameSession>();
    s->prefs.SetInt("PLAYERS", 1);
    s->prefs.SetInt("WHOSTARTS", 0);
    s->prefs.SetInt("SFX", 1);
    s->Start("room1");
    s->engine.random().Seed(seed);
    s->RunUntil([&] { return s->ChoiceStartedFor() == 1; }, 5.0);
    EXPECT_EQ(s->ChoiceStartedFor(), 1);

    ControlPartida& m = s->Match();
    m.player1CharId = s->engine.random().RangeInt(1, kCardCount);
    m.player2CharId = s->engine.random().RangeInt(1, kCardCount);
    m.personajePlayer = &s->Card("P1Board0", m.player1CharId);
    m.personajePlayer2 = &s->Card("P2Board0", m.player2CharId);
    s->Ui().ElegidoLadoCoin("cara");
    s->RunUntil([&] { return m.partidaIniciada; }, 15.0);
    EXPECT_TRUE(m.partidaIniciada);
    s->Wait(1.6); // "Game start!", and the computer's first turn when it won the toss

    Ending end;
    std::set<std::string> asked;
    for (int move = 0; move < 80 && end.winner == 0; ++move) {
        if (m.turnoDe == 1) {
            end.winner = PersonMoves(*s, asked);
            continue;
        }
        const int answers = s->AnswersShown();
        s->RunUntil([&] { return s->AnswersShown() != answers || s->ComputerSolved() != 0; }, 8.0);
        if (s->ComputerSolved() != 0) {
            end.winner = 2;
        } else {
            EXPECT_NE(s->AnswersShown(), answers) << "the computer neither asked nor solved";
            s->Ui().OcultarRespuesta();
        }
    }
    EXPECT_GT(end.winner, 0) << "the match never ended";
    EXPECT_FALSE(m.personajePlayer->descartadaPorCPU) << "the computer ruled out the truth";
    end.questions = m.preguntasRealizadas + static_cast<int>(asked.size());
    EXPECT_EQ(m.logPreguntas.size(), 2u * static_cast<std::size_t>(end.questions)) << "two log lines a question";
    end.state = StateOf(*s);
    end.digest = Fnv1a(end.state);
    return end;
}

TEST(Determinism, ASeededMatchEndsTheSameWayInAFreshEngine) {
    const Ending first = PlayMatch(17);
    const Ending second = PlayMatch(17);
    EXPECT_EQ(first.state, second.state);
    EXPECT_EQ(first.digest, second.digest);
    // A real end: the winner starts the next match.
    EXPECT_NE(first.state.find("pref WHOSTARTS = " + std::to_string(first.winner) + "\n"), std::string::npos)
        << first.state;
    EXPECT_GT(first.questions, 0);
}

TEST(Determinism, OtherSeedsPlayOtherMatches) {
    // The digest sees what a seed changes: the secrets, the toss, the
    // computer's waits and questions.
    std::set<std::uint64_t> digests;
    std::set<int> winners;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const Ending end = PlayMatch(seed);
        digests.insert(end.digest);
        winners.insert(end.winner);
    }
    EXPECT_EQ(digests.size(), 6u);
    EXPECT_EQ(winners, (std::set<int>{1, 2})) << "both sides win some of these matches";
}

} // namespace
} // namespace ff
