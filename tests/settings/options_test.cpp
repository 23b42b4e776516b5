/*
 * Checks the sound, music, language and board colour settings of `options` against a started room
 * and the stored preferences. The fixture finds the switches and the music source by tag; the
 * tests then set a preference, call a switch or a static method, and read back the preference or
 * the engine's state. The board colours need no room, so their test does without the fixture.
 */
#include "settings/options.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "platform/audio/AudioSource.hpp"

namespace ff {
namespace {

class OptionsTest : public testing::GameFixture {
protected:
    // Starts the room first, since both tagged objects are looked up in it.
    OptionsTest() {
        Start("room1");
        switches = engine.FindWithTag("audioSourceSfx")->GetComponent<options>();
        music = engine.FindWithTag("music")->GetComponent<AudioSource>();
    }
    // Counts the "click" one-shots recorded so far, not just the latest, so a test with several
    // rounds has to subtract an earlier count.
    std::size_t Effects() const {
        std::size_t n = 0;
        for (const auto& s : engine.playedSounds()) n += s.oneShot && s.clip == "click" ? 1 : 0;
        return n;
    }
    const AudioClip click{"click"};
    options* switches = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(OptionsTest, EffectsPlayOnlyWhileSfxIsExactlyOne) {
    const struct {
        int sfx;
        bool plays;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        prefs.SetInt("SFX", c.sfx);
        // Taken anew each round: the click played for SFX 1 is still counted when 0, 2 and -1 are
        // tried.
        const auto before = Effects();
        options::PlayClip(&click);
        EXPECT_EQ(Effects() - before, c.plays ? 1u : 0u) << "SFX " << c.sfx;
    }
}

TEST_F(OptionsTest, EffectsSwitchTurnsAnyOtherValueOn) {
    // 2 counts as off, so the first switch stores 1 and the second stores 0.
    prefs.SetInt("SFX", 2);
    switches->TurnOnOffSfx();
    EXPECT_EQ(prefs.GetInt("SFX"), 1);
    options::PlayClip(&click);
    EXPECT_EQ(Effects(), 1u) << "the next click sounds";
    switches->TurnOnOffSfx();
    EXPECT_EQ(prefs.GetInt("SFX"), 0);
}

TEST_F(OptionsTest, MusicSwitchMutesAndUnmutesAtOnce) {
    prefs.SetInt("MUSIC", 1);
    options::LoadMusicStatus();
    EXPECT_FALSE(music->mute);
    switches->TurnOnOffMusic();
    EXPECT_EQ(prefs.GetInt("MUSIC"), 0);
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(music->isPlaying()) << "muted music keeps its place";
    switches->TurnOnOffMusic();
    EXPECT_FALSE(music->mute);
}

TEST_F(OptionsTest, ChangeLanguageStoresTheCodeUnchanged) {
    switches->ChangeLanguage("pt");
    EXPECT_EQ(prefs.GetString("LANGUAGE"), "pt");
}

TEST_F(OptionsTest, NoSourcesMeansNothingHappens) {
    engine.FindWithTag("audioSourceSfx")->SetActive(false);
    engine.FindWithTag("music")->SetActive(false);
    // Effects are on, so the silence comes from the inactive source and not from the preference.
    prefs.SetInt("SFX", 1);
    options::PlayClip(&click);
    options::LoadMusicStatus();
    EXPECT_EQ(Effects(), 0u);
}

TEST(BoardColors, TableAndOutOfRangeIndices) {
    EXPECT_EQ(options::BoardColors(13), (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(options::BoardColors(1), (Color{0.88f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(options::BoardColors(9), (Color{0.0f, 0.6f, 1.0f, 1.0f}));
    // Valid indices run from 0 to 13; 14 and -1 lie just past either end and get index 0's colour.
    for (int bad : {14, -1, 1000, -1000}) EXPECT_EQ(options::BoardColors(bad), options::BoardColors(0)) << bad;
    for (int i = 0; i < 14; ++i) EXPECT_EQ(options::BoardColors(i).a, 1.0f);
}

} // namespace
} // namespace ff
