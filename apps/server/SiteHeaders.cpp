/*
 * Turns header-rule text into an ordered list of path rules, then works out which response headers
 * apply to a path. Read loads a file and hands it to Parse, which vets names and values as it
 * stores them, so For copies them out without checking again. File order matters in both: an
 * indented line joins the latest rule, and For walks the rules from first to last.
 */
#include "SiteHeaders.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ff::server {

namespace {

// Dropping a trailing CR lets files with CRLF line ends parse like those with LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A header name is an HTTP token: letters, digits and a few marks, nothing else.
bool IsToken(std::string_view name) {
    static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kMarks.find(c) != std::string_view::npos;
    });
}

// A value may hold spaces and tabs but no other control byte (a stray CR or NUL would split the response).
bool IsValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up (UTF-8 text) would be negative and fail the
        // 0x20 test without this cast.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool Matches(std::string_view pattern, std::string_view path) {
    if (!pattern.empty() && pattern.back() == '*')
        return path.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
    return path == pattern;
}

} // namespace

SiteHeaders SiteHeaders::Parse(std::string_view text) {
    SiteHeaders site;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0 and repeat it forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') continue;
        // Tests the raw line, since content has lost its indentation; it can't be empty here
        // because content isn't.
        if (line.front() != ' ' && line.front() != '\t') {
            site.rules_.push_back({std::string(content), {}});
            continue;
        }
        // Splits at the first colon only, so a value may contain more.
        const std::size_t colon = content.find(':');
        if (site.rules_.empty() || colon == std::string_view::npos) continue;
        const std::string_view name = Trim(content.substr(0, colon)), value = Trim(content.substr(colon + 1));
        if (!IsToken(name) || !IsValue(value)) continue;
        site.rules_.back().headers.emplace_back(std::string(name), std::string(value));
    }
    return site;
}

SiteHeaders SiteHeaders::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

std::vector<SiteHeaders::Header> SiteHeaders::For(std::string_view path) const {
    std::vector<Header> found;
    for (const Rule& rule : rules_) {
        if (!Matches(rule.pattern, path)) continue;
        for (const Header& header : rule.headers) {
            const auto same = std::find_if(found.begin(), found.end(),
                                           [&](const Header& h) { return SameName(h.first, header.first); });
            // Replaces the value in place: the header keeps its position and the first spelling of
            // its name.
            if (same != found.end()) same->second = header.second;
            else found.push_back(header);
        }
    }
    return found;
}

} // namespace ff::server
