#include "platform/desktop/PngFile.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

namespace ff::desktop {

std::optional<RgbaImage> ReadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

} // namespace ff::desktop
