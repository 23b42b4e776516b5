#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ff::gl {

/// The checks a TrueType file passes before the rasteriser (stb_truetype,
/// which trusts every offset it reads) is given it. A file is checked once
/// as a whole (Check): the table directory, the tables the rasteriser reads
/// and their sizes, the character map it will use, the horizontal metrics,
/// every glyph's place in "glyf"; each glyph's outline is checked when it is
/// first wanted (OutlineIsSound), since a font of 30 000 glyphs shows a few
/// hundred. Kerning tables that fail their checks are reported, not fatal:
/// the font is used without kerning.
class FontCheck {
public:
    /// Checks the `size` bytes of a font file (a .ttf, or the first font of
    /// a .ttc collection); nothing, with the reason in `why` (one phrase, such
    /// as "table glyf lies outside the file"), when the rasteriser must not
    /// read it. The bytes must outlive the check.
    static std::optional<FontCheck> Check(const std::uint8_t* bytes, std::size_t size, std::string& why);

    /// Offset of the font in the file (0 but in a collection), as stbtt_InitFont takes it.
    std::uint32_t fontOffset() const { return fontOffset_; }
    /// Glyphs in the font ("maxp"); glyph indices at or above it are not glyphs.
    int numGlyphs() const { return numGlyphs_; }
    /// False when the kerning the rasteriser would read ("GPOS", else "kern")
    /// failed its checks; `kerningProblem` then says why.
    bool kerningSound() const { return kerningProblem_.empty(); }
    const std::string& kerningProblem() const { return kerningProblem_; }
    /// Whether glyph `glyph`'s outline can be read: its points, flags and
    /// coordinates inside its stretch of "glyf", its contours in order, and
    /// for a composite every part (at most a few levels deep, no cycles).
    bool OutlineIsSound(int glyph) const;

private:
    FontCheck() = default;
    bool OutlineIsSound(int glyph, int depth, int& budget) const;
    /// The glyph's stretch of "glyf" as offsets in the file; empty when it has no outline.
    void GlyphRange(int glyph, std::size_t& begin, std::size_t& end) const;

    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::uint32_t fontOffset_ = 0;
    int numGlyphs_ = 0;
    std::size_t glyf_ = 0;
    std::size_t loca_ = 0;
    bool longLoca_ = false;
    std::string kerningProblem_;
};

} // namespace ff::gl
