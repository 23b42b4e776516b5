/*
 * Turns a string into positioned glyphs. Tokenise cuts it once into words, blank runs and hard
 * breaks; Wrap fills lines from those tokens at one font size; LayoutText repeats Wrap at smaller
 * sizes until the text fits or the smallest size is reached. Tokens are index ranges into the
 * text, so both must be passed together. Pen x stays relative to its line until LayoutText adds
 * the alignment offset and the baseline.
 */
#include "platform/ui/TextLayout.hpp"

#include <algorithm>

namespace ff {

bool BreaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

namespace {

bool IsBlank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

struct Token {
    enum Kind { Word, Blank, Break } kind;
    std::size_t begin;
    std::size_t end;
};

std::vector<Token> Tokenise(std::u32string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'\n') {
            tokens.push_back({Token::Break, i, i + 1});
            ++i;
        } else if (c == U'\r') {
            // A carriage return yields no token, so "\r\n" counts as one break, but it still ends
            // the word before it.
            ++i;
        } else if (IsBlank(c)) {
            std::size_t j = i;
            while (j < text.size() && IsBlank(text[j])) ++j;
            tokens.push_back({Token::Blank, i, j});
            i = j;
        } else if (BreaksAnywhere(c)) {
            // One token per character is what lets Wrap break on either side of it.
            tokens.push_back({Token::Word, i, i + 1});
            ++i;
        } else {
            std::size_t j = i;
            while (j < text.size() && text[j] != U'\n' && text[j] != U'\r' && !IsBlank(text[j]) && !BreaksAnywhere(text[j])) ++j;
            tokens.push_back({Token::Word, i, j});
            i = j;
        }
    }
    return tokens;
}

struct Line {
    std::vector<LaidGlyph> glyphs; // pen x relative to the line start
    float width = 0.0f;
};

struct Attempt {
    std::vector<Line> lines;
    // Set when a word is wider than the box; LayoutText then counts the attempt as not fitting,
    // even if its height and width would pass.
    bool splitWord = false;
};

Attempt Wrap(std::u32string_view text, const std::vector<Token>& tokens, float px, float maxWidth, const GlyphMeasure& m) {
    Attempt a;
    a.lines.emplace_back();
    float pendingBlank = 0.0f; // blank width waiting for a following word on the same line
    char32_t previous = 0;
    // Blanks that open a line after a hard break are an indent and keep their
    // width; those at a soft wrap vanish into the break.
    bool afterHardBreak = false;

    const auto newLine = [&] {
        a.lines.emplace_back();
        pendingBlank = 0.0f;
        previous = 0;
    };
    // Width of the token including kerning against `before`; 0 means nothing precedes it, so its
    // first glyph gets no kern.
    const auto wordWidth = [&](const Token& t, char32_t before) {
        float w = 0.0f;
        char32_t prev = before;
        for (std::size_t i = t.begin; i < t.end; ++i) {
            if (prev) w += m.Kern(prev, text[i]) * px;
            w += m.Advance(text[i]) * px;
            prev = text[i];
        }
        return w;
    };

    for (const Token& t : tokens) {
        if (t.kind == Token::Break) {
            newLine();
            afterHardBreak = true;
            continue;
        }
        if (t.kind == Token::Blank) {
            Line& open = a.lines.back();
            for (std::size_t i = t.begin; i < t.end; ++i) {
                const float w = m.Advance(text[i]) * px;
                // Blanks after a glyph are held back until a word follows, so trailing blanks
                // never widen a line or shift its alignment.
                if (!open.glyphs.empty()) pendingBlank += w;
                else if (afterHardBreak) open.width += w;
            }
            previous = 0;
            continue;
        }
        afterHardBreak = false;
        Line* line = &a.lines.back();
        const float alone = wordWidth(t, 0);
        const float joined = pendingBlank + wordWidth(t, pendingBlank > 0.0f ? 0 : previous);
        // With maxWidth 100, a line of 60, a blank of 5 and a word of 40 make 105, so the word
        // moves down and the blank is dropped. The 0.01 absorbs float rounding.
        if (!line->glyphs.empty() && line->width + joined > maxWidth + 0.01f) {
            newLine();
            line = &a.lines.back();
        }
        // On a line without glyphs the width is the indent, so the first word starts after it.
        float x = line->width + (line->glyphs.empty() ? 0.0f : pendingBlank);
        pendingBlank = 0.0f;
        if (line->glyphs.empty() && alone > maxWidth + 0.01f) a.splitWord = true;
        for (std::size_t i = t.begin; i < t.end; ++i) {
            const char32_t c = text[i];
            float advance = m.Advance(c) * px;
            const float kern = previous ? m.Kern(previous, c) * px : 0.0f;
            // A word wider than the whole box goes on, split, on the next lines.
            if (!line->glyphs.empty() && x + kern + advance > maxWidth + 0.01f && alone > maxWidth + 0.01f) {
                // Reached only when the line already holds a glyph, so even a box narrower than
                // one character gets one glyph per line. The kern is dropped, as the glyph now
                // opens a line.
                newLine();
                line = &a.lines.back();
                x = 0.0f;
            } else {
                x += kern;
            }
            line->glyphs.push_back({c, {x, 0.0f}});
            x += advance;
            line->width = x;
            previous = c;
        }
    }
    // Trailing breaks leave empty lines that still take height; a lone empty
    // text has no line at all.
    if (a.lines.size() == 1 && a.lines[0].glyphs.empty()) a.lines.clear();
    return a;
}

} // namespace

TextLayoutResult LayoutText(std::u32string_view text, const TextBox& box, const FontMetrics& metrics,
                            const GlyphMeasure& measure) {
    TextLayoutResult result;
    const auto tokens = Tokenise(text);
    const float lineStep = 1.0f + std::max(0.0f, metrics.lineGap);
    // The lower clamp keeps the smallest size above zero for a positive fontPx, even if minShrink
    // is 0 or negative.
    const float smallest = box.fontPx * std::clamp(box.minShrink, 0.05f, 1.0f);

    float px = box.fontPx;
    Attempt attempt;
    for (;;) {
        attempt = Wrap(text, tokens, px, box.size.x, measure);
        const auto lines = static_cast<float>(attempt.lines.size());
        // The first line takes one body height and each later one a full step: three lines at 20
        // px with a lineGap of 0.1 give 2 * 1.1 * 20 + 20 = 64.
        const float height = lines > 0 ? (lines - 1.0f) * lineStep * px + px : 0.0f;
        float widest = 0.0f;
        for (const Line& l : attempt.lines) widest = std::max(widest, l.width);
        const bool fits = !attempt.splitWord && height <= box.size.y + 0.5f && widest <= box.size.x + 0.5f;
        // At the smallest size the attempt is kept whether it fits or not, which also ends the
        // loop.
        if (fits || px <= smallest + 1e-3f) {
            result.fits = fits;
            result.extent = {widest, height};
            break;
        }
        // From 40 px with minShrink 0.5 the sizes run 40, 36.8, 33.9 and so on, and the max makes
        // the last one exactly 20. Each size needs a new Wrap because the line breaks can change.
        px = std::max(smallest, px * 0.92f);
    }

    result.fontPx = px;
    result.lineCount = static_cast<int>(attempt.lines.size());
    // Negative when the block is taller than the box, so the overflow is shared equally above and
    // below.
    const float top = (box.size.y - result.extent.y) * 0.5f;
    for (std::size_t n = 0; n < attempt.lines.size(); ++n) {
        const Line& line = attempt.lines[n];
        float x0 = 0.0f;
        if (box.align == TextAlign::Center) x0 = (box.size.x - line.width) * 0.5f;
        else if (box.align == TextAlign::Right) x0 = box.size.x - line.width;
        const float baseline = top + metrics.ascent * px + static_cast<float>(n) * lineStep * px;
        for (const LaidGlyph& g : line.glyphs) result.glyphs.push_back({g.codepoint, {x0 + g.pen.x, baseline}});
    }
    return result;
}

} // namespace ff
