#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gl/FontSet.hpp"

namespace ff {
class Log;
}

namespace ff::gl {

/// Distance fields made ahead of time (at build time, for every character of
/// the game's own texts) and kept in a file, so that a screen of text costs
/// copies rather than renders. Each field is exactly what FontSet::RenderSdf
/// makes at GlyphAtlas::kBodyPx; a field is used only while the font file it
/// came from is the one loaded in that slot (same path, same size in bytes).
class GlyphBake {
public:
    /// The fields of every character of `characters` (UTF-8; repeats and
    /// blanks do no harm) in both styles of `fonts`, written to `file`; false
    /// when it cannot be written. `shippedAs` names, by their path here, the
    /// fonts that will sit elsewhere where the file is read (a page's own
    /// file system); the others keep their paths.
    static bool Write(const std::filesystem::path& file, const FontSet& fonts, std::string_view characters,
                      const std::map<std::filesystem::path, std::filesystem::path>& shippedAs = {});
    /// Adds the fields of `other` that this one lacks (a language's fields
    /// fetched after the first ones).
    void Merge(GlyphBake&& other);
    /// The fields of `file` that fit `fonts`; nothing when the file is
    /// missing (quietly), damaged or made with other field settings (with a
    /// line naming the file and why in `log`, when given).
    static std::optional<GlyphBake> Load(const std::filesystem::path& file, const FontSet& fonts, Log* log = nullptr);
    /// The fields of the `size` bytes of a glyph file that fit `fonts`;
    /// nothing, with the reason in `why`, when they are damaged or made with
    /// other field settings.
    static std::optional<GlyphBake> Parse(const std::uint8_t* bytes, std::size_t size, const FontSet& fonts,
                                          std::string& why);
    /// The largest glyph file read, in bytes (the game's texts make about 2 MB).
    static constexpr std::uint64_t kMostBytes = 64u << 20;

    /// The field of `key`, or nullptr when it was not made ahead.
    const SdfBitmap* Find(GlyphKey key) const;
    std::size_t size() const { return fields_.size(); }

private:
    std::unordered_map<std::uint64_t, SdfBitmap> fields_;
};

} // namespace ff::gl
