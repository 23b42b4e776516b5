#include "platform/gl/FontSet.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include <stb_truetype.h>

#include "platform/gl/FontCheck.hpp"
#include "platform/render/DistanceField.hpp"
#include "platform/system/Log.hpp"

namespace ff::gl {

struct FontSet::Font {
    std::filesystem::path file;
    std::vector<unsigned char> data;
    std::optional<FontCheck> check; // set once the file passed its checks
    stbtt_fontinfo info{};
    float ascent = 0.8f; // body-height units
    float descent = -0.2f;
    float lineGap = 0.0f;
    bool tried = false;  // opening it was attempted
    bool usable = false; // and it worked
};

FontFiles FontFiles::SystemDefault() {
    const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
    const std::filesystem::path cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    FontFiles f;
    f.regular = {dejavu / "DejaVuSans.ttf", cjk};
    f.bold = {dejavu / "DejaVuSans-Bold.ttf", dejavu / "DejaVuSans.ttf", cjk};
    return f;
}

FontFiles FontFiles::WithCjkCut(const std::vector<std::filesystem::path>& roots) {
    FontFiles f = SystemDefault();
    for (const auto& root : roots) {
        std::error_code ec;
        const std::filesystem::path cut = root / kCjkCutPath;
        if (!std::filesystem::is_regular_file(cut, ec)) continue;
        // Just before the whole CJK font, the last of each list.
        for (auto* chain : {&f.regular, &f.bold}) chain->insert(chain->end() - 1, cut);
        break;
    }
    return f;
}

namespace {

// The largest font file read: the CJK font is about 5 MB; anything far
// beyond is not a font the game ships.
constexpr std::uintmax_t kMostFontBytes = 64u << 20;

// One read of the whole file (a stream iterator goes byte by byte); empty,
// with the reason, when it cannot be read.
std::vector<unsigned char> ReadFile(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "it cannot be read (" + ec.message() + ")";
        return {};
    }
    if (size == 0) {
        why = "the file is empty";
        return {};
    }
    if (size > kMostFontBytes) {
        why = "the file is " + std::to_string(size >> 20) + " MB";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
        why = "it cannot be read";
        return {};
    }
    return data;
}

// Glyphs are drawn at a few dozen pixels: a box far beyond that comes from
// damaged coordinates, and its bitmap would cost gigabytes.
constexpr float kMostGlyphBoxInBodies = 8.0f;

// The outline of the box that stands in for a missing character: a rectangle
// 0.55 wide and 0.7 tall resting on the baseline, with a stroke of 0.06.
constexpr float kBoxWidth = 0.55f;
constexpr float kBoxHeight = 0.7f;
constexpr float kBoxStroke = 0.06f;
constexpr float kBoxAdvance = 0.7f;

} // namespace

FontSet::FontSet(const FontFiles& files, Log* log) : log_(log) {
    const auto slot = [this](const std::filesystem::path& file) -> int {
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i]->file == file) return static_cast<int>(i);
        auto font = std::make_unique<Font>();
        font->file = file;
        fonts_.push_back(std::move(font));
        return static_cast<int>(fonts_.size() - 1);
    };
    for (const auto& f : files.regular) regularChain_.push_back(slot(f));
    for (const auto& f : files.bold) boldChain_.push_back(slot(f));
    // Each style's first font gives its line metrics, so it is opened now;
    // the fallbacks (the CJK font's megabytes) only for a character the
    // fonts before them lack.
    for (auto* chain : {&regularChain_, &boldChain_})
        for (const int f : *chain)
            if (Open(f)) break;
}

bool FontSet::Open(int slot) const {
    Font& font = *fonts_[static_cast<std::size_t>(slot)];
    if (font.tried) return font.usable;
    font.tried = true;
    std::string why;
    font.data = ReadFile(font.file, why);
    if (!font.data.empty()) font.check = FontCheck::Check(font.data.data(), font.data.size(), why);
    const auto refuse = [&] {
        font.check.reset();
        font.data = {};
        if (log_) log_->Write("facefold: font " + font.file.string() + " not used: " + why + "; the next font stands in");
        return false;
    };
    if (!font.check) return refuse();
    if (!stbtt_InitFont(&font.info, font.data.data(), static_cast<int>(font.check->fontOffset()))) {
        why = "the font library refused it";
        return refuse();
    }
    if (!font.check->kerningSound()) {
        // Damaged kerning costs the font its kerning, not its glyphs.
        font.info.gpos = 0;
        font.info.kern = 0;
        if (log_) log_->Write("facefold: font " + font.file.string() + " drawn without kerning: " + font.check->kerningProblem());
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    const float body = static_cast<float>(ascent - descent);
    if (body <= 0.0f) {
        why = "its line height is not positive";
        return refuse();
    }
    font.ascent = static_cast<float>(ascent) / body;
    font.descent = static_cast<float>(descent) / body;
    font.lineGap = static_cast<float>(gap) / body;
    font.usable = true;
    return true;
}

int FontSet::fontCount() const {
    return static_cast<int>(std::count_if(fonts_.begin(), fonts_.end(), [](const auto& f) { return f->usable; }));
}

FontSet::~FontSet() = default;

int FontSet::SlotOf(const std::filesystem::path& file) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->file == file) return static_cast<int>(i);
    return -1;
}

bool FontSet::Lacked(const std::filesystem::path& file) const {
    const int slot = SlotOf(file);
    return slot >= 0 && fonts_[static_cast<std::size_t>(slot)]->tried && !fonts_[static_cast<std::size_t>(slot)]->usable;
}

bool FontSet::Tried(const std::filesystem::path& file) const {
    const int slot = SlotOf(file);
    return slot >= 0 && fonts_[static_cast<std::size_t>(slot)]->tried;
}

const std::filesystem::path& FontSet::FileOf(int slot) const { return fonts_[static_cast<std::size_t>(slot)]->file; }

float FontSet::ScaleOf(const Font& f) const { return stbtt_ScaleForPixelHeight(&f.info, 1.0f); }

GlyphKey FontSet::Find(char32_t cp, bool bold) const {
    const std::uint64_t id = (static_cast<std::uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    if (auto it = found_.find(id); it != found_.end()) return it->second;
    GlyphKey key;
    for (const int f : bold ? boldChain_ : regularChain_) {
        if (!Open(f)) continue;
        const Font& font = *fonts_[static_cast<std::size_t>(f)];
        const int g = stbtt_FindGlyphIndex(&font.info, static_cast<int>(cp));
        // A map entry past the last glyph, or a damaged outline, is as good as
        // no glyph: the next font (or the box) draws the character.
        if (g > 0 && g < font.check->numGlyphs() && font.check->OutlineIsSound(g)) {
            // A bold label's glyph from a regular cut would look regular.
            const bool regularCut = std::find(regularChain_.begin(), regularChain_.end(), f) != regularChain_.end();
            key = {f, g, bold && regularCut};
            break;
        }
    }
    found_.emplace(id, key);
    return key;
}

float FontSet::Advance(GlyphKey key) const {
    if (key.font < 0) return kBoxAdvance;
    const Font& f = *fonts_[static_cast<std::size_t>(key.font)];
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, key.glyph, &advance, &bearing);
    return static_cast<float>(advance) * ScaleOf(f);
}

float FontSet::Kern(GlyphKey left, GlyphKey right) const {
    if (left.font < 0 || left.font != right.font) return 0.0f;
    const Font& f = *fonts_[static_cast<std::size_t>(left.font)];
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, left.glyph, right.glyph)) * ScaleOf(f);
}

FontMetrics FontSet::Metrics(bool bold) const {
    for (const int i : bold ? boldChain_ : regularChain_)
        if (const Font& f = *fonts_[static_cast<std::size_t>(i)]; f.usable) return {f.ascent, f.descent, f.lineGap};
    return {};
}

SdfBitmap FontSet::RenderSdf(GlyphKey key, float bodyPx) const {
    SdfBitmap out;
    const int pad = kSdfPadding;
    if (key.font < 0) {
        // No font has the character: a drawn box, so the gap shows.
        const float w = kBoxWidth * bodyPx, h = kBoxHeight * bodyPx, stroke = kBoxStroke * bodyPx;
        const float left = (kBoxAdvance - kBoxWidth) * 0.5f * bodyPx;
        out.width = static_cast<int>(std::ceil(w)) + 2 * pad;
        out.height = static_cast<int>(std::ceil(h)) + 2 * pad;
        out.offset = {left - static_cast<float>(pad), -h - static_cast<float>(pad)};
        const auto stride = static_cast<std::size_t>(out.width);
        out.texels.resize(stride * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Distance to the rectangle's outline, less half the stroke.
                const float px = static_cast<float>(x - pad) + 0.5f - w * 0.5f;
                const float py = static_cast<float>(y - pad) + 0.5f - h * 0.5f;
                const float qx = std::abs(px) - w * 0.5f, qy = std::abs(py) - h * 0.5f;
                const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
                const float d = std::abs(outside) - stroke * 0.5f;
                const float v = 128.0f - d * kSdfStep;
                out.texels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        return out;
    }
    // The glyph's coverage, anti-aliased by stb_truetype, turned into
    // distances in one linear pass: exact distances to every curve would cost
    // twenty times as much, and a screen of new text would stall its frame.
    const Font& f = *fonts_[static_cast<std::size_t>(key.font)];
    const float scale = ScaleOf(f) * bodyPx;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, key.glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return out;
    const float most = kMostGlyphBoxInBodies * bodyPx;
    if (static_cast<float>(x1 - x0) > most || static_cast<float>(y1 - y0) > most) return out;
    out.width = x1 - x0 + 2 * pad;
    out.height = y1 - y0 + 2 * pad;
    out.offset = {static_cast<float>(x0 - pad), static_cast<float>(y0 - pad)};
    const auto stride = static_cast<std::size_t>(out.width);
    std::vector<std::uint8_t> coverage(stride * static_cast<std::size_t>(out.height), 0);
    const auto inset = static_cast<std::size_t>(pad) * stride + static_cast<std::size_t>(pad);
    stbtt_MakeGlyphBitmap(&f.info, &coverage[inset], x1 - x0, y1 - y0, out.width, scale, scale, key.glyph);
    out.texels = DistanceFieldFromCoverage(coverage.data(), out.width, out.height, kSdfStep);
    if (key.emboldened) {
        // The field grows inwards by kSdfStep a pixel: raising every value
        // moves the outline (128) outwards by the same distance all round.
        const float raise = kEmbolden * bodyPx * kSdfStep;
        for (std::uint8_t& t : out.texels)
            t = static_cast<std::uint8_t>(std::min(255.0f, static_cast<float>(t) + raise));
    }
    return out;
}

} // namespace ff::gl
