#include "platform/gl/PngFile.hpp"

#include <climits>
#include <cstring>
#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/system/Log.hpp"

namespace ff::gl {

namespace {

// What in the chunk list the decoder would trip on, or nothing: it grows its
// buffer to what an IDAT chunk claims before reading it (a chunk of 2 GB in a
// file of 300 bytes costs 2 GB), and copies an empty IDAT ahead of any data
// into no buffer at all (undefined behaviour, if of no bytes).
const char* ChunkProblem(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kSignature = 8;
    bool data = false;
    for (std::size_t at = kSignature; size >= 12 && at <= size - 12;) {
        const std::size_t length = static_cast<std::size_t>(bytes[at]) << 24 | static_cast<std::size_t>(bytes[at + 1]) << 16 |
                                   static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        const std::uint8_t* type = bytes + at + 4;
        if (length > size - at - 12) return "a chunk claims more bytes than the file has";
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && !data) return "an empty image data chunk";
            data = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    return nullptr;
}

} // namespace

std::optional<RgbaImage> DecodePng(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    if (!bytes || size == 0) {
        why = "the file is empty";
        return std::nullopt;
    }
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
    if (const char* problem = ChunkProblem(bytes, size)) {
        why = std::string("damaged (") + problem + ")";
        return std::nullopt;
    }
    stbi_uc* data = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!data) {
        why = std::string("damaged (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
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
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

} // namespace ff::gl
