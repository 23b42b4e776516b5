/*
 * Converts between WAVE bytes and PcmClip, and looks up a sound's file in the asset folders.
 * ReadWav checks the file's size, loads it whole and hands it to DecodeWav, which walks the chunks
 * and gives the reason for a refusal back through `why`; ReadWav then logs that reason. WriteWav
 * builds a 44-byte header and the samples in memory and writes them in one go. Nothing is kept
 * between calls.
 */
#include "platform/audio/WavFile.hpp"

#include <cstring>
#include <fstream>

#include "platform/system/Log.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// Rates outside telephone quality to studio masters are damage.
constexpr std::uint32_t kFewestSamplesASecond = 4000;
constexpr std::uint32_t kMostSamplesASecond = 192000;

// WAVE is little-endian whatever the machine is.
std::uint32_t Read32(const std::uint8_t* p) {
    // Each byte is widened before its shift: left as an int, a top byte of 128 or more would not
    // fit once moved up by 24.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// The low byte comes first: 0x44 0xAC reads as 0xAC44, which is 44100.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Takes exactly four characters, so a shorter name needs its padding space, as in "fmt ".
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

} // namespace

std::optional<PcmClip> DecodeWav(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    // The size test comes first, as the two tags reach up to byte 11.
    if (!bytes || size < 12 || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE")) {
        why = "not a WAVE file";
        return std::nullopt;
    }
    PcmClip clip;
    bool haveFormat = false;
    std::size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header and end the walk; so does a last odd
    // chunk without its pad byte, which leaves `at` one past `size`.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = bytes + at;
        const std::size_t length = Read32(chunk + 4);
        const std::uint8_t* body = chunk + 8;
        // Compared by subtraction, which the loop's condition keeps from going below zero, while
        // adding a huge `length` to `at` could wrap where size_t has 32 bits. With `size` 50 and
        // `at` 36, 6 bytes remain and a length of 7 is refused.
        if (length > size - at - 8) {
            why = "a chunk claims " + std::to_string(length) + " bytes and the file has " + std::to_string(size - at - 8) +
                  " after it";
            return std::nullopt;
        }
        if (IsTag(chunk, "fmt ")) {
            // The fields read below end at byte 16; a longer format chunk is accepted and its
            // extra bytes are skipped.
            if (length < 16) {
                why = "the format chunk is too short";
                return std::nullopt;
            }
            const std::uint16_t format = Read16(body);
            const std::uint16_t bits = Read16(body + 14);
            clip.channels = Read16(body + 2);
            const std::uint32_t rate = Read32(body + 4);
            if (format != kPcmFormat || bits != kBitsPerSample) {
                why = "format " + std::to_string(format) + " with " + std::to_string(bits) + " bits (16-bit PCM only)";
                return std::nullopt;
            }
            if (clip.channels < 1 || clip.channels > 2) {
                why = std::to_string(clip.channels) + " channels";
                return std::nullopt;
            }
            if (rate < kFewestSamplesASecond || rate > kMostSamplesASecond) {
                why = std::to_string(rate) + " samples a second";
                return std::nullopt;
            }
            clip.sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat) {
                why = "the samples come before their format";
                return std::nullopt;
            }
            // An odd last byte is dropped: 5 bytes give 2 samples. A length of 0 gives a clip
            // without samples, not a failure.
            clip.samples.resize(length / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<std::int16_t>(Read16(body + 2 * i));
            return clip;
        }
        // Chunks are padded to an even length.
        at += 8 + length + (length & 1);
    }
    why = haveFormat ? "no samples" : "no format chunk";
    return std::nullopt;
}

std::optional<PcmClip> ReadWav(const std::filesystem::path& file, Log* log) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt; // not there: the clip stays silent
    std::string why;
    std::optional<PcmClip> clip;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMostWavBytes) {
        why = "the file is " + std::to_string(size >> 20) + " MB";
    } else {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::ifstream in(file, std::ios::binary);
        // A short read fails too, so a file that shrank after its size was taken is not decoded.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            why = "it cannot be read";
        else
            clip = DecodeWav(bytes.data(), bytes.size(), why);
    }
    if (!clip && log) log->Write("facefold: sound " + file.string() + " not played: " + why);
    return clip;
}

bool WriteWav(const std::filesystem::path& file, const PcmClip& clip) {
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) return false;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(clip.channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kPcmFormat);
    Put16(out, static_cast<std::uint16_t>(clip.channels));
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes a second: 44100 in stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, kBitsPerSample);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (const std::int16_t s : clip.samples) Put16(out, static_cast<std::uint16_t>(s));
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(stream);
}

std::optional<std::filesystem::path> FindSoundFile(const Resources& resources, const std::string& clip) {
    if (clip.empty()) return std::nullopt;
    // Earlier roots win. With `ec` passed, a folder that cannot be examined counts as not having
    // the file, and the search goes on.
    for (const auto& root : resources.roots()) {
        std::error_code ec;
        auto file = root / "sounds" / (clip + ".wav");
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

} // namespace ff
