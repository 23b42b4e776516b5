/*
 * Turns a page path from the settings into a file that is certain to lie under a given folder, and
 * a file path into a link. PageFileUnder checks the text first through NormalisePagePath, then
 * resolves the result on disk and compares it with the resolved folder, since a harmless-looking
 * path can still pass through a symbolic link.
 */
#include "platform/host/PageLink.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ff {

std::string PercentEncodePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        // Where char is signed, a byte such as 0xC3 would be negative and print as FFFFFFC3
        // instead of C3.
        const auto c = static_cast<unsigned char>(ch);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (kept) {
            out += ch;
        } else {
            // Room for '%', two hex digits and the terminator; a blank becomes "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string FileUrl(const std::filesystem::path& file) { return "file://" + PercentEncodePath(file.generic_string()); }

std::optional<std::string> NormalisePagePath(std::string_view page) {
    if (page.empty() || page.front() == '/') return std::nullopt;
    std::vector<std::string_view> parts;
    // Empty parts are skipped, so "a//./b/" gives "a/b". With no slash left, the search result is
    // cut to the page's size, and the step past it ends the loop.
    for (std::size_t at = 0; at <= page.size();) {
        const std::size_t slash = std::min(page.find('/', at), page.size());
        const std::string_view part = page.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        for (const char ch : part)
            if (ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return std::nullopt;
        parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (const std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::optional<std::filesystem::path> PageFileUnder(const std::filesystem::path& root, std::string_view page,
                                                   std::string& why) {
    const std::optional<std::string> plain = NormalisePagePath(page);
    if (!plain) {
        why = "it could lead outside the assets folder";
        return std::nullopt;
    }
    std::error_code ec;
    // The folder is resolved like the file below, or a link in the root's own path would make the
    // two differ.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    if (ec) {
        why = "the assets folder cannot be resolved";
        return std::nullopt;
    }
    const std::filesystem::path file = std::filesystem::weakly_canonical(folder / *plain, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        why = "there is no such file";
        return std::nullopt;
    }
    // Links followed, the file must still be inside the folder, part by part
    // (a string prefix would let "assets-old/" pass for "assets/").
    auto inside = folder.begin();
    // Passes once the folder's parts are used up; a file path that ends sooner is refused.
    for (auto part = file.begin(); inside != folder.end(); ++inside, ++part)
        if (part == file.end() || *part != *inside) {
            why = "it leads outside the assets folder";
            return std::nullopt;
        }
    return file;
}

} // namespace ff
