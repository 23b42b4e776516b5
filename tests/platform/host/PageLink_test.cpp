// Links the host opens: store links made browsable, local pages kept inside
// their folder and percent-encoded.
#include "platform/host/PageLink.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/StoreLink.hpp"
#include "platform/store/StoreFaults.hpp"

namespace ff {
namespace {

namespace fs = std::filesystem;

TEST(StoreLink, StoreLinksBecomeTheStoresWebPagesAndOtherLinksStay) {
    const struct {
        const char* url;
        const char* browsable;
    } cases[] = {
        {"market://details?id=org.facefold.game", "https://play.google.com/store/apps/details?id=org.facefold.game"},
        {"market://details?id=a.b&hl=fr", "https://play.google.com/store/apps/details?id=a.b&hl=fr"},
        {"market://search?q=pub:Someone", "https://play.google.com/store/search?q=pub:Someone"},
        {"market://dev?id=42", "https://play.google.com/store/apps/dev?id=42"},
        // What a URL cannot hold is encoded; escapes already made stay.
        {"market://details?id=x y#frag", "https://play.google.com/store/apps/details?id=x%20y%23frag"},
        {"market://details?id=x%41%zz\"<", "https://play.google.com/store/apps/details?id=x%41%25zz%22%3C"},
        {"market://details?id=\xc3\xa9", "https://play.google.com/store/apps/details?id=%C3%A9"},
        {"https://example.org/a b", "https://example.org/a b"},
        {"file:///tmp/x.html", "file:///tmp/x.html"},
        {"marke://details?id=x", "marke://details?id=x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowsableLink(c.url), c.browsable) << c.url;
}

// Encoding works byte by byte with upper-case hex digits, so one three-byte UTF-8 character gives
// three escapes. A raw ? or # would cut the path short in a URL, hence %3F and %23.
TEST(PageLink, PathsArePercentEncodedKeepingUnreservedCharactersAndSlashes) {
    EXPECT_EQ(PercentEncodePath("host/policy.html"), "host/policy.html");
    EXPECT_EQ(PercentEncodePath("/a b/c#d?e%f&g+h~i_j-k"), "/a%20b/c%23d%3Fe%25f%26g%2Bh~i_j-k");
    EXPECT_EQ(PercentEncodePath("\xe4\xb8\xad/\"'<>\\"), "%E4%B8%AD/%22%27%3C%3E%5C");
    // An absolute path brings its own leading slash, which is why the result has three slashes
    // after "file:".
    EXPECT_EQ(FileUrl("/tmp/My Pages/more games.html"), "file:///tmp/My%20Pages/more%20games.html");
}

// Empty and "." segments are dropped, and a path with nothing left is refused. A ".." segment is
// refused even where it would stay inside, as in "host/..", but two dots within a name such as
// "a..b.html" are fine.
TEST(PageLink, PagePathsThatCouldLeaveTheirFolderAreRefused) {
    const struct {
        const char* page;
        const char* plain; // nullptr: refused
    } cases[] = {
        {"host/policy.html", "host/policy.html"},
        {"./host//policy.html", "host/policy.html"},
        {"host/./a/b.html", "host/a/b.html"},
        {"host/a..b.html", "host/a..b.html"},
        {"../../etc/passwd", nullptr},
        {"host/../../etc/passwd", nullptr},
        {"host/..", nullptr},
        {"/etc/passwd", nullptr},
        {"//server/share", nullptr},
        {"C:/Windows/win.ini", nullptr},
        {"file:///etc/passwd", nullptr},
        {"host\\..\\..\\etc\\passwd", nullptr},
        {"host/a\nb.html", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"./", nullptr},
    };
    for (const auto& c : cases) {
        const auto plain = NormalisePagePath(c.page);
        // The failure text of the second branch is evaluated only when the expectation fails, so
        // `*plain` is read only when there is a value.
        if (c.plain)
            EXPECT_EQ(plain.value_or("(refused)"), c.plain) << c.page;
        else
            EXPECT_FALSE(plain) << c.page << " gave " << *plain;
    }
}

TEST(PageLink, APageResolvesToAFileInsideItsFolderAndNeverThroughALinkOut) {
    testing::TempDir dir;
    const fs::path root = dir.path() / "assets";
    fs::create_directories(root / "host");
    // Shares the prefix "assets" with the root but lies beside it. A check that compared the paths
    // as plain strings would take its files for files inside the root.
    fs::create_directories(dir.path() / "assets-old");
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the lookups below.
    std::ofstream(root / "host" / "policy.html") << "policy";
    std::ofstream(root / "host" / "a page.html") << "blank";
    std::ofstream(dir.path() / "secret.txt") << "secret";
    std::ofstream(dir.path() / "assets-old" / "x.html") << "x";
    fs::create_symlink(dir.path() / "secret.txt", root / "host" / "out.html");
    // A linked folder: "old/x.html" looks harmless as text, and only resolving the link shows that
    // it leaves the root.
    fs::create_symlink(dir.path() / "assets-old", root / "old");
    fs::create_symlink(root / "host" / "policy.html", root / "host" / "in.html");
    const struct {
        const char* page;
        const char* file;   // relative to root, or nullptr
        const char* reason; // when refused
    } cases[] = {
        {"host/policy.html", "host/policy.html", nullptr},
        {"host/a page.html", "host/a page.html", nullptr},
        {"host/in.html", "host/policy.html", nullptr},
        {"host/out.html", nullptr, "leads outside"},
        {"old/x.html", nullptr, "leads outside"},
        {"../secret.txt", nullptr, "could lead outside"},
        {"host/missing.html", nullptr, "no such file"},
        {"host", nullptr, "no such file"},
    };
    // Results have their links resolved, so "host/in.html" yields policy.html. The root must be
    // resolved as well, or the comparison would fail wherever the temporary folder itself is
    // reached through a link.
    const fs::path canonicalRoot = fs::canonical(root);
    for (const auto& c : cases) {
        std::string why;
        const auto file = PageFileUnder(root, c.page, why);
        if (c.file) {
            ASSERT_TRUE(file) << c.page << ": " << why;
            EXPECT_EQ(*file, canonicalRoot / c.file) << c.page;
        } else {
            EXPECT_FALSE(file) << c.page << " gave " << file->string();
            // Only part of the reason is compared. A folder such as "host" gives the same "no such
            // file" as a missing page.
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.page << ": " << why;
        }
    }
}

} // namespace
} // namespace ff
