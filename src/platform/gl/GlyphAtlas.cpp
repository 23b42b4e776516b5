/*
 * Packs glyph distance fields into one square image and remembers where each landed. Get answers a
 * known glyph from the map; a new one is copied from the bake or rendered, set on the current
 * shelf and added to the dirty row range, which TakeDirtyRows hands over and empties. When the
 * shelves run out, Clear drops every place and raises the generation.
 */
#include "platform/gl/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

namespace ff::gl {

GlyphAtlas::GlyphAtlas(const FontSet& fonts, int side)
    : fonts_(fonts), side_(side), texels_(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0) {
    // The whole image starts dirty, so the first TakeDirtyRows covers the zeroed texels too.
    dirtyLast_ = side_;
}

void GlyphAtlas::Clear() {
    std::fill(texels_.begin(), texels_.end(), std::uint8_t{0});
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirtyFirst_ = 0;
    dirtyLast_ = side_;
    ++generation_;
}

const AtlasGlyph& GlyphAtlas::Get(GlyphKey key) {
    // Bit 31 keeps an emboldened glyph apart from its regular self (indices stay below 65536).
    const std::uint64_t id = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.font + 1)) << 32) |
                             (key.emboldened ? 0x80000000u : 0u) | static_cast<std::uint32_t>(key.glyph);
    if (auto it = glyphs_.find(id); it != glyphs_.end()) return it->second;

    const SdfBitmap* baked = bake_ ? bake_->Find(key) : nullptr;
    const SdfBitmap rendered = baked ? SdfBitmap{} : fonts_.RenderSdf(key, kBodyPx);
    const SdfBitmap& bitmap = baked ? *baked : rendered;
    AtlasGlyph placed;
    placed.offset = bitmap.offset;
    if (bitmap.width > 0 && bitmap.height > 0) {
        const int w = std::min(bitmap.width, side_);
        const int h = std::min(bitmap.height, side_);
        // One texel of space between glyphs keeps linear filtering from bleeding.
        if (shelfX_ + w + 1 > side_) {
            // With a side of 1536, a glyph 40 wide at x 1500 would need 1541, so it opens a shelf
            // below the tallest glyph of this one.
            shelfY_ += shelfHeight_ + 1;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > side_) {
            // Clear empties the map, so references from earlier Get calls dangle from here on.
            Clear();
            return Get(key);
        }
        placed.texel = {shelfX_, shelfY_};
        placed.size = {w, h};
        for (int y = 0; y < h; ++y)
            std::memcpy(&texels_[static_cast<std::size_t>(shelfY_ + y) * static_cast<std::size_t>(side_) +
                                 static_cast<std::size_t>(shelfX_)],
                        &bitmap.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width)],
                        static_cast<std::size_t>(w));
        // An empty range first moves to this shelf; otherwise min would keep the 0 left by
        // TakeDirtyRows and mark every row from the top.
        if (dirtyFirst_ == dirtyLast_) dirtyFirst_ = dirtyLast_ = shelfY_;
        dirtyFirst_ = std::min(dirtyFirst_, shelfY_);
        dirtyLast_ = std::max(dirtyLast_, shelfY_ + h);
        shelfX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return glyphs_.emplace(id, placed).first->second;
}

bool GlyphAtlas::TakeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ == dirtyLast_) return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    dirtyFirst_ = dirtyLast_ = 0;
    return true;
}

} // namespace ff::gl
