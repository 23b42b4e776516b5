// libFuzzer target for font files: any bytes go through the font set as a
// file it was given would (its checks, then stb_truetype for what passes):
// the first font of the regular style, then text measured and drawn.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gl/FontSet.hpp"
#include "platform/system/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The set reads files: each input is one, in a folder of this process.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("facefold-font-fuzz-" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ff::gl::FontFiles files;
    files.regular = {file};
    files.bold = {file};
    ff::Log log;
    const ff::gl::FontSet fonts(files, &log);
    // Latin, a composite accent, Cyrillic, Chinese, a character past the BMP and the box.
    const char32_t text[] = {U'A', U'g', U'\u00e9', U'\u0416', U'\u4e2d', U'\U0001F600', U'\u0378'};
    ff::gl::GlyphKey previous;
    for (const char32_t cp : text) {
        const ff::gl::GlyphKey key = fonts.Find(cp, false);
        (void)fonts.Advance(key);
        (void)fonts.Kern(previous, key);
        (void)fonts.RenderSdf(key, 44.0f);
        previous = key;
    }
    (void)fonts.Metrics(true);
    return 0;
}
