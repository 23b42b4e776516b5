#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ff {
class Log;
}

namespace ff::gl {

/// Pixels in rows from the top, four bytes a pixel (red, green, blue, alpha).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    /// The four channels of pixel (x, y); precondition: inside the image.
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

/// The largest picture decoded, pixels on a side (4096 × 4096 is 64 MB of
/// RGBA): a header that claims more is refused before anything is decoded,
/// so a small damaged or hostile file cannot cost gigabytes.
inline constexpr int kMostPictureSide = 4096;
/// The largest PNG file read, in bytes.
inline constexpr std::uintmax_t kMostPngBytes = 64u << 20;

/// Decodes the `size` bytes of a PNG (any bit depth or colour type) into
/// RGBA; nothing, with the reason in `why`, when they are not a picture or
/// it is larger than kMostPictureSide on a side.
std::optional<RgbaImage> DecodePng(const std::uint8_t* bytes, std::size_t size, std::string& why);
/// Reads and decodes a PNG file; nothing when it is missing (quietly) or
/// cannot be used (with a line naming the file and why in `log`, when given).
std::optional<RgbaImage> ReadPng(const std::filesystem::path& file, Log* log = nullptr);
/// Writes `image` as a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image);

} // namespace ff::gl
