/*
 * Moves pictures between PNG files and RGBA pixels through the stb libraries. ReadPng loads the
 * whole file and hands it to DecodePng, which checks the size in the header before it decodes; a
 * reason for failure travels back through `why` and ends up in the log.
 */
#include "platform/desktop/PngFile.hpp"

#include <climits>
#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/system/Log.hpp"

namespace ff::desktop {

std::optional<RgbaImage> DecodePng(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    if (!bytes || size == 0) {
        why = "the file is empty";
        return std::nullopt;
    }
    // stb takes the length as an int, so the cast below relies on this bound.
    if (size > static_cast<std::size_t>(INT_MAX) || size > kMostPngBytes) {
        why = "the file is too large";
        return std::nullopt;
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // The header alone first: the size it claims decides whether decoding starts.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        why = std::string("not a picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMostPictureSide || h > kMostPictureSide) {
        why = std::to_string(w) + " x " + std::to_string(h) + " pixels is beyond " + std::to_string(kMostPictureSide) +
              " on a side";
        return std::nullopt;
    }
    // The 4 makes stb expand any layout to RGBA; `channels` still reports the file's own count, so
    // it must not size the copy.
    stbi_uc* data = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!data) {
        why = std::string("damaged (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    // Widening before multiplying keeps the byte count out of int range limits.
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

std::optional<RgbaImage> ReadPng(const std::filesystem::path& file, Log* log) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt; // not there: the caller decides what that means
    std::string why;
    std::optional<RgbaImage> image;
    if (size > kMostPngBytes) {
        why = "the file is " + std::to_string(size >> 20) + " MB";
    } else {
        // An empty file reads zero bytes successfully and is then turned down by DecodePng.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            why = "it cannot be read";
        else
            image = DecodePng(bytes.data(), bytes.size(), why);
    }
    if (!image && log) log->Write("facefold: picture " + file.string() + " not shown: " + why);
    return image;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // Rows are packed without padding: 100 pixels wide means a stride of 400 bytes. `pixels` must
    // hold height times that.
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

} // namespace ff::desktop
