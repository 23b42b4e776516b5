#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphBake.hpp"

namespace ff::gl {

/// Where a glyph's distance field sits in the atlas.
struct AtlasGlyph {
    glm::ivec2 texel{0};  // top-left texel
    glm::ivec2 size{0};   // 0 × 0 for a glyph with no outline
    glm::vec2 offset{0.0f}; // top-left relative to the pen on the baseline, in atlas pixels
};

/// A square single-channel texture of glyph distance fields, filled on demand
/// shelf by shelf. Every glyph is made at kBodyPx and drawn at any size. When
/// the atlas is full it is cleared and refilled (its generation changes).
class GlyphAtlas {
public:
    static constexpr float kBodyPx = 44.0f;
    /// Texels on a side: room for every glyph of the game's own texts in all
    /// nine languages and both styles (the catalogue outgrew 1024 once its
    /// notices and coin texts came in Chinese), at about half the memory of 2048.
    static constexpr int kDefaultSide = 1536;

    explicit GlyphAtlas(const FontSet& fonts, int side = kDefaultSide);

    /// The glyph's place, made now if it is new: copied from `bake` when it
    /// holds the glyph, otherwise rendered.
    const AtlasGlyph& Get(GlyphKey key);
    /// Fields made ahead to copy instead of rendering; `bake` must outlive
    /// the atlas (or be replaced first). nullptr renders every glyph.
    void UseBake(const GlyphBake* bake) { bake_ = bake; }
    int side() const { return side_; }
    const std::vector<std::uint8_t>& texels() const { return texels_; }
    /// Changes whenever earlier places become invalid.
    int generation() const { return generation_; }
    /// Rows [first, last) changed since the last call; false when none did.
    bool TakeDirtyRows(int& first, int& last);

private:
    void Clear();

    const FontSet& fonts_;
    const GlyphBake* bake_ = nullptr;
    int side_;
    std::vector<std::uint8_t> texels_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    int generation_ = 0;
};

} // namespace ff::gl
