#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/TextLayout.hpp"

namespace ff {
class Log;
}

namespace ff::gl {

/// A glyph of one of the loaded fonts; font −1 stands for the box drawn for a
/// character that no font has. `emboldened` marks a glyph of the bold style
/// taken from a font that has no bold cut (the CJK font): its field is
/// dilated so that its strokes read as bold.
struct GlyphKey {
    int font = -1;
    int glyph = 0;
    bool emboldened = false;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

/// A glyph's signed distance field: one byte a texel, 128 on the outline,
/// growing inwards by kSdfStep per pixel of the size it was made at.
struct SdfBitmap {
    int width = 0;
    int height = 0;
    /// Top-left texel relative to the pen on the baseline, pixels (y down).
    glm::vec2 offset{0.0f};
    std::vector<std::uint8_t> texels;
};

/// The font files to load: each list is a fallback order, searched glyph by glyph.
struct FontFiles {
    std::vector<std::filesystem::path> regular;
    std::vector<std::filesystem::path> bold;
    /// DejaVu Sans (Latin, Greek, Cyrillic) then WenQuanYi Micro Hei (CJK), as Debian installs them.
    static FontFiles SystemDefault();
    /// SystemDefault with the build's small cut of the CJK font (kCjkCutPath,
    /// the few Chinese characters every language shows, a few kilobytes) tried
    /// before the whole CJK font (5 MB): a start in a language written without
    /// Chinese then never reads the whole font. The cut is taken from the first
    /// of `roots` that holds it; with none, SystemDefault's lists.
    static FontFiles WithCjkCut(const std::vector<std::filesystem::path>& roots);
    /// Where the cut sits under an assets folder.
    static constexpr const char* kCjkCutPath = "fonts/cjk-everywhere.ttf";
};

/// The game's fonts (TrueType, read with stb_truetype) with per-glyph
/// fallback: a character takes the first font of its style's list that has
/// it; a fallback font is read only when a character needs it. Every file is
/// checked (FontCheck) before the rasteriser sees it: one that is missing,
/// unreadable or damaged is skipped with a line in the log naming it and why,
/// and a glyph whose outline is damaged counts as missing from its font; with
/// no font at all every character is a box. Sizes here are in units of a
/// line's body height.
class FontSet {
public:
    static constexpr int kSdfPadding = 8;
    static constexpr float kSdfStep = 16.0f; // value change per pixel, 128 / padding
    /// How far a synthetic bold pushes each edge of a glyph outwards, in
    /// units of the body height: about what a bold cut adds to a regular
    /// stroke on each side (1.3 px at GlyphAtlas::kBodyPx).
    static constexpr float kEmbolden = 0.03f;

    /// Opens each style's first usable font now; problems go to `log` when
    /// given (it must outlive the set).
    explicit FontSet(const FontFiles& files, Log* log = nullptr);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// How many font files are open so far: each style's first readable one
    /// from the start, a fallback once a character needs it.
    int fontCount() const;
    /// The slot of `file` among the files to load (opened or not), or -1.
    int SlotOf(const std::filesystem::path& file) const;
    /// Whether a character was looked for in `file` and the file could not be
    /// read (a page fetches a fallback only once a text needs it).
    bool Lacked(const std::filesystem::path& file) const;
    /// Whether `file` was read (or its reading attempted) so far.
    bool Tried(const std::filesystem::path& file) const;
    /// The file of a slot that Find hands out in a GlyphKey.
    const std::filesystem::path& FileOf(int slot) const;
    /// The glyph that draws `cp` in the regular or bold list. A bold glyph
    /// found in a font of the regular list too (no bold cut of it is
    /// listed) comes emboldened.
    GlyphKey Find(char32_t cp, bool bold) const;
    /// Pen advance of the glyph.
    float Advance(GlyphKey key) const;
    /// Kerning between two glyphs of the same font (0 across fonts).
    float Kern(GlyphKey left, GlyphKey right) const;
    /// Vertical metrics of the style's first readable font.
    FontMetrics Metrics(bool bold) const;
    /// The glyph's distance field for a body height of `bodyPx` pixels; empty
    /// (0 × 0) for a glyph with no outline such as a blank. An emboldened
    /// glyph's edge lies kEmbolden × bodyPx further out.
    SdfBitmap RenderSdf(GlyphKey key, float bodyPx) const;

private:
    struct Font;
    float ScaleOf(const Font& f) const;
    /// Reads and parses the font of `slot` on first use; whether it is usable.
    bool Open(int slot) const;

    std::vector<std::unique_ptr<Font>> fonts_;
    Log* log_ = nullptr;
    std::vector<int> regularChain_;
    std::vector<int> boldChain_;
    mutable std::unordered_map<std::uint64_t, GlyphKey> found_;
};

/// Measures text of one style of a FontSet for LayoutText.
class FontMeasure final : public GlyphMeasure {
public:
    FontMeasure(const FontSet& fonts, bool bold) : fonts_(fonts), bold_(bold) {}
    float Advance(char32_t cp) const override { return fonts_.Advance(fonts_.Find(cp, bold_)); }
    float Kern(char32_t left, char32_t right) const override {
        return fonts_.Kern(fonts_.Find(left, bold_), fonts_.Find(right, bold_));
    }

private:
    const FontSet& fonts_;
    bool bold_;
};

/// Both styles of a FontSet, for laying out the UI's text.
class FontSetStyles final : public TextStyles {
public:
    /// `fonts` must outlive the styles.
    explicit FontSetStyles(const FontSet& fonts) : fonts_(fonts), regular_(fonts, false), bold_(fonts, true) {}
    FontMetrics Metrics(bool bold) const override { return fonts_.Metrics(bold); }
    const GlyphMeasure& Measure(bool bold) const override { return bold ? bold_ : regular_; }

private:
    const FontSet& fonts_;
    FontMeasure regular_;
    FontMeasure bold_;
};

} // namespace ff::gl
