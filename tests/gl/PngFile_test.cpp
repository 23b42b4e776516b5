// Pictures from outside: a header claiming a huge picture is refused before
// decoding, and every picture that cannot be shown is logged with its file.
#include "platform/gl/PngFile.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/StoreFaults.hpp"
#include "platform/system/Log.hpp"

namespace ff::gl {
namespace {

namespace fs = std::filesystem;

// A PNG's signature and header chunk claiming `width` × `height` (8-bit
// grey, a byte a pixel, as a compression bomb is: decoded to RGBA it is four
// times that), then a scrap of compressed data: all a decoder needs to start
// allocating.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {8, 0, 0, 0, 0, 0, 0, 0, 0}); // depth, grey, methods; CRC (not checked)
    b.insert(b.end(), {0, 0, 0, 8, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    b.insert(b.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82});
    return b;
}

TEST(PngFile, AHugePictureIsRefusedFromItsHeaderBeforeDecoding) {
    const struct {
        std::uint32_t width, height;
        const char* reason;
    } cases[] = {
        {31000, 31000, "31000 x 31000 pixels is beyond 4096"}, // 3.8 GB once decoded
        {4097, 16, "4097 x 16 pixels"},
        {16, 100000, "16 x 100000 pixels"},
    };
    for (const auto& c : cases) {
        const auto bytes = PngClaiming(c.width, c.height);
        std::string why;
        EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(PngFile, PicturesThatCannotBeShownAreLoggedWithTheirFileAndMissingOnesAreNot) {
    testing::TempDir dir;
    RgbaImage small;
    small.width = 3;
    small.height = 2;
    small.pixels.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(WritePng(dir.path() / "ok.png", small));
    const auto bomb = PngClaiming(31000, 31000);
    std::ofstream(dir.path() / "bomb.png", std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()),
                                                                   static_cast<std::streamsize>(bomb.size()));
    std::ofstream(dir.path() / "text.png") << "not a picture";
    std::ofstream(dir.path() / "empty.png");
    Log log;
    const auto ok = ReadPng(dir.path() / "ok.png", &log);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->pixels, small.pixels);
    EXPECT_FALSE(ReadPng(dir.path() / "missing.png", &log));
    EXPECT_TRUE(log.Lines().empty());
    for (const char* name : {"bomb.png", "text.png", "empty.png"}) {
        EXPECT_FALSE(ReadPng(dir.path() / name, &log)) << name;
        EXPECT_TRUE(log.Contains("picture " + (dir.path() / name).string() + " not shown: ")) << name;
    }
    EXPECT_TRUE(log.Contains("beyond 4096 on a side"));
    EXPECT_TRUE(log.Contains("the file is empty"));
}

TEST(PngFile, InputsTheFuzzerFoundDecodeOrAreRefusedCleanly) {
    // fuzz/corpus/Picture: the first byte picks the reader (odd: PNG); under
    // the sanitizers any undefined behaviour on them fails this test.
    const fs::path corpus = fs::path(__FILE__).parent_path() / ".." / ".." / "fuzz" / "corpus" / "Picture";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty() || !(bytes[0] & 1)) continue;
        std::string why;
        const auto image = DecodePng(bytes.data() + 1, bytes.size() - 1, why);
        EXPECT_TRUE(image || !why.empty()) << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
    // The first: an empty image data chunk ahead of any data.
    std::ifstream in(corpus / "empty-first-idat", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    EXPECT_FALSE(DecodePng(bytes.data() + 1, bytes.size() - 1, why));
    EXPECT_NE(why.find("empty image data chunk"), std::string::npos) << why;
}

} // namespace
} // namespace ff::gl
