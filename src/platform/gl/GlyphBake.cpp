/*
 * Saves glyph distance fields to a file and reads them back, so that they need not be rendered
 * again. Write gathers the glyphs of some characters in both styles and stores them behind the
 * field settings and a font list; Load reads the file whole and Parse checks it value by value.
 * The file names fonts by path and size, which Parse maps to slots of the FontSet in use. Fields
 * of unmatched fonts are passed over, but a malformed entry rejects the file. Write and Parse must
 * keep the same order and width of values.
 */
#include "platform/gl/GlyphBake.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/gl/GlyphAtlas.hpp"
#include "platform/system/Log.hpp"
#include "platform/text/Utf8.hpp"

namespace ff::gl {

namespace {

constexpr char kMagic[8] = {'F', 'F', 'G', 'L', 'Y', 'P', 'H', '2'};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Glyph indices stay below 65536 (the fonts' tables are 16-bit): bit 31 marks an emboldened field.
std::uint64_t IdOf(GlyphKey key) {
    // Adding 1 turns the box's font −1 into 0. Font 2, glyph 65, emboldened, gives 3 in the upper
    // half and 0x80000041 in the lower.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.font + 1)) << 32) |
           (key.emboldened ? 0x80000000u : 0u) | static_cast<std::uint32_t>(key.glyph);
}

// Writes the value's bytes as they lie in memory, so the width of T is part of the file format;
// callers cast to fixed-width types where it matters.
template <typename T>
bool Put(std::FILE* f, const T& v) { return std::fwrite(&v, sizeof v, 1, f) == 1; }

// Reads out of a byte buffer, failing (and staying failed) past its end.
struct Reader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
    bool ok = true;
    template <typename T>
    T Get() {
        // Zeroed first, so a failed read yields 0 and a caller can read several values before
        // checking ok once.
        T v{};
        Copy(&v, sizeof v);
        return v;
    }
    void Copy(void* to, std::size_t n) {
        // `at` never exceeds `size`, so the subtraction cannot wrap, whereas at + n could overflow
        // for a huge n.
        if (!ok || size - at < n) {
            ok = false;
            return;
        }
        if (n > 0) std::memcpy(to, bytes + at, n);
        at += n;
    }
    std::size_t left() const { return ok ? size - at : 0; }
};

std::uint64_t SizeOf(const std::filesystem::path& file) {
    // A file that cannot be measured counts as size 0 instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace

bool GlyphBake::Write(const std::filesystem::path& file, const FontSet& fonts, std::string_view characters,
                      const std::map<std::filesystem::path, std::filesystem::path>& shippedAs) {
    // Every glyph once: the styles share the fallback fonts' glyphs.
    std::map<std::uint64_t, GlyphKey> keys;
    for (const char32_t cp : DecodeUtf8(characters)) {
        if (cp <= 0x20) continue;
        for (const bool bold : {false, true})
            if (const GlyphKey key = fonts.Find(cp, bold); key.font >= 0) keys.emplace(IdOf(key), key);
    }
    std::map<int, std::uint32_t> fontIndex; // slot -> index in the file's list
    for (const auto& [id, key] : keys) fontIndex.emplace(key.font, 0);
    // Numbers the slots without gaps in slot order: slots 0, 3 and 5 become 0, 1 and 2. The list
    // below is written in that same map order, so each index matches its position.
    std::uint32_t next = 0;
    for (auto& [slot, index] : fontIndex) index = next++;

    File f(std::fopen(file.string().c_str(), "wb"));
    if (!f) return false;
    bool ok = std::fwrite(kMagic, 1, sizeof kMagic, f.get()) == sizeof kMagic && Put(f.get(), GlyphAtlas::kBodyPx) &&
              Put(f.get(), static_cast<std::int32_t>(FontSet::kSdfPadding)) && Put(f.get(), FontSet::kSdfStep) &&
              Put(f.get(), static_cast<std::uint32_t>(fontIndex.size()));
    for (const auto& [slot, index] : fontIndex) {
        // The path written may be the one the font is shipped under, while the size is taken from
        // the font at hand. Parse looks up that path and compares that size.
        const auto shipped = shippedAs.find(fonts.FileOf(slot));
        const std::string path = (shipped != shippedAs.end() ? shipped->second : fonts.FileOf(slot)).string();
        ok = ok && Put(f.get(), static_cast<std::uint32_t>(path.size())) &&
             std::fwrite(path.data(), 1, path.size(), f.get()) == path.size() && Put(f.get(), SizeOf(fonts.FileOf(slot)));
    }
    ok = ok && Put(f.get(), static_cast<std::uint32_t>(keys.size()));
    for (const auto& [id, key] : keys) {
        const SdfBitmap field = fonts.RenderSdf(key, GlyphAtlas::kBodyPx);
        // After a failed write `ok` stays false and the && skips every later one.
        ok = ok && Put(f.get(), fontIndex[key.font]) && Put(f.get(), static_cast<std::int32_t>(key.glyph)) &&
             Put(f.get(), static_cast<std::uint8_t>(key.emboldened ? 1 : 0)) &&
             Put(f.get(), static_cast<std::int32_t>(field.width)) && Put(f.get(), static_cast<std::int32_t>(field.height)) &&
             Put(f.get(), field.offset.x) && Put(f.get(), field.offset.y) &&
             std::fwrite(field.texels.data(), 1, field.texels.size(), f.get()) == field.texels.size();
    }
    // fwrite may only have filled the buffer; the flush brings out a late error such as a full
    // disk, which the unchecked close would hide.
    return ok && std::fflush(f.get()) == 0;
}

std::optional<GlyphBake> GlyphBake::Load(const std::filesystem::path& file, const FontSet& fonts, Log* log) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt; // not made here: every glyph is rendered
    std::string why;
    std::optional<GlyphBake> bake;
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMostBytes) {
        why = "the file is " + std::to_string(size >> 20) + " MB";
    } else {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        File f(std::fopen(file.string().c_str(), "rb"));
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
            why = "it cannot be read";
        else
            bake = Parse(bytes.data(), bytes.size(), fonts, why);
    }
    if (!bake && log) log->Write("facefold: glyph file " + file.string() + " not used: " + why + "; glyphs are rendered instead");
    return bake;
}

std::optional<GlyphBake> GlyphBake::Parse(const std::uint8_t* bytes, std::size_t size, const FontSet& fonts,
                                          std::string& why) {
    // A null pointer, which an empty file's vector may give, becomes an empty buffer: the first
    // Copy fails and the answer is "not a glyph file".
    Reader in{bytes, bytes ? size : 0};
    char magic[sizeof kMagic] = {};
    in.Copy(magic, sizeof magic);
    const auto bodyPx = in.Get<float>();
    const auto padding = in.Get<std::int32_t>();
    const auto step = in.Get<float>();
    if (!in.ok || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        why = "not a glyph file";
        return std::nullopt;
    }
    // Exact comparison of floats works here because the constants were stored as raw bytes, with
    // no rounding.
    if (bodyPx != GlyphAtlas::kBodyPx || padding != FontSet::kSdfPadding || step != FontSet::kSdfStep) {
        why = "made with other field settings";
        return std::nullopt;
    }
    // The slot each of the file's fonts has here, or -1 when it is not the same file.
    std::vector<int> slots(std::min<std::uint32_t>(in.Get<std::uint32_t>(), 65));
    // The count was capped at 65 before allocating: a damaged count of four billion makes 65
    // entries and is refused here, while 64 passes.
    if (!in.ok || slots.size() > 64) {
        why = "the font list is damaged";
        return std::nullopt;
    }
    for (int& slot : slots) {
        const auto length = in.Get<std::uint32_t>();
        if (!in.ok || length > 4096) {
            why = "the font list is damaged";
            return std::nullopt;
        }
        std::string path(length, '\0');
        in.Copy(path.data(), path.size());
        // A path or size cut short is not reported at once; `ok` stays false, so the next length
        // check or the one after the glyphs rejects the file.
        const auto fileSize = in.Get<std::uint64_t>();
        slot = fonts.SlotOf(path);
        // The same path with another size is a different font file, whose glyph indices may mean
        // other glyphs.
        if (slot >= 0 && SizeOf(path) != fileSize) slot = -1;
    }
    GlyphBake bake;
    const auto count = in.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < count && in.ok; ++i) {
        const auto font = in.Get<std::uint32_t>();
        const auto glyph = in.Get<std::int32_t>();
        const auto emboldened = in.Get<std::uint8_t>();
        SdfBitmap field;
        field.width = in.Get<std::int32_t>();
        field.height = in.Get<std::int32_t>();
        field.offset.x = in.Get<float>();
        field.offset.y = in.Get<float>();
        // Ruling out negatives keeps the casts below from turning huge, and the caps hold the
        // product to 4096 × 4096 texels.
        if (!in.ok || font >= slots.size() || emboldened > 1 || field.width < 0 || field.height < 0 || field.width > 4096 ||
            field.height > 4096) {
            why = "glyph " + std::to_string(i) + " is damaged";
            return std::nullopt;
        }
        const std::size_t texels = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
        // Checked before allocating: a damaged size would ask for megabytes the file does not hold.
        if (texels > in.left()) {
            why = "glyph " + std::to_string(i) + " is cut short";
            return std::nullopt;
        }
        field.texels.resize(texels);
        in.Copy(field.texels.data(), field.texels.size());
        // An unmatched font's field has been read all the same, which leaves the reader at the
        // start of the next glyph.
        if (slots[font] >= 0) bake.fields_.emplace(IdOf({slots[font], glyph, emboldened == 1}), std::move(field));
    }
    // This also catches an unreadable glyph count, which reads as 0 and skips the loop.
    if (!in.ok || in.at != in.size) {
        why = in.ok ? "bytes follow the last glyph" : "it is cut short";
        return std::nullopt;
    }
    return bake;
}

void GlyphBake::Merge(GlyphBake&& other) {
    // A glyph present in both keeps the field already held here; the other's stays behind in
    // `other`.
    fields_.merge(other.fields_);
}

// The result points into this bake and must not outlive it.
const SdfBitmap* GlyphBake::Find(GlyphKey key) const {
    const auto it = fields_.find(IdOf(key));
    return it == fields_.end() ? nullptr : &it->second;
}

} // namespace ff::gl
