#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ff {

/// The largest level 0 of a chain, texels on a side (as the largest picture decoded).
inline constexpr std::uint32_t kMostMipSide = 4096;

/// One level of a picture's mip chain: RGBA8 rows from the top.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// The whole chain of a `width` × `height` RGBA8 picture, level 0 first, down
/// to 1 × 1: each level halves both sides (rounding down, at least 1) and
/// averages the texels it covers, channel by channel, as GPUs make them.
std::vector<MipLevel> BuildMipChain(int width, int height, const std::uint8_t* rgba);

/// Writes a chain to `file` (the ".mips" beside a picture): a short header,
/// then every level raw, so that loading is one read and no decoding.
bool WriteMipFile(const std::filesystem::path& file, const std::vector<MipLevel>& levels);
/// Reads a chain written by WriteMipFile, or nothing (with the reason in
/// `why`, when given) when the file is missing, cut short, not one, or its
/// header claims a size beyond kMostMipSide or more bytes than the file has
/// (checked before anything is allocated).
std::optional<std::vector<MipLevel>> ReadMipFile(const std::filesystem::path& file, std::string* why = nullptr);

/// A level of a chain seen where it lies: `pixels` points into bytes owned
/// by someone else (a file mapped into memory), RGBA8, rows from the top.
struct MipLevelView {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;
};
/// The levels of the `size` bytes of a file written by WriteMipFile, in
/// place (nothing is copied), or nothing (with the reason in `why`, when
/// given) when the bytes are cut short, not one, or claim a size beyond
/// kMostMipSide. The views live as long as the bytes.
std::optional<std::vector<MipLevelView>> ViewMipFile(const std::uint8_t* bytes, std::size_t size,
                                                     std::string* why = nullptr);

} // namespace ff
