// Makes the distance fields of every character the game's own texts use, in
// every language, so that the window copies them instead of rendering them:
//   facefold_glyphs OUT.sdf TEXTS.xml...
// The fonts are the window's: the system's, with the small cut of the CJK
// font beside OUT.sdf (fonts/cjk-everywhere.ttf) when the build made one.
// Every character of the files counts (their markup is ASCII, which the game
// needs anyway), and all of printable ASCII besides, for names typed in.
//
//   facefold_glyphs --page CUTS OUT.sdf CHARS.txt...
// The fields for the page instead, made with the page's fonts: the cuts of
// the Latin fonts and of the CJK font in the folder CUTS (DejaVuSans.ttf,
// DejaVuSans-Bold.ttf, cjk-everywhere.ttf), named as the page's file system
// holds them, and the whole CJK font, the system's. Only the characters of
// the files count: the page ships one file of fields per language.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphBake.hpp"

namespace {

// Where the page's file system holds the small CJK cut (apps/facefold/web/main.cpp).
constexpr const char* kPageCjkCut = "/fonts/cjk-everywhere.ttf";

} // namespace

int main(int argc, char** argv) {
    const bool page = argc > 1 && std::string_view(argv[1]) == "--page";
    const int first = page ? 3 : 1; // OUT.sdf
    if (argc < first + 1) {
        std::cerr << "usage: facefold_glyphs OUT.sdf TEXTS.xml...\n"
                     "       facefold_glyphs --page CUTS OUT.sdf CHARS.txt...\n";
        return 2;
    }
    std::string characters;
    if (!page)
        for (char c = 0x21; c < 0x7f; ++c) characters += c;
    for (int i = first + 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "facefold_glyphs: cannot read " << argv[i] << "\n";
            return 1;
        }
        characters.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path out = argv[first];
    ff::gl::FontFiles files = ff::gl::FontFiles::WithCjkCut({out.parent_path()});
    std::map<std::filesystem::path, std::filesystem::path> shippedAs;
    if (page) {
        const std::filesystem::path cuts = argv[2];
        const ff::gl::FontFiles system = ff::gl::FontFiles::SystemDefault();
        // The system's lists with each Latin font swapped for its cut, and the
        // CJK cut before the whole CJK font, as the page loads them.
        for (auto* chain : {&files.regular, &files.bold}) {
            *chain = chain == &files.regular ? system.regular : system.bold;
            for (auto& font : *chain) {
                if (font == chain->back()) continue; // the whole CJK font
                const std::filesystem::path cut = cuts / font.filename();
                shippedAs[cut] = font;
                font = cut;
            }
            chain->insert(chain->end() - 1, cuts / "cjk-everywhere.ttf");
        }
        shippedAs[cuts / "cjk-everywhere.ttf"] = kPageCjkCut;
    }
    const ff::gl::FontSet fonts(files);
    if (!ff::gl::GlyphBake::Write(out, fonts, characters, shippedAs)) {
        std::cerr << "facefold_glyphs: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
