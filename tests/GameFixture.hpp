#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App.hpp"
#include "localization/Diccionario.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/TouchCamera.hpp"
#include "presentation/fichaAtributos.hpp"
#include "presentation/fichaMover.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "rules/Board.hpp"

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
        SetPrefs(engine, &prefs);
        ConfigureHeadless(engine);
        TouchCamera::ReiniciarBloqueo(); // process-wide: each session starts unlocked
    }

    /// Loads `scene` and runs its first frame.
    void Start(const std::string& scene) {
        engine.LoadScene(scene);
        seen_ = {};
        Tick();
    }

    /// Runs frames for `seconds` of game time.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) Tick();
    }

    /// Runs frames until `done` holds, for at most `limit` seconds; returns the seconds run.
    double RunUntil(const std::function<bool()>& done, double limit) {
        double t = 0.0;
        while (!done() && t < limit) {
            Tick();
            t += kFrame;
        }
        return t;
    }

    /// One frame of kFrame seconds; the screen's panels are looked at after it.
    void Tick() {
        engine.Tick(kFrame);
        Observe();
    }

    /// Taps the centre of the object at driver path `path` as a finger would,
    /// then runs one frame. Fails (and taps nothing) when the object is
    /// missing or inactive, or when something else is hit there.
    ::testing::AssertionResult Tap(const std::string& path) {
        Object* target = engine.FindPath(path);
        if (!target) return ::testing::AssertionFailure() << "no " << path;
        if (!target->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is inactive";
        const glm::vec2 centre = ui_layout::ScreenRect(*target, engine.screenSize).centre();
        Object* hit = ui::HitTest(engine, centre);
        bool inside = false;
        for (Object* o = hit; o && !inside; o = o->parent()) inside = o == target;
        if (!inside) return ::testing::AssertionFailure() << "a tap on " << path << " hits " << (hit ? hit->Path() : "nothing");
        engine.input().Push({InputEvent::Type::TouchDown, 99, centre, Key::Back});
        engine.input().Push({InputEvent::Type::TouchUp, 99, centre, Key::Back});
        Tick();
        return ::testing::AssertionSuccess();
    }

    /// Presses and releases the back key over one frame.
    void Back() {
        engine.input().Push({InputEvent::Type::KeyDown, 0, {}, Key::Back});
        Tick();
        engine.input().Push({InputEvent::Type::KeyUp, 0, {}, Key::Back});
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
    // Read from the match screen's panels. Counts are the times a panel came
    // up, as seen after each frame run through this session.

    /// Whether the scene holds the match screen's panels (the helpers below need them).
    bool ScreenBuilt() {
        ControlInterfaz& ui = Ui();
        return ui.panelElegirFicha && ui.panelJuego && ui.panelRespuesta && ui.panelChangePlayer &&
               ui.panelCPUResolved && ui.panelCPU;
    }
    /// The side whose character choice is on screen: the choice grid is up and
    /// its "desc" names that side; 0 otherwise.
    int ChoiceStartedFor() {
        Object* grid = Ui().panelElegirFicha.get();
        if (!grid || !grid->activeSelf()) return 0;
        const std::string desc = TextOf(grid->FindChild("desc"));
        for (int side = 1; side <= 2; ++side)
            if (desc == FillNumber(Diccionario::ChooseCharacterDesc(), side)) return side;
        if (desc == Diccionario::ChooseYourCharacter()) return 1;
        return 0;
    }
    /// Turn switches the screen has followed.
    int TurnSwitchesSeen() { return Ui().turnosPasados; }
    /// Times the hand-over panel of a two-player match came up.
    int HandOversShown() { return seen_.handOvers; }
    /// Times the game panel came up.
    int GamePanelOpenings() { return seen_.gamePanels; }
    /// Times the answer panel came up.
    int AnswersShown() { return seen_.answers; }
    /// The answer on the answer panel: the question's text and the answer word
    /// ("Yes"/"No" in the current language) inside its "Answer: {0}" line.
    struct Answer {
        std::string question;
        std::string answer;
    };
    Answer LastAnswer() {
        Object* panel = Ui().panelRespuesta.get();
        Object* texts = panel ? panel->FindChild("Panel") : nullptr;
        if (!texts) return {};
        const std::string line = TextOf(texts->FindChild("respuesta"));
        const std::string frame = Diccionario::ResponseResponse();
        const std::size_t hole = frame.find("{0}");
        std::string word = line;
        if (hole != std::string::npos && line.size() >= frame.size() - 3 && line.compare(0, hole, frame, 0, hole) == 0)
            word = line.substr(hole, line.size() - (frame.size() - 3));
        return {TextOf(texts->FindChild("pregunta")), word};
    }
    /// Times the computer-solved panel came up.
    int ComputerSolved() { return seen_.computerSolvedTimes; }
    /// Card numbers lying down on the computer's board (player 2's), ascending.
    std::vector<int> CardsDownOnComputersBoard() {
        std::vector<int> down;
        Object* board = Match().tableroJugador2.get();
        Object* cards = board ? board->FindChild("fichas") : nullptr;
        for (int n = 1; cards && n <= kCardCount; ++n)
            if (Lies(cards->FindChild("ficha" + std::to_string(n)))) down.push_back(n);
        return down;
    }
    /// The computer's remaining-cards count in the screen's header ("N / 24").
    std::string ComputersCountShown() {
        Object* header = Ui().panelCPU.get();
        return header ? TextOf(header->FindChild("remaining")) : std::string();
    }
    /// Whether `card` lies down: its card mover says it is closed (folded or folding).
    static bool Lies(Object* card) {
        const fichaMover* mover = card ? card->GetComponent<fichaMover>() : nullptr;
        return mover && mover->isClosed;
    }
    /// Runs frames until no card of the scene's boards is folding or standing
    /// up, for at most `limit` seconds; returns whether they all came to rest.
    bool CardsAtRest(double limit = 5.0) {
        const auto moving = [&] {
            for (const char* board : {"P1Board0", "P1Board1", "P1Board2", "P2Board0", "P2Board1", "P2Board2"})
                for (int n = 1; n <= kCardCount; ++n) {
                    Object* card = engine.FindPath("//" + std::string(board) + "/fichas/ficha" + std::to_string(n));
                    const fichaMover* mover = card ? card->GetComponent<fichaMover>() : nullptr;
                    if (mover && mover->enMovimiento()) return true;
                }
            return false;
        };
        RunUntil([&] { return !moving(); }, limit);
        return !moving();
    }
    /// The text of the label on `o`, or "" when there is none.
    static std::string TextOf(Object* o) {
        const Label* label = o ? o->GetComponent<Label>() : nullptr;
        return label ? label->text : std::string();
    }
    /// `text` with every "{0}" replaced by `n`.
    static std::string FillNumber(std::string text, int n) {
        const std::string value = std::to_string(n);
        for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
            text.replace(at, 3, value);
        return text;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    MemoryPreferenceStore prefs; // outlives the engine and its components
    Engine engine;

private:
    struct Seen {
        bool answer = false, computerSolved = false, handOver = false, gamePanel = false;
        int answers = 0, computerSolvedTimes = 0, handOvers = 0, gamePanels = 0;
    };
    static bool Up(const Ref<Object>& panel) { return panel && panel->activeSelf(); }
    static void Count(bool up, bool& was, int& times) {
        if (up && !was) ++times;
        was = up;
    }
    void Observe() {
        Object* holder = engine.FindWithTag("UIController");
        const ControlInterfaz* ui = holder ? holder->GetComponent<ControlInterfaz>() : nullptr;
        if (!ui) return;
        Count(Up(ui->panelRespuesta), seen_.answer, seen_.answers);
        Count(Up(ui->panelCPUResolved), seen_.computerSolved, seen_.computerSolvedTimes);
        Count(Up(ui->panelChangePlayer), seen_.handOver, seen_.handOvers);
        Count(Up(ui->panelJuego), seen_.gamePanel, seen_.gamePanels);
    }
    Seen seen_;
};

/// A test with one GameSession.
class GameFixture : public ::testing::Test, public GameSession {};

} // namespace ff::testing
