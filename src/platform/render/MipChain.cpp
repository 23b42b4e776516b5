/*
 * Builds a picture's chain of halved levels and stores it in a raw file that can be read back or
 * viewed in place. The file is an 8-byte mark, three 32-bit numbers (width, height, level count)
 * and then the levels' pixels, largest first. Level sizes are not stored: the readers work them
 * out again by halving, so the rule in Halve, ClaimedBytes, ReadMipFile and ViewMipFile must stay
 * the same. Both readers pass the header through ClaimedBytes before they trust its sizes.
 */
#include "platform/render/MipChain.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ff {

namespace {

// Not a string: there is no closing zero, so sizeof gives exactly the 8 bytes written and
// compared.
constexpr char kMagic[8] = {'F', 'F', 'M', 'I', 'P', 'S', '1', '\n'};

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Widened before multiplying, so the product is not computed in int. Passing a row number as the
// height gives that row's byte offset.
std::size_t BytesOf(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }

MipLevel Halve(const MipLevel& from) {
    MipLevel to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.pixels.resize(BytesOf(to.width, to.height));
    // Each texel averages the block of the level above that it covers: 2 × 2,
    // or 1 × 2 / 2 × 1 once a side is down to one, 3 wide at an odd side's end.
    for (int y = 0; y < to.height; ++y) {
        const int y0 = y * from.height / to.height, y1 = std::max(y0 + 1, (y + 1) * from.height / to.height);
        for (int x = 0; x < to.width; ++x) {
            // Integer division spreads the leftover texel: from 5 wide to 2, x = 0 covers columns
            // 0 to 1 and x = 1 covers columns 2 to 4.
            const int x0 = x * from.width / to.width, x1 = std::max(x0 + 1, (x + 1) * from.width / to.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &from.pixels[BytesOf(from.width, sy) + static_cast<std::size_t>(sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* q = &to.pixels[BytesOf(to.width, y) + static_cast<std::size_t>(x) * 4];
            // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives (10 + 2) /
            // 4 = 3, not 2.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return to;
}

} // namespace

// A size that is not positive or a null picture gives an empty chain, which WriteMipFile refuses.
// A 5 × 3 picture gives 5 × 3, 2 × 1 and 1 × 1.
std::vector<MipLevel> BuildMipChain(int width, int height, const std::uint8_t* rgba) {
    std::vector<MipLevel> levels;
    if (width <= 0 || height <= 0 || !rgba) return levels;
    levels.push_back({width, height, std::vector<std::uint8_t>(rgba, rgba + BytesOf(width, height))});
    while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(Halve(levels.back()));
    return levels;
}

bool WriteMipFile(const std::filesystem::path& file, const std::vector<MipLevel>& levels) {
    if (levels.empty()) return false;
    File f(std::fopen(file.string().c_str(), "wb"));
    if (!f) return false;
    // Written in the machine's own byte order, and read back the same way.
    const std::uint32_t header[3] = {static_cast<std::uint32_t>(levels[0].width), static_cast<std::uint32_t>(levels[0].height),
                                     static_cast<std::uint32_t>(levels.size())};
    bool ok = std::fwrite(kMagic, 1, sizeof kMagic, f.get()) == sizeof kMagic &&
              std::fwrite(header, sizeof header, 1, f.get()) == 1;
    // After the first failed write, `ok` short-circuits the remaining ones.
    for (const MipLevel& l : levels) ok = ok && std::fwrite(l.pixels.data(), 1, l.pixels.size(), f.get()) == l.pixels.size();
    // Buffered bytes may fail to reach the disk only at closing, so fclose's result counts too.
    // release() hands the file over first, or the deleter would close it a second time.
    return std::fclose(f.release()) == 0 && ok;
}

namespace {

// The header's claim checked against the bytes there are: the levels' total
// in bytes, or 0 (with the reason) when the header is damaged or claims more
// than `available` bytes after it.
std::size_t ClaimedBytes(const std::uint32_t (&header)[3], std::size_t available, std::string& why) {
    // Bounding the sides first makes the casts to int below lossless and keeps the total from
    // overflowing.
    if (header[0] == 0 || header[1] == 0 || header[0] > kMostMipSide || header[1] > kMostMipSide) {
        why = std::to_string(header[0]) + " x " + std::to_string(header[1]) + " texels is not a picture's size";
        return 0;
    }
    // A side of 4096 reaches 1 at the 13th level; further levels would stay at 1 × 1.
    if (header[2] == 0 || header[2] > 15) {
        why = std::to_string(header[2]) + " levels";
        return 0;
    }
    std::size_t total = 0;
    int w = static_cast<int>(header[0]), h = static_cast<int>(header[1]);
    for (std::uint32_t i = 0; i < header[2]; ++i) {
        total += BytesOf(w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // Only a shortage is refused; extra bytes after the last level are ignored.
    if (total > available) {
        why = "the header claims " + std::to_string(total) + " bytes of levels and the file has " + std::to_string(available);
        return 0;
    }
    return total;
}

} // namespace

std::optional<std::vector<MipLevel>> ReadMipFile(const std::filesystem::path& file, std::string* why) {
    std::string reason;
    // Gives the failure paths a string to write to whether or not the caller wants the reason.
    std::string& out = why ? *why : reason;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    File f(ec ? nullptr : std::fopen(file.string().c_str(), "rb"));
    if (!f) {
        out = "it cannot be read";
        return std::nullopt;
    }
    char magic[sizeof kMagic] = {};
    std::uint32_t header[3] = {0, 0, 0};
    if (std::fread(magic, 1, sizeof magic, f.get()) != sizeof magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        std::fread(header, sizeof header, 1, f.get()) != 1) {
        out = "not a mip file";
        return std::nullopt;
    }
    // Checked before anything is allocated: a header may claim gigabytes.
    if (ClaimedBytes(header, static_cast<std::size_t>(size) - sizeof kMagic - sizeof header, out) == 0) return std::nullopt;
    std::vector<MipLevel> levels;
    int w = static_cast<int>(header[0]), h = static_cast<int>(header[1]);
    for (std::uint32_t i = 0; i < header[2]; ++i) {
        MipLevel& l = levels.emplace_back();
        l.width = w;
        l.height = h;
        l.pixels.resize(BytesOf(w, h));
        // Can still fail after the size check, if a read fails or the file shrinks meanwhile.
        if (std::fread(l.pixels.data(), 1, l.pixels.size(), f.get()) != l.pixels.size()) {
            out = "it is cut short";
            return std::nullopt;
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return levels;
}

std::optional<std::vector<MipLevelView>> ViewMipFile(const std::uint8_t* bytes, std::size_t size, std::string* why) {
    std::string reason;
    std::string& out = why ? *why : reason;
    std::uint32_t header[3] = {0, 0, 0};
    // The size test comes before the comparison and also keeps `size - at` below from wrapping
    // around.
    if (!bytes || size < sizeof kMagic + sizeof header || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        out = "not a mip file";
        return std::nullopt;
    }
    // Copied out because the caller's bytes need not be aligned for 32-bit reads.
    std::memcpy(header, bytes + sizeof kMagic, sizeof header);
    std::size_t at = sizeof kMagic + sizeof header;
    if (ClaimedBytes(header, size - at, out) == 0) return std::nullopt;
    std::vector<MipLevelView> levels;
    int w = static_cast<int>(header[0]), h = static_cast<int>(header[1]);
    for (std::uint32_t i = 0; i < header[2]; ++i) {
        // Needs no bounds test, as ClaimedBytes has summed the same sizes. For a 2 × 2 picture,
        // level 0 starts at byte 20 and level 1 at 36.
        levels.push_back({w, h, bytes + at});
        at += BytesOf(w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return levels;
}

} // namespace ff
