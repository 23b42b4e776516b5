// Glyph fields made ahead: copied, they are exactly what rendering makes, and
// they are used only with the very font files they came from.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphAtlas.hpp"
#include "platform/gl/GlyphBake.hpp"
#include "platform/system/Log.hpp"
#include "platform/text/Utf8.hpp"

namespace ff::gl {
namespace {

constexpr const char* kCharacters = "Aa g¿é中谁";

class GlyphBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& f : FontFiles::SystemDefault().bold)
            if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("facefold-glyph-bake-" + std::to_string(::getpid()));
    const std::filesystem::path file = dir / "glyphs.sdf";
};

TEST_F(GlyphBakeTest, ACopiedFieldIsTheRenderedOne) {
    const FontSet fonts(FontFiles::SystemDefault());
    ASSERT_TRUE(GlyphBake::Write(file, fonts, kCharacters));
    const auto bake = GlyphBake::Load(file, FontSet(FontFiles::SystemDefault()));
    ASSERT_TRUE(bake);
    for (const char32_t cp : DecodeUtf8(kCharacters)) {
        if (cp == U' ') continue;
        for (const bool bold : {false, true}) {
            const GlyphKey key = fonts.Find(cp, bold);
            const SdfBitmap* baked = bake->Find(key);
            ASSERT_NE(baked, nullptr) << static_cast<int>(cp) << (bold ? " bold" : "");
            const SdfBitmap rendered = fonts.RenderSdf(key, GlyphAtlas::kBodyPx);
            EXPECT_EQ(baked->width, rendered.width);
            EXPECT_EQ(baked->height, rendered.height);
            EXPECT_EQ(baked->offset, rendered.offset);
            EXPECT_EQ(baked->texels, rendered.texels) << static_cast<int>(cp);
        }
    }
    EXPECT_EQ(bake->Find(fonts.Find(U'z', false)), nullptr) << "a character not made ahead is rendered";

    // An atlas that copies fills the same texels as one that renders.
    GlyphAtlas copying(fonts, 256), rendering(fonts, 256);
    copying.UseBake(&*bake);
    for (const char32_t cp : DecodeUtf8("Aaz中")) {
        copying.Get(fonts.Find(cp, true));
        rendering.Get(fonts.Find(cp, true));
    }
    EXPECT_EQ(copying.texels(), rendering.texels());
}

TEST_F(GlyphBakeTest, FieldsOfAnotherFontFileAreNotUsed) {
    // A copy of the regular font, as the bake's font, then changed.
    const std::filesystem::path font = dir / "Font.ttf";
    std::filesystem::copy_file(FontFiles::SystemDefault().regular.front(), font);
    FontFiles files;
    files.regular = {font};
    files.bold = {font};
    ASSERT_TRUE(GlyphBake::Write(file, FontSet(files), "Aa"));
    // Both letters regular, and emboldened for the bold style, which has no bold cut here.
    EXPECT_EQ(GlyphBake::Load(file, FontSet(files))->size(), 4u);
    EXPECT_EQ(GlyphBake::Load(file, FontSet(FontFiles::SystemDefault()))->size(), 0u) << "another path";
    std::ofstream(font, std::ios::binary | std::ios::app) << "x";
    EXPECT_EQ(GlyphBake::Load(file, FontSet(files))->size(), 0u) << "the file changed";
}

TEST_F(GlyphBakeTest, FieldsMadeForFontsShippedElsewhereFitThemThereAndMerge) {
    // Made from a copy in a scratch folder, for a font that sits at another
    // path where the fields are read (a page's own file system).
    const std::filesystem::path here = dir / "here.ttf";
    const std::filesystem::path there = dir / "there.ttf";
    std::filesystem::copy_file(FontFiles::SystemDefault().regular.front(), here);
    FontFiles madeWith;
    madeWith.regular = madeWith.bold = {here};
    const std::filesystem::path latin = dir / "latin.sdf", more = dir / "more.sdf";
    ASSERT_TRUE(GlyphBake::Write(latin, FontSet(madeWith), "Aa", {{here, there}}));
    ASSERT_TRUE(GlyphBake::Write(more, FontSet(madeWith), "ab", {{here, there}}));
    std::filesystem::rename(here, there);
    FontFiles readWith;
    readWith.regular = readWith.bold = {there};
    const FontSet fonts(readWith);
    auto bake = GlyphBake::Load(latin, fonts);
    ASSERT_TRUE(bake);
    EXPECT_EQ(bake->size(), 4u) << "the shipped path is the one written";
    EXPECT_EQ(bake->Find(fonts.Find(U'b', false)), nullptr);
    // One more file: what it adds joins the fields already there, none twice.
    bake->Merge(std::move(*GlyphBake::Load(more, fonts)));
    EXPECT_EQ(bake->size(), 6u);
    EXPECT_NE(bake->Find(fonts.Find(U'b', true)), nullptr);
    EXPECT_NE(bake->Find(fonts.Find(U'A', false)), nullptr);
}

TEST_F(GlyphBakeTest, ADamagedFileIsRefusedAndLoggedWithItsReason) {
    const FontSet fonts(FontFiles::SystemDefault());
    ASSERT_TRUE(GlyphBake::Write(file, fonts, kCharacters));
    Log log;
    EXPECT_FALSE(GlyphBake::Load(dir / "missing.sdf", fonts, &log));
    EXPECT_TRUE(log.Lines().empty()) << "no file made: nothing to report";
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    EXPECT_FALSE(GlyphBake::Load(file, fonts, &log)) << "cut short";
    EXPECT_TRUE(log.Contains("glyph file " + file.string() + " not used: glyph "));
    std::ofstream(file, std::ios::binary) << "not a glyph file at all";
    EXPECT_FALSE(GlyphBake::Load(file, fonts, &log)) << "not one";
    EXPECT_TRUE(log.Contains("glyph file " + file.string() + " not used: not a glyph file"));
}


TEST_F(GlyphBakeTest, EveryGlyphOfTheGameTextsFitsOneAtlasAtOnce) {
    // The default atlas holds every glyph the game's own texts can show, in
    // both styles, without being cleared: a screen never refills it mid-frame.
    const FontSet fonts(FontFiles::SystemDefault());
    std::string characters;
    for (char c = 0x21; c < 0x7f; ++c) characters += c;
    for (const char* name : {"/loc.xml", "/user_loc.xml"}) {
        std::ifstream in(std::string(FACEFOLD_ASSETS_DIR) + name, std::ios::binary);
        characters.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto bake = GlyphBake::Load(std::string(FACEFOLD_GENERATED_ASSETS_DIR) + "/glyphs.sdf", fonts);
    GlyphAtlas atlas(fonts);
    if (bake) atlas.UseBake(&*bake);
    for (const char32_t cp : DecodeUtf8(characters)) {
        if (cp <= U' ') continue;
        for (const bool bold : {false, true}) atlas.Get(fonts.Find(cp, bold));
    }
    EXPECT_EQ(atlas.generation(), 0) << "the atlas was full and had to start again";
}

} // namespace
} // namespace ff::gl
