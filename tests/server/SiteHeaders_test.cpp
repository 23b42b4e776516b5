// The rules of a site's _headers file, as the server reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteHeaders.hpp"

namespace ff::testing {
namespace {

using Headers = std::vector<server::SiteHeaders::Header>;

// The shape of the file the build writes: a rule for all paths, then
// narrower ones that add to it; with comments, a CRLF line, a value holding a
// colon, and lines no response may carry.
constexpr const char* kHeaders =
    "# The page's headers.\n"
    "  Stray: before any path\n"
    "/*\n"
    "  Content-Security-Policy: default-src 'none'; connect-src 'self'\n"
    "  X-Frame-Options: DENY\r\n"
    "  # an indented comment\n"
    "  Link: <https://example.org/a>; rel=preconnect\n"
    "  Bad Name: spaces are not in a header's name\n"
    "  NoColon\n"
    "\n"
    "/\n"
    "  Cache-Control: no-cache\n"
    "/sw.js\n"
    "  Cache-Control: no-cache\n"
    "/fonts/*\n"
    "  Cache-Control: max-age=31536000, immutable\n"
    "/fonts/zh.ttf\n"
    "  cache-control: no-store\n";

TEST(SiteHeaders, EveryMatchingRuleAddsItsHeadersAndALaterOneReplacesAnEarlierOnesOfTheSameName) {
    const server::SiteHeaders site = server::SiteHeaders::Parse(kHeaders);
    const Headers all = {{"Content-Security-Policy", "default-src 'none'; connect-src 'self'"},
                         {"X-Frame-Options", "DENY"},
                         {"Link", "<https://example.org/a>; rel=preconnect"}};
    auto with = [&](const char* cache) {
        Headers h = all;
        h.emplace_back("Cache-Control", cache);
        return h;
    };
    struct Case {
        const char* path;
        Headers expected;
    };
    const Case cases[] = {
        {"/", with("no-cache")},
        {"/page.js", all},
        {"/sw.js", with("no-cache")},
        {"/sw.jsx", all}, // a pattern without a star is its own path alone
        {"/fonts/a.ttf", with("max-age=31536000, immutable")},
        {"/fonts/zh.ttf", with("no-store")}, // the later rule's value, in the earlier one's place
        {"/fontsx", all},
        {"/_headers", all}, // the rules say nothing of what is served: the server refuses this one
    };
    for (const Case& c : cases) EXPECT_EQ(site.For(c.path), c.expected) << c.path;
}

TEST(SiteHeaders, NoFileOrNoPathsMeansNoHeaders) {
    EXPECT_TRUE(server::SiteHeaders::Read("/nonexistent/_headers").empty());
    const server::SiteHeaders strays = server::SiteHeaders::Parse("  X-Frame-Options: DENY\n# nothing else\n");
    EXPECT_TRUE(strays.For("/").empty());
}

} // namespace
} // namespace ff::testing
