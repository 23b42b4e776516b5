// A whole one-player match played headless at full speed: a fresh engine,
// the table's opening, the coin, then the computer against a scripted person
// until someone names the other's character. Seeded, so every iteration plays
// the same match; the time is per match, the frames (of 1/60 s) are the game
// time it took.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App.hpp"
#include "localization/Diccionario.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Label.hpp"
#include "presentation/TouchCamera.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "presentation/fichaAtributos.hpp"
#include "rules/Board.hpp"
#include "rules/QuestionTypes.hpp"

namespace {

using namespace ff;

constexpr double kFrame = 1.0 / 60.0; // seconds

/// One match in its own engine and in-memory store. The person stands in for
/// the question panels: it asks the first question type, in table order, that
/// still splits the cards standing on its board, and names the last card.
class Match {
public:
    explicit Match(std::uint32_t seed) : seed_(seed) {
        SetPrefs(engine_, &prefs_);
        ConfigureHeadless(engine_);
        TouchCamera::ReiniciarBloqueo(); // process-wide: each match starts unlocked
        prefs_.SetInt("PLAYERS", 1);
        prefs_.SetInt("WHOSTARTS", 0);
        prefs_.SetInt("SFX", 1);
    }

    /// Plays to the end. Returns the winner (1 the person, 2 the computer), or
    /// 0 when the match went off the expected path (`why` says where).
    int Play(std::string& why) {
        engine_.LoadScene("room1");
        Tick();
        engine_.random().Seed(seed_);
        if (!RunUntil([&] { return ChoiceStartedForPerson(); }, 5.0)) return Fail(why, "the choice grid never came up");
        ControlPartida& m = MatchController();
        m.player1CharId = engine_.random().RangeInt(1, kCardCount);
        m.player2CharId = engine_.random().RangeInt(1, kCardCount);
        m.personajePlayer = &Card("P1Board0", m.player1CharId);
        m.personajePlayer2 = &Card("P2Board0", m.player2CharId);
        Screen().ElegidoLadoCoin("cara");
        if (!RunUntil([&] { return m.partidaIniciada; }, 15.0)) return Fail(why, "the match never started");
        Wait(1.6); // "Game start!", and the computer's first turn when it won the toss

        for (int move = 0; move < 80; ++move) {
            if (m.turnoDe == 1) {
                if (const int winner = PersonMoves(m); winner != 0) return winner > 0 ? winner : Fail(why, "no question splits the cards");
                continue;
            }
            const int answers = answers_;
            RunUntil([&] { return answers_ != answers || computerSolved_; }, 8.0);
            if (computerSolved_) return 2;
            if (answers_ == answers) return Fail(why, "the computer neither asked nor solved");
            Screen().OcultarRespuesta();
        }
        return Fail(why, "the match never ended");
    }

    long long frames() const { return frames_; }
    int questions() const { return questions_; }

private:
    static int Fail(std::string& why, const char* what) {
        why = what;
        return 0;
    }

    void Tick() {
        engine_.Tick(kFrame);
        ++frames_;
        // Panels counted as they come up, as the screen shows them.
        Object* holder = engine_.FindWithTag("UIController");
        const ControlInterfaz* ui = holder ? holder->GetComponent<ControlInterfaz>() : nullptr;
        if (!ui) return;
        const bool answerUp = ui->panelRespuesta && ui->panelRespuesta->activeSelf();
        if (answerUp && !answerWasUp_) ++answers_;
        answerWasUp_ = answerUp;
        computerSolved_ = computerSolved_ || (ui->panelCPUResolved && ui->panelCPUResolved->activeSelf());
    }
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) Tick();
    }
    bool RunUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0.0; !done() && t < limit; t += kFrame) Tick();
        return done();
    }

    ControlPartida& MatchController() { return *engine_.FindWithTag("GameController")->GetComponent<ControlPartida>(); }
    ControlInterfaz& Screen() { return *engine_.FindWithTag("UIController")->GetComponent<ControlInterfaz>(); }
    fichaAtributos& Card(const std::string& board, int n) {
        return *engine_.FindPath("//" + board + "/fichas/ficha" + std::to_string(n))->GetComponent<fichaAtributos>();
    }

    /// The choice grid is up and its description names player 1.
    bool ChoiceStartedForPerson() {
        Object* holder = engine_.FindWithTag("UIController");
        const ControlInterfaz* ui = holder ? holder->GetComponent<ControlInterfaz>() : nullptr;
        Object* grid = ui ? ui->panelElegirFicha.get() : nullptr;
        if (!grid || !grid->activeSelf()) return false;
        Object* desc = grid->FindChild("desc");
        const Label* label = desc ? desc->GetComponent<Label>() : nullptr;
        std::string expected = Diccionario::ChooseCharacterDesc();
        if (const auto at = expected.find("{0}"); at != std::string::npos) expected.replace(at, 3, "1");
        return label && label->text == expected;
    }

    /// The person's turn: 1 when it named the right card, 2 a wrong one, 0
    /// when it asked a question, -1 when none splits its standing cards.
    int PersonMoves(ControlPartida& m) {
        std::vector<fichaAtributos*> standing;
        for (int n = 1; n <= kCardCount; ++n)
            if (fichaAtributos& c = Card("P1Board0", n); !c.descartadaPorPlayer) standing.push_back(&c);
        if (standing.size() == 1) return m.ResolverPartida(m.ComprobarAciertoPlayer(standing.front()->nombre));
        for (auto key : question_types::kKeys) {
            const std::string q(key);
            if (asked_.count(q)) continue;
            int yes = 0;
            for (const fichaAtributos* c : standing) yes += m.CheckPreguntaCorrecta(q, c) ? 1 : 0;
            if (yes == 0 || yes == static_cast<int>(standing.size())) continue;
            asked_.insert(q);
            ++questions_;
            const bool answer = m.CheckPreguntaCorrecta(q);
            m.GuardarLog(Diccionario::ObtenerTextoPregunta(q), answer ? "true" : "false");
            for (fichaAtributos* c : standing)
                if (m.CheckPreguntaCorrecta(q, c) != answer) c->descartadaPorPlayer = true;
            // Back to the computer, as closing the screen's grid does.
            m.CambiarTurnoJugador();
            m.StartCoroutine(m.IniciarTurnoCPU());
            return 0;
        }
        return -1;
    }

    std::uint32_t seed_;
    MemoryPreferenceStore prefs_; // outlives the engine and its components
    Engine engine_;
    std::set<std::string> asked_;
    long long frames_ = 0;
    int questions_ = 0;
    int answers_ = 0;
    bool answerWasUp_ = false;
    bool computerSolved_ = false;
};

void OnePlayerMatch(benchmark::State& state) {
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    long long frames = 0;
    int questions = 0, winner = 0;
    for (auto _ : state) {
        auto match = std::make_unique<Match>(seed);
        std::string why;
        winner = match->Play(why);
        if (winner == 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        frames = match->frames();
        questions = match->questions();
        state.PauseTiming();
        match.reset(); // the engine's teardown is not part of the match
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["person_questions"] = questions;
    state.counters["winner"] = winner;
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OnePlayerMatch)->Arg(17)->ArgName("seed")->Unit(benchmark::kMillisecond);

} // namespace
