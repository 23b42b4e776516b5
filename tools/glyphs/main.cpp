// Makes the distance fields of every character the game's own texts use, in
// every language, so that the window copies them instead of rendering them:
//   facefold_glyphs OUT.sdf TEXTS.xml...
// The fonts are the window's: the system's, with the small cut of the CJK
// font beside OUT.sdf (fonts/cjk-everywhere.ttf) when the build made one.
// Every character of the files counts (their markup is ASCII, which the game
// needs anyway), and all of printable ASCII besides, for names typed in.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlyphBake.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: facefold_glyphs OUT.sdf TEXTS.xml...\n";
        return 2;
    }
    std::string characters;
    for (char c = 0x21; c < 0x7f; ++c) characters += c;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "facefold_glyphs: cannot read " << argv[i] << "\n";
            return 1;
        }
        characters.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const ff::gl::FontSet fonts(ff::gl::FontFiles::WithCjkCut({std::filesystem::path(argv[1]).parent_path()}));
    if (!ff::gl::GlyphBake::Write(argv[1], fonts, characters)) {
        std::cerr << "facefold_glyphs: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
