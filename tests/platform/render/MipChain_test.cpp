// Mip levels made on the CPU (at build time for the portraits) and the file
// they are kept in.
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/MipChain.hpp"

namespace ff {
namespace {

// Four bytes a texel. The product is worked out in int before the cast, which the small sizes used
// here stay well within.
std::vector<std::uint8_t> Filled(int w, int h, std::uint8_t v) { return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), v); }

TEST(MipChain, HalvesEverySideDownToOneTexel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    // Each side is halved with the remainder dropped and stops at 1 while the other goes on: 5 x 1
    // gives 2 x 1, then 1 x 1.
    const Case cases[] = {
        {256, 320, {{256, 320}, {128, 160}, {64, 80}, {32, 40}, {16, 20}, {8, 10}, {4, 5}, {2, 2}, {1, 1}}},
        {5, 1, {{5, 1}, {2, 1}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const auto pixels = Filled(c.w, c.h, 200);
        const auto levels = BuildMipChain(c.w, c.h, pixels.data());
        // Has to end the test on a mismatch, since the loop indexes the expected sizes by level.
        ASSERT_EQ(levels.size(), c.sizes.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(std::make_pair(levels[i].width, levels[i].height), c.sizes[i]);
            ASSERT_EQ(levels[i].pixels.size(), static_cast<std::size_t>(levels[i].width * levels[i].height * 4));
            for (std::uint8_t v : levels[i].pixels) ASSERT_EQ(v, 200) << "a flat picture stays flat at level " << i;
        }
    }
    EXPECT_TRUE(BuildMipChain(0, 4, nullptr).empty());
}

TEST(MipChain, AveragesTheTexelsEachCoversChannelByChannel) {
    // Columns of 0, 100 and 255 red, alpha 255: an odd side's last texel takes three.
    std::vector<std::uint8_t> row;
    // One RGBA texel a pass; the steady, distinct green and blue would show channels being mixed
    // up.
    for (const std::uint8_t r : {0, 100, 255}) row.insert(row.end(), {r, 10, 20, 255});
    const auto levels = BuildMipChain(3, 1, row.data());
    ASSERT_EQ(levels.size(), 2u);
    ASSERT_EQ(levels[1].width, 1);
    EXPECT_EQ(levels[1].pixels, (std::vector<std::uint8_t>{118, 10, 20, 255})); // (0 + 100 + 255) / 3, rounded
}

TEST(MipChain, TheFileKeepsEveryLevelAndRefusesDamage) {
    const auto dir = std::filesystem::temp_directory_path() / ("ff-mips-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> pixels(6 * 4 * 4);
    // Wraps at 256, as 37 * 7 = 259 becomes 3, but 7 is odd, so the 96 bytes all differ and a
    // shifted or swapped one is noticed.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    // Three levels, 6 x 4, 3 x 2 and 1 x 1, so the file must bring back more than the base
    // picture.
    const auto levels = BuildMipChain(6, 4, pixels.data());
    const auto file = dir / "p.mips";
    ASSERT_TRUE(WriteMipFile(file, levels));
    const auto back = ReadMipFile(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ((*back)[i].pixels, levels[i].pixels);

    // The same bytes seen in place, as a mapped file is.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto views = ViewMipFile(bytes.data(), bytes.size());
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ((*views)[i].width, levels[i].width);
        EXPECT_EQ((*views)[i].height, levels[i].height);
        EXPECT_TRUE(std::equal(levels[i].pixels.begin(), levels[i].pixels.end(), (*views)[i].pixels)) << "level " << i;
    }
    EXPECT_FALSE(ViewMipFile(bytes.data(), bytes.size() - 1)) << "cut short";
    // The header, as the next test builds it, is 20 bytes long: an 8-byte mark and three 4-byte
    // numbers.
    EXPECT_FALSE(ViewMipFile(bytes.data(), 10)) << "cut inside the header";
    EXPECT_FALSE(ViewMipFile(nullptr, 0));

    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size - 1);
    EXPECT_FALSE(ReadMipFile(file)) << "cut short";
    // The temporary stream truncates the file and is closed at the end of the statement, so the
    // read below sees the finished text.
    std::ofstream(file, std::ios::binary) << "not a picture at all, only text";
    EXPECT_FALSE(ReadMipFile(file)) << "not one";
    EXPECT_FALSE(ReadMipFile(dir / "missing.mips"));
    std::filesystem::remove_all(dir);
}

TEST(MipChain, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeAnyAllocation) {
    const auto dir = std::filesystem::temp_directory_path() / ("ff-mips-claim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const struct {
        std::uint32_t width, height, levels;
        // A part of the expected message, looked for with find, so the wording around it is free
        // to change.
        const char* reason;
    } cases[] = {
        {16384, 16384, 15, "16384 x 16384 texels is not a picture's size"}, // a gigabyte asked for by 32 bytes
        {4097, 1, 1, "4097 x 1 texels"},
        {0, 4, 1, "0 x 4 texels"},
        {1024, 1024, 11, "claims 5592404 bytes of levels and the file has 12"},
        {2, 2, 0, "0 levels"},
        {2, 2, 16, "16 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // An 8-byte mark, then width, height and level count in the machine's byte order, then 12
        // filler bytes: 32 in all. The filler stands where the levels would be and is the 12 named
        // in the reason for 1024 x 1024. That row's claim is 4 bytes for each of 1048576 + 262144
        // + 65536 and so on down to 1 texel, 5592404 together.
        std::vector<std::uint8_t> bytes = {'F', 'F', 'M', 'I', 'P', 'S', '1', '\n'};
        for (const std::uint32_t v : {c.width, c.height, c.levels})
            bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(&v) + 4);
        bytes.resize(bytes.size() + 12, 0x55);
        std::string why;
        EXPECT_FALSE(ViewMipFile(bytes.data(), bytes.size(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        const auto file = dir / "claim.mips";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Emptied so that the text left by ViewMipFile cannot satisfy the check on ReadMipFile.
        why.clear();
        EXPECT_FALSE(ReadMipFile(file, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace ff
