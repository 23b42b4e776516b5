#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ff::sound_synth {

/// A mono clip of 16-bit samples.
struct Pcm {
    int sampleRate = 44100;
    std::vector<std::int16_t> samples; // mono
};

/// The game's sound `clipName`, synthesized: "click", "coin", "correct",
/// "incorrect", "win", "lose", "touchCard", "fold", "buy", "chest", "rouletteTick",
/// "rouletteFinish", or "music" (a 15 s tune whose last sample leads into its
/// first, for playing on a loop). The same name always gives the same
/// samples; effects start and end in silence and never clip, and the music
/// sits well below the effects. Empty samples for an unknown clip.
Pcm Synthesize(const std::string& clipName);

/// The name of every clip Synthesize makes, for writing them all out as files.
std::vector<std::string> ClipNames();

} // namespace ff::sound_synth
