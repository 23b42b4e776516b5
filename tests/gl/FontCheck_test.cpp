// Font files from outside: damaged ones are refused before the rasteriser
// reads them, with a line naming the file and why, and the next font stands in.
#include "platform/gl/FontCheck.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gl/FontSet.hpp"
#include "platform/store/StoreFaults.hpp"
#include "platform/system/Log.hpp"

namespace ff::gl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty vector, not an error.
Bytes ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Font files store numbers with the high byte first: 00 01 00 00 reads as 65536. The caller must
// make sure that four bytes exist at the offset, as nothing is checked here.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    // Each byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    // The shifts run 24, 16, 8, 0, which writes the high byte first and so mirrors U32.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// The table record of `tag` in a single font's directory (offset of the record).
std::size_t RecordOf(const Bytes& font, const char* tag) {
    // The table count is at bytes 4 and 5, and the records follow from byte 12, 16 bytes each, so
    // the third starts at 44. In a record the tag comes first, the table's offset is at +8 and its
    // length at +12.
    const std::size_t count = static_cast<std::size_t>(font[4] << 8 | font[5]);
    for (std::size_t i = 0; i < count; ++i)
        if (std::equal(tag, tag + 4, font.begin() + static_cast<long>(12 + 16 * i))) return 12 + 16 * i;
    // Marks the test as failed but does not stop it; the caller goes on with offset 0.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// Gives each test its own undamaged copy of the regular font in memory, and a folder to write
// altered copies to for the tests that load fonts by path.
class FontCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp at once, and the test body is then not run, so no test sees an
        // empty font.
        for (const auto& f : {regular, bold, cjk})
            if (!fs::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
        dejavu = ReadAll(regular);
    }
    fs::path Write(const std::string& name, const Bytes& bytes) {
        const fs::path file = dir.path() / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::optional<FontCheck> Check(const Bytes& bytes, std::string& why) {
        return FontCheck::Check(bytes.data(), bytes.size(), why);
    }

    const fs::path regular = FontFiles::SystemDefault().regular[0];
    const fs::path bold = FontFiles::SystemDefault().bold[0];
    // The second entry of the regular list is the CJK font; the tests rely on this order.
    const fs::path cjk = FontFiles::SystemDefault().regular[1];
    Bytes dejavu;
    testing::TempDir dir;
};

TEST_F(FontCheckTest, TheShippedFontsPassWithEveryGlyphAndTheirKerning) {
    for (const fs::path& file : {regular, bold, cjk}) {
        SCOPED_TRACE(file.string());
        const Bytes bytes = ReadAll(file);
        std::string why;
        const auto check = Check(bytes, why);
        // Must be an ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(check) << why;
        EXPECT_TRUE(check->kerningSound()) << check->kerningProblem();
        // Also shows that the loop below really goes over a large number of glyphs.
        EXPECT_GT(check->numGlyphs(), 1000);
        int unsound = 0;
        for (int g = 0; g < check->numGlyphs(); ++g) unsound += check->OutlineIsSound(g) ? 0 : 1;
        EXPECT_EQ(unsound, 0) << "a check refuses glyphs of a sound font";
    }
}

// Each case damages one thing in a fresh copy and expects both the refusal and its particular
// reason, so a file turned down for some other fault does not count as a pass.
TEST_F(FontCheckTest, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        // Matched as a part of the message, so the rest of its wording may change.
        const char* reason;
    };
    // The edits at +8 move a table and those at +12 change its length. A length of 0xfffffff0
    // tests the sum: added to an offset of 0x100 in 32 bits it wraps to 0xf0, which would seem to
    // lie inside the file.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "empty"},
        {"a few bytes", [](Bytes& b) { b.resize(7); }, "too short"},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "lies outside the file"},
        {"directory cut", [](Bytes& b) { b.resize(40); }, "table directory lies outside"},
        {"table past the end", [](Bytes& b) { PutU32(b, RecordOf(b, "glyf") + 8, static_cast<std::uint32_t>(b.size())); },
         "table glyf lies outside the file"},
        {"table length wraps", [](Bytes& b) { PutU32(b, RecordOf(b, "cmap") + 12, 0xfffffff0u); }, "table cmap lies outside"},
        {"no cmap", [](Bytes& b) { b[RecordOf(b, "cmap")] = 'x'; }, "no table cmap"},
        {"no glyf", [](Bytes& b) { b[RecordOf(b, "glyf")] = 'x'; }, "no table glyf"},
        {"head too short", [](Bytes& b) { PutU32(b, RecordOf(b, "head") + 12, 20); }, "table head is too short"},
        {"hmtx too short", [](Bytes& b) { PutU32(b, RecordOf(b, "hmtx") + 12, 8); }, "hmtx is too short"},
        {"loca past glyf", [](Bytes& b) {
             // The last glyph's end, in the long offsets DejaVu uses, beyond the glyf table.
             const std::size_t loca = U32(b, RecordOf(b, "loca") + 8), length = U32(b, RecordOf(b, "loca") + 12);
             // The loca table has one entry more than there are glyphs, so its last four bytes are
             // the end of the last glyph.
             PutU32(b, loca + length - 4, 0x7fffffffu);
         }, "lies outside glyf"},
        {"loca out of order", [](Bytes& b) {
             const std::size_t loca = U32(b, RecordOf(b, "loca") + 8);
             // Entries are four bytes, so this copies the one at 560 over the one at 400. Glyph
             // 100 then starts after the place where glyph 101 does, and its length would be
             // negative.
             PutU32(b, loca + 4 * 100, U32(b, loca + 4 * 140)); // glyph 100 starts where glyph 140 does
         }, "out of order"},
        {"line height of one unit", [](Bytes& b) {
             const std::size_t hhea = U32(b, RecordOf(b, "hhea") + 8);
             // Ascender at +4 and descender at +6: 1 - 0 leaves a height of one unit, a tiny
             // divisor for anything scaled by it.
             PutU16(b, hhea + 4, 1);
             PutU16(b, hhea + 6, 0);
         }, "line height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = dejavu;
        c.damage(bytes);
        std::string why;
        EXPECT_FALSE(Check(bytes, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST_F(FontCheckTest, ACharacterMapThatPointsOutsideIsRefused) {
    // Every Unicode map (the rasteriser uses one of them): its segment or
    // group count made larger than the table.
    Bytes bytes = dejavu;
    const std::size_t cmap = U32(bytes, RecordOf(bytes, "cmap") + 8);
    const std::size_t maps = static_cast<std::size_t>(bytes[cmap + 2] << 8 | bytes[cmap + 3]);
    for (std::size_t i = 0; i < maps; ++i) {
        // The map count is at +2 and the 8-byte records start at +4, each with its map's offset in
        // its last four bytes, counted from the start of cmap. For the second record that is read
        // at 4 + 8 + 4 = 16.
        const std::size_t map = cmap + U32(bytes, cmap + 4 + 8 * i + 4);
        // The low byte of the format number is enough to tell the maps apart. Format 4 stores
        // twice its segment count at +6, so 0xfffe claims 32767 segments.
        if (bytes[map + 1] == 4) PutU16(bytes, map + 6, 0xfffe);
        // Format 12 has its group count at +12; at 12 bytes a group, this many would need about 3
        // GB.
        if (bytes[map + 1] == 12) PutU32(bytes, map + 12, 0x10000000u);
    }
    std::string why;
    EXPECT_FALSE(Check(bytes, why));
    EXPECT_NE(why.find("cmap"), std::string::npos) << why;
}

TEST_F(FontCheckTest, ADamagedFontIsLoggedAndTheNextFontDrawsItsCharacters) {
    Bytes cut = dejavu;
    cut.resize(cut.size() / 3);
    Bytes outside = dejavu;
    // Only the directory entry changes here; the file keeps its full length, unlike the cut one.
    PutU32(outside, RecordOf(outside, "loca") + 8, 0xfffffff0u);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {{"cut.ttf", cut, "lies outside the file"},
                          {"outside.ttf", outside, "table loca lies outside the file"},
                          {"empty.ttf", {}, "the file is empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path damaged = Write(c.name, c.bytes);
        FontFiles files;
        // The damaged file comes first in both styles, so the sound font is reached only if the
        // first is given up.
        files.regular = {damaged, regular};
        files.bold = {damaged, bold};
        Log log;
        const FontSet fonts(files, &log);
        const GlyphKey a = fonts.Find(U'a', false);
        EXPECT_EQ(a.font, fonts.SlotOf(regular)) << "the next font stands in";
        EXPECT_GT(fonts.RenderSdf(a, 44.0f).width, 0);
        EXPECT_TRUE(fonts.Lacked(damaged));
        // One line, though the file is listed under both styles. The ASSERT also protects the
        // front() below.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines().front();
        // The text must begin at index 10, right after the prefix that the log puts before each
        // message.
        EXPECT_EQ(line.find("font " + damaged.string() + " not used: "), 10u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST_F(FontCheckTest, ATruncatedChineseFontFallsBackToTheBox) {
    // The collection's first font cut inside its glyph outlines.
    Bytes bytes = ReadAll(cjk);
    // The start of the file stays whole, so the font can be refused only by comparing what it
    // declares with the bytes that are left.
    bytes.resize(bytes.size() * 2 / 3);
    const fs::path damaged = Write("cjk.ttc", bytes);
    FontFiles files;
    // The regular font lacks this character and the damaged one is the last in the list, so the
    // search ends with font -1, the key of the box.
    files.regular = {regular, damaged};
    files.bold = {bold};
    Log log;
    const FontSet fonts(files, &log);
    const GlyphKey zhong = fonts.Find(U'\u4e2d', false);
    EXPECT_EQ(zhong.font, -1);
    EXPECT_GT(fonts.RenderSdf(zhong, 44.0f).width, 0) << "the box";
    EXPECT_TRUE(log.Contains("font " + damaged.string() + " not used"));
}

TEST_F(FontCheckTest, ADamagedOutlineCountsAsMissingFromItsFont) {
    // The outline of 'a': its contour count far beyond its bytes.
    std::string why;
    const auto sound = Check(dejavu, why);
    ASSERT_TRUE(sound) << why;
    // Looks the glyph number up in the undamaged font. It holds for the altered copy too, because
    // only outline bytes are changed there.
    const FontSet reference([&] {
        FontFiles f;
        f.regular = {regular};
        return f;
    }());
    const int glyph = reference.Find(U'a', false).glyph;
    Bytes bytes = dejavu;
    const std::size_t loca = U32(bytes, RecordOf(bytes, "loca") + 8), glyf = U32(bytes, RecordOf(bytes, "glyf") + 8);
    // The loca entry is relative to the start of glyf, so both offsets are added to reach the
    // outline in the file.
    const std::size_t at = glyf + U32(bytes, loca + 4 * static_cast<std::size_t>(glyph));
    // An outline begins with its contour count as a signed 16-bit number. 0x7fff is the largest
    // positive one: 32767 contours, whose end points alone take 65534 bytes.
    PutU16(bytes, at, 0x7fff);
    const auto check = Check(bytes, why);
    // Damage to one outline must not cost the whole font; it is reported for each glyph by
    // OutlineIsSound instead.
    ASSERT_TRUE(check) << "the file as a whole is fine";
    EXPECT_FALSE(check->OutlineIsSound(glyph));
    FontFiles files;
    // The bold file serves as the second regular font, so the slot number shows which of the two
    // supplied a glyph.
    files.regular = {Write("outline.ttf", bytes), bold};
    files.bold = {bold};
    const FontSet fonts(files);
    EXPECT_EQ(fonts.Find(U'a', false).font, fonts.SlotOf(bold)) << "the next font draws it";
    EXPECT_EQ(fonts.Find(U'b', false).font, fonts.SlotOf(files.regular[0])) << "the other glyphs stay";
}

} // namespace
} // namespace ff::gl
