#include "platform/gl/FontCheck.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace ff::gl {

namespace {

// A font's numbers are big-endian. Every read below is preceded by a check
// that its bytes lie inside the stretch it belongs to.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::int16_t S16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// A stretch of the file, with reads relative to its start; `Has` is the one bounds check.
struct Span {
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    bool Has(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
    std::uint16_t U16At(std::size_t at) const { return U16(p + at); }
    std::int16_t S16At(std::size_t at) const { return S16(p + at); }
    std::uint32_t U32At(std::size_t at) const { return U32(p + at); }
};

struct Table {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The tags a font file starts with, as the rasteriser recognises them.
bool IsFontTag(const std::uint8_t* p) {
    static constexpr std::uint8_t kTags[][4] = {{'1', 0, 0, 0}, {'t', 'y', 'p', '1'}, {'O', 'T', 'T', 'O'}, {0, 1, 0, 0},
                                                {'t', 'r', 'u', 'e'}};
    for (const auto& tag : kTags)
        if (std::memcmp(p, tag, 4) == 0) return true;
    return false;
}

// A coverage table of GPOS: whether its arrays fit, and the highest coverage
// index it can give (-1 when it covers nothing or is of a format never read).
bool CoverageFits(const Span& t, std::size_t at, long& maxIndex) {
    maxIndex = -1;
    if (!t.Has(at, 4)) return false;
    const std::uint16_t format = t.U16At(at), count = t.U16At(at + 2);
    if (format == 1) {
        if (!t.Has(at + 4, 2 * std::size_t{count})) return false;
        maxIndex = static_cast<long>(count) - 1;
    } else if (format == 2) {
        if (!t.Has(at + 4, 6 * std::size_t{count})) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t r = at + 4 + 6 * i;
            const long start = t.U16At(r), end = t.U16At(r + 2), first = t.U16At(r + 4);
            if (end >= start) maxIndex = std::max(maxIndex, first + end - start);
        }
    }
    return true;
}

// A class definition table of GPOS: whether its arrays fit.
bool ClassDefFits(const Span& t, std::size_t at) {
    if (!t.Has(at, 2)) return false;
    const std::uint16_t format = t.U16At(at);
    if (format == 1) return t.Has(at, 6) && t.Has(at + 6, 2 * std::size_t{t.U16At(at + 4)});
    if (format == 2) return t.Has(at, 4) && t.Has(at + 4, 6 * std::size_t{t.U16At(at + 2)});
    return true; // another format: the rasteriser reads no further
}

// The pair adjustments of GPOS that the rasteriser reads for kerning (lookups
// of type 2 with x advances only), walked as it walks them; an empty string
// when all of it lies inside the table.
std::string GposProblem(const Span& t) {
    if (!t.Has(0, 10)) return "GPOS is too short";
    if (t.U16At(0) != 1 || t.U16At(2) != 0) return {}; // another version: not read
    const std::size_t list = t.U16At(8);
    if (!t.Has(list, 2) || !t.Has(list + 2, 2 * std::size_t{t.U16At(list)})) return "GPOS lookup list lies outside";
    for (std::size_t i = 0, lookups = t.U16At(list); i < lookups; ++i) {
        const std::size_t lookup = list + t.U16At(list + 2 + 2 * i);
        if (!t.Has(lookup, 6)) return "GPOS lookup lies outside";
        const std::size_t subtables = t.U16At(lookup + 4);
        if (t.U16At(lookup) != 2) continue;
        if (!t.Has(lookup + 6, 2 * subtables)) return "GPOS subtable list lies outside";
        for (std::size_t s = 0; s < subtables; ++s) {
            const std::size_t sub = lookup + t.U16At(lookup + 6 + 2 * s);
            if (!t.Has(sub, 8)) return "GPOS pair subtable lies outside";
            long maxIndex = -1;
            if (!CoverageFits(t, sub + t.U16At(sub + 2), maxIndex)) return "GPOS coverage lies outside";
            if (maxIndex < 0 || t.U16At(sub + 4) != 4 || t.U16At(sub + 6) != 0) continue;
            const std::uint16_t format = t.U16At(sub);
            if (format == 1) {
                // The rasteriser reads a pair set's offset and count before it
                // checks the coverage index against the number of sets.
                if (!t.Has(sub, 10)) return "GPOS pair subtable lies outside";
                const std::size_t sets = t.U16At(sub + 8);
                if (!t.Has(sub + 10, 2 * (static_cast<std::size_t>(maxIndex) + 1))) return "GPOS pair sets lie outside";
                for (std::size_t c = 0; c <= static_cast<std::size_t>(maxIndex); ++c) {
                    const std::size_t set = sub + t.U16At(sub + 10 + 2 * c);
                    if (!t.Has(set, 2) || (c < sets && !t.Has(set + 2, 4 * std::size_t{t.U16At(set)})))
                        return "GPOS pair set lies outside";
                }
            } else if (format == 2) {
                if (!t.Has(sub, 16)) return "GPOS class subtable lies outside";
                if (!ClassDefFits(t, sub + t.U16At(sub + 8)) || !ClassDefFits(t, sub + t.U16At(sub + 10)))
                    return "GPOS class definition lies outside";
                const std::size_t records = 2 * std::size_t{t.U16At(sub + 12)} * t.U16At(sub + 14);
                if (!t.Has(sub + 16, records)) return "GPOS class records lie outside";
            }
        }
    }
    return {};
}

std::string KernProblem(const Span& t) {
    if (!t.Has(0, 4)) return "kern is too short";
    if (t.U16At(2) < 1) return {};
    if (!t.Has(0, 10)) return "kern is too short";
    if (t.U16At(8) != 1) return {};
    if (!t.Has(0, 12) || !t.Has(18, 6 * std::size_t{t.U16At(10)})) return "kern pairs lie outside";
    return {};
}

// The character map the rasteriser will use, found as it finds it (the last
// Unicode one listed), and every read its lookups can make inside the table.
std::string CmapProblem(const Span& cmap) {
    if (!cmap.Has(0, 4)) return "cmap is too short";
    const std::size_t maps = cmap.U16At(2);
    if (!cmap.Has(4, 8 * maps)) return "cmap records lie outside";
    std::size_t at = 0;
    bool found = false;
    for (std::size_t i = 0; i < maps; ++i) {
        const std::size_t record = 4 + 8 * i;
        const std::uint16_t platform = cmap.U16At(record), encoding = cmap.U16At(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            at = cmap.U32At(record + 4);
            found = true;
        }
    }
    if (!found) return "cmap has no Unicode map";
    if (!cmap.Has(at, 2)) return "cmap map lies outside";
    const Span map{cmap.p + at, cmap.n - at};
    const std::uint16_t format = map.U16At(0);
    switch (format) {
    case 0:
        if (!map.Has(0, 4) || map.U16At(2) > map.n) return "cmap map lies outside";
        return {};
    case 6:
        if (!map.Has(0, 10) || !map.Has(10, 2 * std::size_t{map.U16At(8)})) return "cmap map lies outside";
        return {};
    case 4: {
        if (!map.Has(0, 14)) return "cmap map lies outside";
        const std::size_t segments = map.U16At(6) >> 1;
        const std::size_t range = map.U16At(8) >> 1, shift = map.U16At(12) >> 1;
        if (segments == 0) return "cmap map has no segments";
        if (!map.Has(0, 16 + 8 * segments)) return "cmap segments lie outside";
        // The binary search steps by these: they must keep it among the segments.
        if (range + shift > segments) return "cmap search fields do not fit the segments";
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t rangeOffsetAt = 16 + 6 * segments + 2 * i;
            const std::size_t rangeOffset = map.U16At(rangeOffsetAt);
            const std::size_t start = map.U16At(16 + 2 * segments + 2 * i), end = map.U16At(14 + 2 * i);
            if (rangeOffset != 0 && start <= end && !map.Has(rangeOffsetAt + rangeOffset, 2 * (end - start) + 2))
                return "cmap glyph array lies outside";
        }
        return {};
    }
    case 12:
    case 13:
        if (!map.Has(0, 16) || !map.Has(16, 12 * std::size_t{map.U32At(12)})) return "cmap groups lie outside";
        return {};
    default:
        return "cmap map of format " + std::to_string(format) + " is not read";
    }
}

std::string TagName(const std::uint8_t* p) {
    std::string tag(reinterpret_cast<const char*>(p), 4);
    for (char& c : tag)
        if (c < 0x20 || c > 0x7e) c = '?';
    return tag;
}

} // namespace

std::optional<FontCheck> FontCheck::Check(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    const Span file{bytes, bytes ? size : 0};
    if (!file.Has(0, 12)) {
        why = file.n == 0 ? "the file is empty" : "the file is too short for a font";
        return std::nullopt;
    }
    FontCheck check;
    check.bytes_ = bytes;
    check.size_ = size;
    if (std::memcmp(bytes, "ttcf", 4) == 0) {
        const std::uint32_t version = file.U32At(4);
        if ((version != 0x00010000 && version != 0x00020000) || !file.Has(0, 16) || file.U32At(8) == 0) {
            why = "the collection header is damaged";
            return std::nullopt;
        }
        check.fontOffset_ = file.U32At(12);
    }
    const std::size_t font = check.fontOffset_;
    if (!file.Has(font, 12) || !IsFontTag(bytes + font)) {
        why = "not a TrueType font";
        return std::nullopt;
    }
    const std::size_t count = file.U16At(font + 4);
    if (!file.Has(font + 12, 16 * count)) {
        why = "the table directory lies outside the file";
        return std::nullopt;
    }
    // The first record of each tag, as the rasteriser looks them up.
    std::map<std::string, Table> tables;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = font + 12 + 16 * i;
        const Table t{file.U32At(record + 8), file.U32At(record + 12)};
        const std::string tag = TagName(bytes + record);
        if (!file.Has(t.offset, t.length)) {
            why = "table " + tag + " lies outside the file";
            return std::nullopt;
        }
        tables.emplace(tag, t);
    }
    if (!tables.contains("glyf") && tables.contains("CFF ")) {
        why = "CFF outlines are not read (TrueType outlines only)";
        return std::nullopt;
    }
    for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cmap", "loca", "glyf"})
        if (!tables.contains(tag)) {
            why = std::string("no table ") + tag;
            return std::nullopt;
        }
    const auto span = [&](const char* tag) {
        const Table& t = tables.at(tag);
        return Span{bytes + t.offset, t.length};
    };
    const Span head = span("head"), hhea = span("hhea"), hmtx = span("hmtx"), maxp = span("maxp");
    const Span loca = span("loca"), glyf = span("glyf");
    if (!head.Has(0, 54) || !hhea.Has(0, 36) || !maxp.Has(0, 6)) {
        why = !head.Has(0, 54) ? "table head is too short" : !hhea.Has(0, 36) ? "table hhea is too short" : "table maxp is too short";
        return std::nullopt;
    }
    const std::uint16_t unitsPerEm = head.U16At(18), locaFormat = head.U16At(50);
    if (unitsPerEm < 16 || unitsPerEm > 16384) {
        why = "head: " + std::to_string(unitsPerEm) + " units per em";
        return std::nullopt;
    }
    if (locaFormat > 1) {
        why = "head: loca format " + std::to_string(locaFormat);
        return std::nullopt;
    }
    // Sizes are scaled by the line's height, ascent less descent: a height of
    // a unit or two would make every glyph thousands of pixels wide.
    const long lineHeight = static_cast<long>(hhea.S16At(4)) - hhea.S16At(6);
    if (lineHeight < unitsPerEm / 4 || lineHeight > 4L * unitsPerEm) {
        why = "hhea: line height of " + std::to_string(lineHeight) + " units for " + std::to_string(unitsPerEm) + " per em";
        return std::nullopt;
    }
    check.numGlyphs_ = maxp.U16At(4);
    const std::size_t glyphs = static_cast<std::size_t>(check.numGlyphs_);
    const std::size_t longMetrics = hhea.U16At(34);
    if (glyphs == 0) {
        why = "maxp: no glyphs";
        return std::nullopt;
    }
    if (longMetrics == 0 || longMetrics > glyphs || !hmtx.Has(0, 4 * longMetrics + 2 * (glyphs - longMetrics))) {
        why = "hmtx is too short for " + std::to_string(glyphs) + " glyphs";
        return std::nullopt;
    }
    check.longLoca_ = locaFormat == 1;
    check.loca_ = tables.at("loca").offset;
    check.glyf_ = tables.at("glyf").offset;
    const std::size_t entry = check.longLoca_ ? 4 : 2;
    if (!loca.Has(0, entry * (glyphs + 1))) {
        why = "loca is too short for " + std::to_string(glyphs) + " glyphs";
        return std::nullopt;
    }
    std::size_t previous = 0;
    for (std::size_t g = 0; g <= glyphs; ++g) {
        const std::size_t at = check.longLoca_ ? loca.U32At(4 * g) : 2 * std::size_t{loca.U16At(2 * g)};
        if (at > glyf.n) {
            why = "loca: glyph " + std::to_string(g) + " lies outside glyf";
            return std::nullopt;
        }
        if (at < previous) {
            why = "loca: glyph " + std::to_string(g) + " is out of order";
            return std::nullopt;
        }
        previous = at;
    }
    if (std::string problem = CmapProblem(span("cmap")); !problem.empty()) {
        why = problem;
        return std::nullopt;
    }
    // The rasteriser kerns with GPOS when there is one, else with kern.
    if (tables.contains("GPOS"))
        check.kerningProblem_ = GposProblem(span("GPOS"));
    else if (tables.contains("kern"))
        check.kerningProblem_ = KernProblem(span("kern"));
    return check;
}

void FontCheck::GlyphRange(int glyph, std::size_t& begin, std::size_t& end) const {
    const std::size_t g = static_cast<std::size_t>(glyph);
    const std::uint8_t* loca = bytes_ + loca_;
    begin = glyf_ + (longLoca_ ? U32(loca + 4 * g) : 2 * std::size_t{U16(loca + 2 * g)});
    end = glyf_ + (longLoca_ ? U32(loca + 4 * g + 4) : 2 * std::size_t{U16(loca + 2 * g + 2)});
}

bool FontCheck::OutlineIsSound(int glyph) const {
    int budget = 256; // parts of composites, all levels together
    return OutlineIsSound(glyph, 0, budget);
}

bool FontCheck::OutlineIsSound(int glyph, int depth, int& budget) const {
    if (glyph < 0 || glyph >= numGlyphs_) return true; // the rasteriser draws nothing for it
    std::size_t begin = 0, end = 0;
    GlyphRange(glyph, begin, end);
    if (begin == end) return true; // no outline: a blank
    const Span g{bytes_ + begin, end - begin};
    if (!g.Has(0, 10)) return false;
    const int contours = g.S16At(0);
    if (contours == 0) return true;
    if (contours > 0) {
        const std::size_t n = static_cast<std::size_t>(contours);
        if (!g.Has(10, 2 * n + 2)) return false;
        // Each contour ends after the one before, as the outline walk assumes.
        long last = -1;
        for (std::size_t c = 0; c < n; ++c) {
            const long endPoint = g.U16At(10 + 2 * c);
            if (endPoint <= last) return false;
            last = endPoint;
        }
        const std::size_t points = static_cast<std::size_t>(last) + 1;
        const std::size_t lastStart = n == 1 ? 0 : static_cast<std::size_t>(g.U16At(10 + 2 * (n - 2))) + 1;
        std::size_t at = 10 + 2 * n + 2 + g.U16At(10 + 2 * n);
        std::size_t xBytes = 0, yBytes = 0;
        bool lastStartsOffCurve = false;
        for (std::size_t i = 0; i < points;) {
            if (!g.Has(at, 1)) return false;
            const std::uint8_t flags = g.p[at++];
            std::size_t repeat = 1;
            if (flags & 8) {
                if (!g.Has(at, 1)) return false;
                repeat += g.p[at++];
            }
            repeat = std::min(repeat, points - i);
            if (i <= lastStart && lastStart < i + repeat) lastStartsOffCurve = !(flags & 1);
            xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
            yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
            i += repeat;
        }
        // A last contour of one point off the curve sends the walk one point past the end.
        if (lastStart + 1 == points && lastStartsOffCurve) return false;
        return g.Has(at, xBytes + yBytes);
    }
    // A composite: parts placed by offsets, each itself a glyph.
    if (depth >= 8) return false;
    std::size_t at = 10;
    for (;;) {
        if (--budget < 0 || !g.Has(at, 4)) return false;
        const std::uint16_t flags = g.U16At(at);
        const int part = g.U16At(at + 2);
        if (!(flags & 2)) return false; // parts matched by point numbers are not drawn
        at += 4 + ((flags & 1) ? 4 : 2);
        if (flags & 8)
            at += 2;
        else if (flags & 64)
            at += 4;
        else if (flags & 128)
            at += 8;
        if (!g.Has(at, 0) || !OutlineIsSound(part, depth + 1, budget)) return false;
        if (!(flags & 32)) return true;
    }
}

} // namespace ff::gl
