// libFuzzer target for the glyph file (the distance fields made at build
// time): any bytes parsed against the desktop's fonts, as the window loads
// it, then the glyphs of many characters placed in an atlas from its fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gl/GlyphAtlas.hpp"
#include "platform/gl/GlyphBake.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fonts a glyph file made on this machine names, so its fields are kept.
    static const ff::gl::FontSet fonts(ff::gl::FontFiles::SystemDefault());
    std::string why;
    const auto bake = ff::gl::GlyphBake::Parse(data, size, fonts, why);
    if (!bake) return 0;
    ff::gl::GlyphAtlas atlas(fonts, 256);
    atlas.UseBake(&*bake);
    // Glyphs asked for as the UI asks: by character, in both styles.
    for (char32_t cp = 0x21; cp < 0x180; ++cp)
        for (const bool bold : {false, true}) (void)atlas.Get(fonts.Find(cp, bold));
    return 0;
}
