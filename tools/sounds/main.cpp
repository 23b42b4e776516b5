// Writes the game's synthesized sounds as WAV files, so that any backend
// plays them as ordinary assets.
//
//   facefold_sounds OUTDIR
//
// OUTDIR/sounds receives <clip>.wav for every clip. A file whose bytes would
// not change is left alone, so a rebuild does not touch it.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "content/SoundSynth.hpp"
#include "platform/audio/WavFile.hpp"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: facefold_sounds OUTDIR\n";
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "sounds";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const std::string& name : ff::sound_synth::ClipNames()) {
        ff::sound_synth::Pcm pcm = ff::sound_synth::Synthesize(name);
        const ff::PcmClip clip{pcm.sampleRate, 1, std::move(pcm.samples)};
        const fs::path file = dir / (name + ".wav");
        const fs::path fresh = dir / (name + ".wav.new");
        if (!ff::WriteWav(fresh, clip)) {
            std::cerr << "facefold_sounds: cannot write " << fresh << '\n';
            return 1;
        }
        if (fs::exists(file) && Contents(file) == Contents(fresh)) fs::remove(fresh);
        else fs::rename(fresh, file);
    }
    return 0;
}
