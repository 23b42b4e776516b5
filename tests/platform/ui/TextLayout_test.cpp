#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/TextLayout.hpp"
#include "platform/text/Utf8.hpp"

namespace ff {
namespace {

// Every character half a line wide, blanks a quarter: widths are easy to count.
class FixedMeasure final : public GlyphMeasure {
public:
    float Advance(char32_t cp) const override { return cp == U' ' ? 0.25f : 0.5f; }
    float Kern(char32_t, char32_t) const override { return 0.0f; }
};

const FontMetrics kMetrics{0.8f, -0.2f, 0.0f};

TextLayoutResult Lay(const std::string& text, glm::vec2 box, float px, TextAlign align = TextAlign::Left) {
    TextBox b;
    b.size = box;
    b.fontPx = px;
    b.align = align;
    return LayoutText(DecodeUtf8(text), b, kMetrics, FixedMeasure());
}

// The text of each line, read back from the glyphs' baselines.
std::vector<std::string> Lines(const TextLayoutResult& r) {
    std::vector<std::string> lines;
    float baseline = -1.0f;
    for (const LaidGlyph& g : r.glyphs) {
        if (lines.empty() || g.pen.y != baseline) {
            lines.emplace_back();
            baseline = g.pen.y;
        }
        // The tests use ASCII and one ideograph, written back as '#'.
        lines.back() += g.codepoint < 128 ? static_cast<char>(g.codepoint) : '#';
    }
    return lines;
}

TEST(TextLayout, WrapsAtBlanksBreaksAndBetweenIdeographs) {
    struct Case {
        const char* text;
        float width; // pixels, at 20 px per line: a character is 10 px, a blank 5
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 1000.0f, {"onetwothree"}},
        {"one two three", 75.0f, {"onetwo", "three"}},  // "one two" is 65 px
        {"one two three", 64.0f, {"one", "two", "three"}},
        {"one\ntwo", 1000.0f, {"one", "two"}},
        {"  lead and trail  ", 1000.0f, {"leadandtrail"}},
        {"\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", 25.0f, {"##", "##"}}, // four ideographs, two a line
    };
    for (const Case& c : cases) {
        const auto r = Lay(c.text, {c.width, 1000.0f}, 20.0f);
        EXPECT_EQ(Lines(r), c.lines) << c.text << " in " << c.width;
        EXPECT_FLOAT_EQ(r.fontPx, 20.0f) << c.text;
    }
}

TEST(TextLayout, KeepsBlankWidthBetweenWordsOnALine) {
    const auto r = Lay("ab cd", {1000.0f, 100.0f}, 20.0f);
    ASSERT_EQ(r.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(r.glyphs[2].pen.x - r.glyphs[1].pen.x, 10.0f + 5.0f);
}

TEST(TextLayout, BlanksAfterAHardBreakIndentButASoftWrapDropsThem) {
    // A log entry: the answer line is indented under its question.
    const auto hard = Lay("ab\n   cd", {1000.0f, 100.0f}, 20.0f);
    ASSERT_EQ(hard.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(hard.glyphs[2].pen.x, 3 * 5.0f);
    EXPECT_FLOAT_EQ(hard.glyphs[0].pen.x, 0.0f);
    // The same blanks where the box wraps the line: the next line starts flush.
    const auto soft = Lay("ab   cd", {30.0f, 100.0f}, 20.0f);
    EXPECT_EQ(Lines(soft), (std::vector<std::string>{"ab", "cd"}));
    ASSERT_EQ(soft.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(soft.glyphs[2].pen.x, 0.0f);
}

TEST(TextLayout, AlignsEachLineAndCentresTheBlock) {
    // "abcd" is 40 px wide at 20 px in a 100 × 100 box.
    struct Case {
        TextAlign align;
        float firstX;
    };
    for (const Case c : {Case{TextAlign::Left, 0.0f}, Case{TextAlign::Center, 30.0f}, Case{TextAlign::Right, 60.0f}}) {
        const auto r = Lay("abcd", {100.0f, 100.0f}, 20.0f, c.align);
        ASSERT_FALSE(r.glyphs.empty());
        EXPECT_FLOAT_EQ(r.glyphs.front().pen.x, c.firstX);
        // One line 20 px tall centred: its top at 40, the baseline 0.8 of a line below.
        EXPECT_FLOAT_EQ(r.glyphs.front().pen.y, 40.0f + 16.0f);
    }
    const auto two = Lay("ab\ncd", {100.0f, 100.0f}, 20.0f);
    EXPECT_FLOAT_EQ(two.glyphs.front().pen.y, 30.0f + 16.0f);
    EXPECT_FLOAT_EQ(two.glyphs.back().pen.y, 30.0f + 16.0f + 20.0f);
    EXPECT_EQ(two.lineCount, 2);
}

TEST(TextLayout, ShrinksToFitAndSplitsOnlyWhatCannotFit) {
    // Three lines of 20 px do not fit 50 px of height: the text shrinks until they do.
    const auto shrunk = Lay("aaa bbb ccc", {35.0f, 50.0f}, 20.0f);
    EXPECT_LT(shrunk.fontPx, 20.0f);
    EXPECT_GE(shrunk.fontPx, 10.0f);
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LE(shrunk.extent.y, 50.5f);
    EXPECT_LE(shrunk.extent.x, 35.5f);

    // A word far too wide even at the smallest size is split over lines, never lost.
    const auto split = Lay("abcdefghij", {30.0f, 1000.0f}, 20.0f);
    EXPECT_FALSE(split.fits);
    EXPECT_FLOAT_EQ(split.fontPx, 10.0f);
    EXPECT_EQ(split.glyphs.size(), 10u);
    EXPECT_EQ(Lines(split), (std::vector<std::string>{"abcdef", "ghij"})); // 5 px a character at 10 px
}

TEST(TextLayout, EmptyTextHasNoLines) {
    const auto r = Lay("", {100.0f, 100.0f}, 20.0f);
    EXPECT_TRUE(r.glyphs.empty());
    EXPECT_EQ(r.lineCount, 0);
}

} // namespace
} // namespace ff
