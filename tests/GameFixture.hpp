#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App.hpp"
#include "core/ControlPartida.hpp"
#include "core/fichaAtributos.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Label.hpp"

namespace ff::testing {

/// An engine with a fresh in-memory store and the game's scenes, run at
/// 60 frames per second, with the helpers the game's tests share.
///
/// Tests read what the match asked of its screen only through the helpers
/// under "the screen", so that they keep their meaning when the real panels
/// replace the first match screen: only those helpers then change.
class GameSession {
public:
    GameSession() {
        engine.SetPrefs(&prefs);
        ConfigureHeadless(engine);
    }

    /// Loads `scene` and runs its first frame.
    void Start(const std::string& scene) {
        engine.LoadScene(scene);
        engine.Tick(kFrame);
    }

    /// Runs frames for `seconds` of game time.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.Tick(kFrame);
    }

    /// Runs frames until `done` holds, for at most `limit` seconds; returns the seconds run.
    double RunUntil(const std::function<bool()>& done, double limit) {
        double t = 0.0;
        while (!done() && t < limit) {
            engine.Tick(kFrame);
            t += kFrame;
        }
        return t;
    }

    ControlPartida& Match() {
        Object* gc = engine.FindWithTag("GameController");
        EXPECT_NE(gc, nullptr);
        return *gc->GetComponent<ControlPartida>();
    }

    /// The match screen, for the taps and calls it takes.
    ControlInterfaz& Ui() { return *engine.FindWithTag("UIController")->GetComponent<ControlInterfaz>(); }

    /// Card `n` (1 to 24) of the board object named `board` ("P1Board0").
    fichaAtributos& Card(const std::string& board, int n) {
        return *engine.FindPath("//" + board + "/fichas/ficha" + std::to_string(n))->GetComponent<fichaAtributos>();
    }

    /// The text of the floating message.
    std::string Message() { return engine.FindWithTag("mensaje")->GetComponent<Label>()->text; }

    /// Times the sound `clip` has been played.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& s : engine.playedSounds()) n += s.clip == clip ? 1 : 0;
        return n;
    }

    // --- the screen: what the match asked of it ---------------------------------

    /// The side whose character choice has started; 0 before any.
    int ChoiceStartedFor() { return Ui().seleccionDe; }
    /// Turn switches the screen has followed.
    int TurnSwitchesSeen() { return Ui().turnosPasados; }
    /// Times the hand-over panel of a two-player match was asked for.
    int HandOversShown() { return Ui().cambiosDeJugador; }
    /// Times the game panel was opened.
    int GamePanelOpenings() { return Ui().panelJuegoAbierto; }
    /// Answers shown on the answer panel.
    int AnswersShown() { return Ui().respuestasMostradas; }
    /// The last answer shown: the question's text and the answer's ("Yes"/"No"), both as displayed.
    struct Answer {
        std::string question;
        std::string answer;
    };
    Answer LastAnswer() { return {Ui().respuestaPregunta, Ui().respuestaTexto}; }
    /// Times the computer-solved panel was opened.
    int ComputerSolved() { return Ui().resultadoCPUMostrado; }
    /// Card numbers laid down on the computer's board, in the order they fell.
    std::vector<int> CardsDownOnComputersBoard() { return Ui().fichasBajadasCPU; }
    /// The computer's remaining-cards count in the screen's header ("N / 24").
    std::string ComputersCountShown() { return Ui().restantesCPUTexto; }

    static constexpr double kFrame = 1.0 / 60.0;
    MemoryPreferenceStore prefs; // outlives the engine and its components
    Engine engine;
};

/// A test with one GameSession.
class GameFixture : public ::testing::Test, public GameSession {};

} // namespace ff::testing
