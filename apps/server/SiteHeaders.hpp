#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ff::server {

/// The response headers a site asks for in its `_headers` file (the build
/// writes one into the page's folder): rules of a path pattern, at the left
/// margin, and the `Name: value` lines indented below it. A pattern ending in
/// `*` matches every path that starts with what comes before it (`/*`: all);
/// any other matches its own path alone. Blank lines and `#` lines say nothing.
class SiteHeaders {
public:
    using Header = std::pair<std::string, std::string>;

    /// The rules in `text`. A header line before any pattern, without a colon,
    /// or whose name or value no HTTP response may carry is skipped.
    static SiteHeaders Parse(std::string_view text);
    /// The rules of the file at `file`; none when it cannot be read.
    static SiteHeaders Read(const std::filesystem::path& file);

    /// The headers for a request of `path` (the target without its query): those
    /// of every rule that matches, in the file's order; a later rule's header
    /// replaces an earlier one's of the same name (in any case), so later rules add.
    std::vector<Header> For(std::string_view path) const;
    bool empty() const { return rules_.empty(); }

private:
    struct Rule {
        std::string pattern;
        std::vector<Header> headers;
    };
    std::vector<Rule> rules_;
};

} // namespace ff::server
