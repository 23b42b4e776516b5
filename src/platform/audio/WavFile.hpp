#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ff {

class Log;
class Resources;

/// The largest sound file read, in bytes (the music loop is a few megabytes).
inline constexpr std::uintmax_t kMostWavBytes = 64u << 20;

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

/// Decodes the `size` bytes of a RIFF WAVE file of 16-bit PCM, mono or
/// stereo, at 4 000 to 192 000 samples a second; chunks other than "fmt " and
/// "data" are skipped. Nothing, with the reason in `why`, when the bytes are
/// truncated (a chunk claims more than there is), of another encoding, or
/// of an absurd channel count or rate.
std::optional<PcmClip> DecodeWav(const std::uint8_t* bytes, std::size_t size, std::string& why);
/// Reads and decodes a WAVE file (see DecodeWav); nothing when it is missing
/// (quietly) or cannot be used (with a line naming the file and why in
/// `log`, when given).
std::optional<PcmClip> ReadWav(const std::filesystem::path& file, Log* log = nullptr);
/// Writes `clip` as a RIFF WAVE file of 16-bit PCM; false when it cannot be written.
bool WriteWav(const std::filesystem::path& file, const PcmClip& clip);

/// Where the sound named `clip` ("click", "music") ships: `sounds/<clip>.wav`
/// under the first asset folder that has it, or nothing.
std::optional<std::filesystem::path> FindSoundFile(const Resources& resources, const std::string& clip);

} // namespace ff
