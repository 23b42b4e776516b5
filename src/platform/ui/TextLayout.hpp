#pragma once
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Label.hpp"

namespace ff {

/// Vertical metrics of the text's main font in units of the line's body
/// height (ascent − descent = 1; descent is negative).
struct FontMetrics {
    float ascent = 0.8f;
    float descent = -0.2f;
    float lineGap = 0.0f;
};

/// Horizontal advances, in the same units as FontMetrics.
class GlyphMeasure {
public:
    virtual ~GlyphMeasure() = default;
    /// Pen advance after `cp`.
    virtual float Advance(char32_t cp) const = 0;
    /// Extra advance between `left` and `right` when they follow each other.
    virtual float Kern(char32_t left, char32_t right) const = 0;
};

/// The two styles the UI sets text in, regular and bold, as layout sees
/// them; a backend implements it over its fonts, a test over fixed widths.
class TextStyles {
public:
    virtual ~TextStyles() = default;
    virtual FontMetrics Metrics(bool bold) const = 0;
    virtual const GlyphMeasure& Measure(bool bold) const = 0;
};

/// The box a label is laid out in.
struct TextBox {
    /// Width and height in pixels.
    glm::vec2 size{0.0f};
    /// Wanted body height of a line in pixels (ascent − descent).
    float fontPx = 16.0f;
    TextAlign align = TextAlign::Center;
    /// The smallest fraction of fontPx the text may shrink to so that it fits.
    float minShrink = 0.5f;
};

/// One glyph's pen position on its baseline, in pixels from the box's top-left.
struct LaidGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs; // blanks and line breaks are left out
    float fontPx = 0.0f;           // the size used after any shrinking
    int lineCount = 0;
    glm::vec2 extent{0.0f};        // widest line and block height, pixels
    bool fits = true;              // false when even the smallest size overflows
};

/// Lays `text` out in `box`: words wrap at blanks (and between any two CJK
/// characters), "\n" breaks a line, a word wider than the box is split, each
/// line is aligned, and the block is centred vertically. When the text does
/// not fit at fontPx it is shrunk step by step down to minShrink × fontPx.
TextLayoutResult LayoutText(std::u32string_view text, const TextBox& box, const FontMetrics& metrics,
                            const GlyphMeasure& measure);

/// Whether a line may break before and after `cp` with no blank (CJK ideographs, kana, hangul, fullwidth forms).
bool BreaksAnywhere(char32_t cp);

} // namespace ff
