#include "content/SoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ff {
namespace {

using sound_synth::Pcm;
using sound_synth::Synthesize;

struct Clip {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Every clip the game plays, with the length it should have: a click or a
// tick is a blip, a jingle is over in a couple of seconds, the music loops.
const Clip kClips[] = {
    {"click", 0.01, 0.2},    {"rouletteTick", 0.01, 0.2}, {"touchCard", 0.05, 0.4},     {"coin", 0.2, 1.0},
    {"buy", 0.3, 1.5},       {"correct", 0.3, 1.5},       {"incorrect", 0.3, 1.5},      {"rouletteFinish", 0.3, 1.5},
    {"chest", 0.5, 2.5},     {"win", 0.8, 3.0},           {"lose", 0.8, 3.0},           {"music", 8.0, 16.0},
    {"fold", 0.05, 0.3},
};

int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t x : s) peak = std::max(peak, std::abs(int(x)));
    return peak;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

double Seconds(const Pcm& p) { return double(p.samples.size()) / p.sampleRate; }

TEST(SoundSynth, EveryClipIsAudibleUnclippedAndOfItsLength) {
    for (const Clip& c : kClips) {
        SCOPED_TRACE(c.name);
        const Pcm p = Synthesize(c.name);
        EXPECT_EQ(p.sampleRate, 44100);
        ASSERT_FALSE(p.samples.empty());
        EXPECT_GE(Seconds(p), c.minSeconds);
        EXPECT_LE(Seconds(p), c.maxSeconds);
        const int peak = Peak(p.samples);
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 4000) << "too quiet to hear over the music";
    }
}

TEST(SoundSynth, EffectsStartAndEndInSilence) {
    // A clip that starts or stops on a non-zero sample pops.
    for (const Clip& c : kClips) {
        if (std::string(c.name) == "music") continue;
        SCOPED_TRACE(c.name);
        const Pcm p = Synthesize(c.name);
        ASSERT_GT(p.samples.size(), 100U);
        const int edge = Peak(p.samples) / 50;
        EXPECT_LE(std::abs(int(p.samples.front())), edge);
        EXPECT_LE(std::abs(int(p.samples.back())), edge);
        // No instant onset either: the first few samples still ramp up.
        EXPECT_LT(Peak(std::vector<std::int16_t>(p.samples.begin(), p.samples.begin() + 8)), Peak(p.samples) / 4);
    }
}

TEST(SoundSynth, MusicLoopsWithoutASeam) {
    const Pcm m = Synthesize("music");
    const std::vector<std::int16_t>& s = m.samples;
    ASSERT_GT(s.size(), 44100U);
    const std::size_t n = s.size();

    // Played on a loop, the last sample is followed by the first: that step,
    // and the change of slope across it, must look like the steps just
    // before and after it, not like a cut.
    auto at = [&](long i) { return int(s[std::size_t((i % long(n) + long(n)) % long(n))]); };
    const long seam = long(n);  // between sample n - 1 and sample 0
    const long near = m.sampleRate / 500;  // 2 ms either side
    int localStep = 0, localBend = 0;
    for (long i = seam - near; i <= seam + near; ++i) {
        if (i == seam || i == seam + 1) continue;
        localStep = std::max(localStep, std::abs(at(i) - at(i - 1)));
        localBend = std::max(localBend, std::abs(at(i) - 2 * at(i - 1) + at(i - 2)));
    }
    EXPECT_LE(std::abs(at(seam) - at(seam - 1)), 2 * localStep + 8);
    EXPECT_LE(std::abs(at(seam) - 2 * at(seam - 1) + at(seam - 2)), 2 * localBend + 8);
    EXPECT_LE(std::abs(at(seam + 1) - 2 * at(seam) + at(seam - 1)), 2 * localBend + 8);

    // Nor does it get there by fading out and in: every quarter second of
    // the loop, its ends included, carries the tune.
    const double whole = Rms(s, 0, n);
    const std::size_t quarter = std::size_t(m.sampleRate) / 4;
    for (std::size_t from = 0; from + quarter <= n; from += quarter / 2)
        EXPECT_GT(Rms(s, from, from + quarter), whole * 0.1) << "quiet stretch at " << double(from) / m.sampleRate << " s";
    EXPECT_GT(Rms(s, n - quarter, n), whole * 0.1);
}

TEST(SoundSynth, MusicSitsBelowEveryEffect) {
    const Pcm music = Synthesize("music");
    const int musicPeak = Peak(music.samples);
    for (const Clip& c : kClips) {
        if (std::string(c.name) == "music") continue;
        EXPECT_LT(musicPeak, Peak(Synthesize(c.name).samples)) << c.name;
    }
}

TEST(SoundSynth, SameNameSameSamples) {
    for (const Clip& c : kClips) {
        const Pcm a = Synthesize(c.name);
        const Pcm b = Synthesize(c.name);
        EXPECT_EQ(a.sampleRate, b.sampleRate) << c.name;
        EXPECT_TRUE(a.samples == b.samples) << c.name;
    }
}

TEST(SoundSynth, ClipsAreDistinct) {
    // A table slip that maps two names to one maker would pass every other check.
    std::vector<Pcm> all;
    for (const Clip& c : kClips) all.push_back(Synthesize(c.name));
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].samples == all[j].samples) << kClips[i].name << " = " << kClips[j].name;
}

TEST(SoundSynth, UnknownNamesGiveNoSamples) {
    for (const char* name : {"", "Click", "music ", "explosion", "touchcard"})
        EXPECT_TRUE(Synthesize(name).samples.empty()) << '"' << name << '"';
}

} // namespace
} // namespace ff
