#pragma once
// A match on the real room1 scene, played through the screen's own controls.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "ads/ADManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "presentation/TouchCamera.hpp"
#include "presentation/blink.hpp"

namespace ff::testing {

/// Game services whose reports wait for the test to complete them.
class RecordingServices final : public GameServices {
public:
    bool signedIn = true;
    struct Report {
        std::string leaderboard;
        std::int64_t score;
    };
    std::vector<Report> reports;
    std::vector<std::function<void(bool)>> pending;

    bool IsSignedIn() const override { return signedIn; }
    void ReportScore(const std::string& leaderboard, std::int64_t score, std::function<void(bool)> done) override {
        reports.push_back({leaderboard, score});
        pending.push_back(std::move(done));
    }
    /// Completes every waiting report with `ok`.
    void Complete(bool ok) {
        for (auto& done : std::exchange(pending, {}))
            if (done) done(ok);
    }
};

class ScreenFixture : public GameFixture {
protected:
    void SetUp() override { SetGameServices(engine, &services); }
    void TearDown() override { SetGameServices(engine, nullptr); }

    /// A fresh match scene after its first frame: `players` 1 or 2, the
    /// stored starter `whoStarts` (0 tosses the coin), effects and music on,
    /// colours 3 and 9.
    void StartMatch(int players, int whoStarts = 1) {
        prefs.SetInt("PLAYERS", players);
        prefs.SetInt("WHOSTARTS", whoStarts);
        prefs.SetInt("SFX", 1);
        if (!prefs.HasKey("MUSIC")) prefs.SetInt("MUSIC", 1);
        prefs.SetInt("P1C", 3);
        prefs.SetInt("P2C", 9);
        Start("room1");
    }

    /// Picks `p1` on the choice grid and, in a two-player match, `p2` for
    /// player 2; in a one-player match the computer's card becomes `p2`.
    /// Then plays on, with a stored starter, until the starter's game panel is up.
    void ChooseAndPlay(int p1, int p2) {
        RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
        ASSERT_EQ(ChoiceStartedFor(), 1);
        ASSERT_TRUE(Tap("//panelElegirFicha/" + std::to_string(p1)));
        ASSERT_TRUE(Tap("//panelElegirFicha/close"));
        ControlPartida& m = Match();
        if (prefs.GetInt("PLAYERS") == 2) {
            // Player 1 hands the device over before player 2 chooses.
            ASSERT_TRUE(Up("//panelChangePlayer"));
            ASSERT_TRUE(Tap("//panelChangePlayer"));
            ASSERT_EQ(ChoiceStartedFor(), 2);
            ASSERT_TRUE(Tap("//panelElegirFicha/" + std::to_string(p2)));
            ASSERT_TRUE(Tap("//panelElegirFicha/close"));
        } else {
            m.player2CharId = p2;
            m.personajePlayer2 = &Card("P2Board0", p2);
        }
        ASSERT_NE(prefs.GetInt("WHOSTARTS"), 0) << "a coin toss is played by its own tests";
        ASSERT_LT(RunUntil([&] { return m.partidaIniciada; }, 40.0), 40.0);
        if (prefs.GetInt("PLAYERS") == 2) {
            RunUntil([&] { return Up("//panelChangePlayer"); }, 3.0);
            ASSERT_TRUE(Tap("//panelChangePlayer"));
        }
        Wait(1.6); // "Game start!"
        ASSERT_TRUE(Up("//panelJuego"));
    }

    /// Asks question type `type` from the game panel through its category;
    /// the answer is then up, and ready for a tap (a just-shown answer
    /// ignores taps for half a second).
    void Ask(const std::string& category, const std::string& type) {
        ASSERT_TRUE(Tap("//panelJuego/newQuestion"));
        ASSERT_TRUE(Tap("//panelPreguntas/ventana/" + category));
        ASSERT_TRUE(Tap("//" + CategoryPanel(category) + "/ventana/" + type));
        ASSERT_TRUE(Tap("//panelConfirm/ventana/confirm"));
        Wait(0.5);
    }
    static std::string CategoryPanel(const std::string& category) {
        if (category == "hair") return "panelHair";
        if (category == "eyes") return "panelEyes";
        if (category == "accessories") return "panelAccessories";
        return "panelOther";
    }

    bool Up(const std::string& path) {
        Object* o = engine.FindPath(path);
        return o && o->activeSelf();
    }
    std::string Text(const std::string& path) { return TextOf(engine.FindPath(path)); }
    Image* ImageAt(const std::string& path) {
        Object* o = engine.FindPath(path);
        return o ? o->GetComponent<Image>() : nullptr;
    }
    bool Interactable(const std::string& path) {
        Object* o = engine.FindPath(path);
        const Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->interactable;
    }
    /// The grid cell `n`'s state: crossed out, and the alpha (0 to 255) of its picture.
    bool Crossed(int n) {
        const Image* cross = ImageAt("//panelFichas/" + std::to_string(n) + "/cross");
        return cross && cross->enabled();
    }
    int PictureAlpha(int n) {
        const Image* pic = ImageAt("//panelFichas/" + std::to_string(n) + "/pic");
        return pic ? static_cast<int>(pic->color.a * 255.0f + 0.5f) : -1;
    }
    bool Marked(int n) { return Up("//panelFichas/" + std::to_string(n) + "/assistant"); }
    /// Whether cell `n`'s blink runs its fades.
    bool Blinking(int n) {
        Object* cell = engine.FindPath("//panelFichas/" + std::to_string(n));
        const blink* b = cell ? cell->GetComponent<blink>() : nullptr;
        return b && b->IsInvoking("ChangeAlpha");
    }
    /// Whether card `n` of the board object named `board` lies down.
    bool LiesOn(const std::string& board, int n) {
        return Lies(engine.FindPath("//" + board + "/fichas/ficha" + std::to_string(n)));
    }
    /// Folds card `n` of the board object named `board` down, as the match
    /// would, and runs frames until it lies still.
    void LayDown(const std::string& board, int n) {
        engine.FindPath("//" + board + "/fichas/ficha" + std::to_string(n))->GetComponent<fichaMover>()->BajarFicha();
        ASSERT_TRUE(CardsAtRest());
    }
    bool CameraLocked() { return TouchCamera::EstaCamaraBloqueada(); }
    bool MusicMuted() { return engine.FindWithTag("music")->GetComponent<AudioSource>()->mute; }
    /// The host reports the last requested video as watched.
    void VideoWatched() { ADManager::Instance().Video_CallBack(); }

    RecordingServices services;
};

} // namespace ff::testing
