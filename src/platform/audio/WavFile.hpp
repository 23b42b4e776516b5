#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ff {

class Resources;

/// A sound as 16-bit samples; with two channels they alternate left, right.
struct PcmClip {
    int sampleRate = 44100; // samples a second per channel
    int channels = 1;       // 1 or 2
    std::vector<std::int16_t> samples;

    /// Length in seconds.
    double seconds() const {
        return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
    }
};

/// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo; chunks other than
/// "fmt " and "data" are skipped. Nothing when the file is missing, truncated
/// or of another encoding.
std::optional<PcmClip> ReadWav(const std::filesystem::path& file);
/// Writes `clip` as a RIFF WAVE file of 16-bit PCM; false when it cannot be written.
bool WriteWav(const std::filesystem::path& file, const PcmClip& clip);

/// Where the sound named `clip` ("click", "music") ships: `sounds/<clip>.wav`
/// under the first asset folder that has it, or nothing.
std::optional<std::filesystem::path> FindSoundFile(const Resources& resources, const std::string& clip);

} // namespace ff
