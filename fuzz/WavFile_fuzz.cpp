// libFuzzer target for the sounds: any bytes decoded as a WAVE file, as the
// audio output reads a clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/WavFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto clip = ff::DecodeWav(data, size, why);
    if (clip && (clip->channels < 1 || clip->channels > 2 || clip->samples.size() > size || clip->seconds() < 0.0))
        std::abort();
    if (!clip && why.empty()) std::abort(); // every refusal says why
    return 0;
}
