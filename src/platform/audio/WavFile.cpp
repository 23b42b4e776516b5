#include "platform/audio/WavFile.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/system/Resources.hpp"

namespace ff {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBitsPerSample = 16;

// WAVE is little-endian whatever the machine is.
std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

} // namespace

std::optional<PcmClip> ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) return std::nullopt;

    PcmClip clip;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = Read32(chunk + 4);
        const std::uint8_t* body = chunk + 8;
        if (size > bytes.size() - at - 8) return std::nullopt;
        if (IsTag(chunk, "fmt ")) {
            if (size < 16) return std::nullopt;
            const std::uint16_t format = Read16(body);
            clip.channels = Read16(body + 2);
            clip.sampleRate = static_cast<int>(Read32(body + 4));
            if (format != kPcmFormat || Read16(body + 14) != kBitsPerSample || clip.channels < 1 || clip.channels > 2 ||
                clip.sampleRate <= 0)
                return std::nullopt;
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat) return std::nullopt;
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<std::int16_t>(Read16(body + 2 * i));
            return clip;
        }
        // Chunks are padded to an even length.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

bool WriteWav(const std::filesystem::path& file, const PcmClip& clip) {
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) return false;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(clip.channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kPcmFormat);
    Put16(out, static_cast<std::uint16_t>(clip.channels));
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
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
    for (const auto& root : resources.roots()) {
        std::error_code ec;
        auto file = root / "sounds" / (clip + ".wav");
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

} // namespace ff
