// The sound output with sounds the game makes itself: what is asked for
// before its clip is made plays once the clip comes. OpenAL's null driver
// stands in for a sound card, so no sound is heard.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/openal/AudioOutput.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::openal {
namespace {

// "hush" is made with no samples; every other clip is a tenth of a second of tone.
PcmClip Tone(const std::string& name) {
    if (name == "hush") return PcmClip{};
    PcmClip clip{22050, 1, std::vector<std::int16_t>(2205)};
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.1 * static_cast<double>(i)));
    return clip;
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        output = AudioOutput::Open(engine.log(), engine.resources(), MadeClips{{"tone", "music", "hush"}, Tone});
        if (!output) GTEST_SKIP() << "OpenAL has no null driver here";
        Object* o = engine.CreateObject("music");
        source = o->AddComponent<AudioSource>();
        source->loop = true;
        path = o->Path();
    }

    // Runs the output's frames until nothing waits for a clip; false when
    // something still does after a long while (a loaded machine included).
    bool UpdateUntilNothingWaits() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output->AwaitsClips() && std::chrono::steady_clock::now() < until) {
            output->Update(engine);
            std::this_thread::yield();
        }
        return !output->AwaitsClips();
    }

    Engine engine;
    std::unique_ptr<AudioOutput> output;
    AudioSource* source = nullptr;
    std::string path;
};

TEST_F(AudioOutputTest, SoundsAskedForBeforeTheirClipIsMadePlayWhenItComes) {
    output->Play(engine, {"music", path, false});
    output->Play(engine, {"tone", path, true});
    output->Update(engine);
    EXPECT_TRUE(output->AwaitsClips()) << "nothing is made before StartMaking";

    output->StartMaking();
    EXPECT_TRUE(UpdateUntilNothingWaits());
    // Made once: asked again, it plays at once.
    output->Play(engine, {"tone", path, true});
    EXPECT_FALSE(output->AwaitsClips());
}

TEST_F(AudioOutputTest, AMadeClipWithNoSamplesEndsTheWaitSilently) {
    output->Play(engine, {"hush", path, false});
    output->Play(engine, {"hush", path, true});
    output->StartMaking();
    EXPECT_TRUE(UpdateUntilNothingWaits()) << "a still screen would look for it for ever";
    output->Refresh(); // the page's call once its files land: a made clip is not looked for again
    EXPECT_FALSE(output->AwaitsClips());
}

TEST_F(AudioOutputTest, AMutedOneShotWaitsForNothing) {
    source->mute = true;
    output->Play(engine, {"tone", path, true});
    EXPECT_FALSE(output->AwaitsClips());
}

TEST_F(AudioOutputTest, AClipNotMadeHereIsReadAndWaitsForNothing) {
    output->Play(engine, {"thunder", path, false});
    output->Play(engine, {"thunder", path, true});
    EXPECT_FALSE(output->AwaitsClips());
}

} // namespace
} // namespace ff::openal
