#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphAtlas.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/text/Utf8.hpp"

namespace ff::gl {
namespace {

class FontSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& f : FontFiles::SystemDefault().bold)
            if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
    }
};

TEST_F(FontSetTest, EachCharacterComesFromTheFirstFontOfItsStyleThatHasIt) {
    const FontSet fonts(FontFiles::SystemDefault());
    const int regular = fonts.Find(U'a', false).font;
    const int bold = fonts.Find(U'a', true).font;
    EXPECT_EQ(fonts.fontCount(), 2) << "the CJK font is read only for a character the others lack";
    const int cjk = fonts.Find(U'\u4e2d', false).font;
    ASSERT_EQ(fonts.fontCount(), 3); // regular, bold and CJK, each loaded once
    EXPECT_NE(regular, bold);
    EXPECT_NE(cjk, regular);
    EXPECT_NE(cjk, bold);
    struct Case {
        char32_t cp;
        bool bold;
        int font;
    };
    const Case cases[] = {
        {U'\u0142', false, regular}, // Polish
        {U'\u00e3', false, regular}, // Portuguese
        {U'\u00df', true, bold},     // German
        {U'\u0153', true, bold},     // French
        {U'\u6587', false, cjk},
        {U'\u6587', true, cjk},      // no bold CJK font: the regular one stands in
    };
    for (const Case& c : cases) EXPECT_EQ(fonts.Find(c.cp, c.bold).font, c.font) << std::hex << static_cast<unsigned>(c.cp);
    // An unassigned code point is in no font: it becomes the box.
    EXPECT_EQ(fonts.Find(U'\u0378', false).font, -1);
    EXPECT_GT(fonts.Advance(fonts.Find(U'\u0378', false)), 0.0f);
}

// The CJK font has no bold cut: a bold label's Chinese glyphs are the regular
// ones with their edges pushed out, so they read as bold beside bold Latin.
TEST_F(FontSetTest, BoldCjkGlyphsAreEmboldenedFromTheRegularCut) {
    const FontSet fonts(FontFiles::SystemDefault());
    EXPECT_FALSE(fonts.Find(U'a', true).emboldened) << "Latin has a bold cut of its own";
    EXPECT_FALSE(fonts.Find(U'a', false).emboldened);
    const auto ink = [](const SdfBitmap& field) {
        return std::count_if(field.texels.begin(), field.texels.end(), [](std::uint8_t t) { return t >= 128; });
    };
    for (const char32_t cp : {U'\u4e2d', U'\u6587', U'\u8c01'}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        const GlyphKey regular = fonts.Find(cp, false);
        const GlyphKey bold = fonts.Find(cp, true);
        EXPECT_FALSE(regular.emboldened);
        ASSERT_TRUE(bold.emboldened);
        EXPECT_EQ(bold.font, regular.font);
        EXPECT_EQ(bold.glyph, regular.glyph);
        EXPECT_FLOAT_EQ(fonts.Advance(bold), fonts.Advance(regular)) << "the text keeps its width";
        const SdfBitmap thin = fonts.RenderSdf(regular, GlyphAtlas::kBodyPx);
        const SdfBitmap thick = fonts.RenderSdf(bold, GlyphAtlas::kBodyPx);
        ASSERT_EQ(thick.width, thin.width);
        ASSERT_EQ(thick.height, thin.height);
        EXPECT_EQ(thick.offset, thin.offset);
        // Every texel moves up by the same step, so each stroke widens by
        // about 2 × kEmbolden body heights: a good deal more ink.
        for (std::size_t i = 0; i < thin.texels.size(); ++i) ASSERT_GE(thick.texels[i], thin.texels[i]);
        EXPECT_GT(ink(thick), ink(thin) * 5 / 4);
    }
    // The atlas keeps the two apart: a bold and a regular 中 side by side differ.
    GlyphAtlas atlas(fonts, 256);
    const AtlasGlyph& thin = atlas.Get(fonts.Find(U'\u4e2d', false));
    const AtlasGlyph& thick = atlas.Get(fonts.Find(U'\u4e2d', true));
    EXPECT_NE(thin.texel, thick.texel);
}

TEST_F(FontSetTest, MissingCharacterIsAHollowBoxOnTheBaseline) {
    const FontSet fonts(FontFiles::SystemDefault());
    const SdfBitmap box = fonts.RenderSdf(GlyphKey{}, 40.0f);
    ASSERT_GT(box.width, 0);
    ASSERT_GT(box.height, 0);
    EXPECT_LT(box.offset.y, 0.0f) << "the box stands above the baseline";
    EXPECT_GT(box.offset.y + static_cast<float>(box.height), 0.0f);
    const auto at = [&](int x, int y) { return box.texels[static_cast<std::size_t>(y * box.width + x)]; };
    const int midY = box.height / 2;
    int strokes = 0;
    bool inside = false;
    for (int x = 0; x < box.width; ++x) {
        const bool ink = at(x, midY) > 128;
        if (ink && !inside) ++strokes;
        inside = ink;
    }
    EXPECT_EQ(strokes, 2) << "a row through the middle crosses the left and right sides only";
    EXPECT_LT(at(box.width / 2, midY), 128) << "the box is hollow";
}

TEST_F(FontSetTest, NoFontsAtAllStillLaysOutBoxes) {
    FontFiles none;
    none.regular = {"/nonexistent/font.ttf"};
    none.bold = {"/nonexistent/bold.ttf"};
    const FontSet fonts(none);
    EXPECT_EQ(fonts.fontCount(), 0);
    TextBox box;
    box.size = {400.0f, 100.0f};
    box.fontPx = 30.0f;
    const auto laid = LayoutText(DecodeUtf8("abc"), box, fonts.Metrics(false), FontMeasure(fonts, false));
    EXPECT_EQ(laid.glyphs.size(), 3u);
    GlyphAtlas atlas(fonts, 256);
    EXPECT_GT(atlas.Get(fonts.Find(U'a', false)).size.x, 0);
}

TEST_F(FontSetTest, AtlasPlacesGlyphsApartAndStartsOverWhenFull) {
    const FontSet fonts(FontFiles::SystemDefault());
    GlyphAtlas atlas(fonts, 256);
    struct Box {
        glm::ivec2 min, max;
    };
    std::vector<Box> placed;
    const std::u32string text = U"ABCDEFGHIJ";
    for (const char32_t c : text) {
        const AtlasGlyph& g = atlas.Get(fonts.Find(c, false));
        ASSERT_GT(g.size.x, 0);
        const Box b{g.texel, g.texel + g.size};
        EXPECT_GE(b.min.x, 0);
        EXPECT_LE(b.max.x, atlas.side());
        EXPECT_LE(b.max.y, atlas.side());
        for (const Box& other : placed)
            EXPECT_TRUE(b.max.x <= other.min.x || other.max.x <= b.min.x || b.max.y <= other.min.y || other.max.y <= b.min.y)
                << "glyph " << static_cast<char>(c) << " overlaps another";
        placed.push_back(b);
    }
    EXPECT_EQ(atlas.generation(), 0);
    // Asking for the same glyph again reuses its place.
    EXPECT_EQ(atlas.Get(fonts.Find(U'A', false)).texel, placed.front().min);
    // A small atlas fills up with many distinct glyphs and starts over.
    for (char32_t c = 0x4e00; c < 0x4e00 + 200; ++c) atlas.Get(fonts.Find(c, false));
    EXPECT_GT(atlas.generation(), 0);
}

} // namespace
} // namespace ff::gl
