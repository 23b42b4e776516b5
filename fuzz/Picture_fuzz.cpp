// libFuzzer target for the pictures: the first byte picks the reader, the
// rest is a PNG file (decoded, refused beyond its size) or a ".mips" file of
// mip levels (seen in place, every level read through, then read as a copy).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gl/PngFile.hpp"
#include "platform/render/MipChain.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    std::string why;
    if (data[0] & 1) {
        if (const auto image = ff::gl::DecodePng(bytes, length, why)) {
            if (image->width > ff::gl::kMostPictureSide || image->height > ff::gl::kMostPictureSide ||
                image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
                std::abort();
            // The game makes the levels of a picture that has none.
            if (image->width * image->height <= 256 * 256)
                (void)ff::BuildMipChain(image->width, image->height, image->pixels.data());
        }
        return 0;
    }
    unsigned sum = 0;
    if (const auto levels = ff::ViewMipFile(bytes, length, &why))
        for (const ff::MipLevelView& l : *levels)
            for (std::size_t i = 0; i < static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) * 4; i += 61)
                sum += l.pixels[i];
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("facefold-mips-fuzz-" + std::to_string(::getpid()) + ".mips");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    (void)ff::ReadMipFile(file, &why);
    return static_cast<int>(sum & 0);
}
