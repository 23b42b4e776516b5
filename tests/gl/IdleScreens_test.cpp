// The game's own screens at rest, as the window sees them: once the menu, the
// table waiting for the player and the match's result have settled, no frame
// is drawn and the loop sleeps until input.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "presentation/Celebration.hpp"
#include "presentation/CoinCounter.hpp"
#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphBake.hpp"
#include "platform/render/FrameChange.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace ff::gl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AnyPicture final : public UiPictures {
public:
    glm::ivec2 SizeOf(const Texture&) override { return {256, 320}; }
};

struct Loop {
    Loop(Engine& e, const TextStyles& styles) : engine(e), builder(styles) {}
    Engine& engine;
    UiDrawListBuilder builder;
    AnyPicture pictures;
    FrameChange change;
    double wait = 0.0;
    int draws = 0, ticks = 0;

    // A tick per frame while something may move; asleep otherwise, here until
    // the end of the run (no input comes).
    void Run(double seconds) {
        double left = seconds;
        while (left > 1e-9) {
            if (wait > left) return;
            const double dt = wait > 0.0 ? wait : kFrame;
            if (wait > 0.0) change.WokeUp();
            left -= dt;
            engine.Tick(dt);
            ++ticks;
            const UiDrawList& ui = builder.Build(engine, engine.screenSize, {}, pictures);
            const SceneView scene = CaptureScene(engine, glm::ivec2(engine.screenSize));
            const bool drew = change.Differs(ui, scene);
            if (drew) {
                change.MarkShown(ui, scene);
                ++draws;
            }
            wait = change.SecondsToWait(engine, drew);
        }
    }
};

TEST(IdleScreens, TheMenuAndTheWaitingTableDrawNothingOnceSettled) {
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    struct Case {
        const char* what;
        const char* script;
        double settle;
    };
    const Case cases[] = {
        // The menu hears of every change of the store: it has nothing to look at on a timer.
        {"the menu", "start\n", 3.0},
        {"the table, one player", "pref-int PLAYERS 1\nstart room1\n", 8.0},
        {"the table, two players", "pref-int PLAYERS 2\nstart room1\n", 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::istringstream script(c.script);
        ASSERT_EQ(driver.Run(script), 0) << err.str();
        Loop loop(driver.engine(), styles);
        loop.Run(c.settle);
        EXPECT_GT(loop.draws, 0) << "the first frame";
        loop.draws = loop.ticks = 0;
        constexpr double kIdle = 20.0;
        loop.Run(kIdle);
        EXPECT_EQ(loop.draws, 0);
        EXPECT_TRUE(std::isinf(loop.wait)) << "waits " << loop.wait << " s";
        EXPECT_EQ(loop.ticks, 0);
    }
}

// The gifts panel with a chest locked for hours: its countdown is the only
// change, and the loop wakes for it once a second, when the text changes.
TEST(IdleScreens, TheGiftsCountdownWakesOnlyWhenItsTextChanges) {
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    MemoryPreferenceStore store;
    std::ostringstream out, err;
    ScriptDriver driver(store, out, err);
    std::istringstream script("now 2026-12-23T10:00:00Z\n"
                              "pref-text NEXT_CHEST \"2026-12-23 21:00:00\"\n"
                              "start\n"
                              "tap //ShowPanelGifts\n"
                              "expect active //panelGifts/chestCountdown\n");
    ASSERT_EQ(driver.Run(script), 0) << err.str();
    Loop loop(driver.engine(), styles);
    loop.Run(3.0); // the panel's fade
    loop.draws = loop.ticks = 0;
    constexpr int kSeconds = 10;
    loop.Run(kSeconds);
    EXPECT_EQ(loop.draws, kSeconds) << "one new text a second";
    // Each wake-up runs its few ticks and sleeps again, one a second.
    EXPECT_LE(loop.ticks, kSeconds * FrameChange::kWakeTicks);
}

// The result screen moves while it comes in (the celebration, the coins
// counting up), then stays still: nothing left over from the match's last
// turn (the floating message, the turn banner) may keep it drawing.
TEST(IdleScreens, TheResultDrawsNothingOnceItsMotionHasEnded) {
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    // Seed 7 gives the computer card 16; the player picks card 3.
    const std::string choice = "seed 7\npref-int PLAYERS 1\npref-int SFX 1\n";
    const std::string name = "tap //panelJuego/resolver\ntap //panelFichas/{card}\ntap //panelConfirmResolver/ventana/confirm\n";
    struct Case {
        const char* what;
        std::string script;
        const char* card;
        const char* title;
    };
    const Case cases[] = {
        {"a victory", choice + "pref-int WHOSTARTS 1\nstart room1\nwait 2.6\ntap //panelElegirFicha/3\n"
                                 "tap //panelElegirFicha/close\nwait 6.6\n",
         "16", "VICTORY!"},
        // Named straight after the computer's question: the message and the
        // banner that give the turn back are still fading in.
        {"a defeat named as the turn comes back", choice + "pref-int WHOSTARTS 2\nstart room1\nwait 2.6\n"
                                 "tap //panelElegirFicha/3\ntap //panelElegirFicha/close\nwait 6.65\n"
                                 "tap //panelRespuesta\nwait 0.5\ntap //panelRespuesta\n",
         "1", "YOU LOSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::string script = c.script + name;
        script.replace(script.find("{card}"), 6, c.card);
        script += std::string("expect text //panelGameResult/title \"") + c.title + "\"\n";
        std::istringstream in(script);
        ASSERT_EQ(driver.Run(in), 0) << err.str();
        Engine& engine = driver.engine();
        const Celebration& motion = *engine.FindPath("//panelGameResult")->GetComponent<Celebration>();
        const CoinCounter& coins = *engine.FindPath("//panelGameResult/rewardPanel/qty")->GetComponent<CoinCounter>();
        Loop loop(engine, styles);
        // The longer of the celebration and the count, from the result's first frame.
        loop.Run(std::max<double>(motion.length, coins.countSeconds) + kFrame);
        EXPECT_GT(loop.draws, 0) << "the result comes in";
        EXPECT_FALSE(coins.counting());
        loop.draws = loop.ticks = 0;
        loop.Run(20.0);
        EXPECT_EQ(loop.draws, 0);
        EXPECT_TRUE(std::isinf(loop.wait)) << "waits " << loop.wait << " s";
    }
}

// An English start shows Chinese only in the support line's prefix and the
// language's flag: those come from the build's small cut of the Chinese font
// (as do their glyph fields), and the whole font (5 MB) is never read. Chinese itself still draws its
// other characters from the whole font.
TEST(IdleScreens, AnEnglishMenuReadsOnlyTheSmallCutOfTheChineseFont) {
    const std::filesystem::path generated = FACEFOLD_GENERATED_ASSETS_DIR;
    const std::filesystem::path cut = generated / FontFiles::kCjkCutPath;
    if (!std::filesystem::exists(cut)) GTEST_SKIP() << "no cut of the Chinese font (python3-fonttools)";
    const FontFiles files = FontFiles::WithCjkCut({generated});
    const std::filesystem::path whole = files.regular.back();
    struct Case {
        const char* language;
        bool readsWhole;
    };
    for (const Case c : {Case{"English", false}, Case{"Chinese", true}}) {
        SCOPED_TRACE(c.language);
        const FontSet fonts(files);
        // The window loads the build's glyph fields first, which checks each font they came from.
        ASSERT_TRUE(GlyphBake::Load(generated / "glyphs.sdf", fonts));
        const FontSetStyles styles(fonts);
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::istringstream script(std::string("language ") + c.language + "\nstart\n");
        ASSERT_EQ(driver.Run(script), 0) << err.str();
        Loop loop(driver.engine(), styles);
        loop.Run(1.0);
        ASSERT_GT(loop.draws, 0);
        EXPECT_EQ(fonts.Tried(whole), c.readsWhole);
    }
}

} // namespace
} // namespace ff::gl
