#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ff::desktop {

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

/// Decodes a PNG (any bit depth or colour type) into RGBA, or nothing when the
/// file is missing or not a picture.
std::optional<RgbaImage> ReadPng(const std::filesystem::path& file);
/// Writes `image` as a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image);

} // namespace ff::desktop
