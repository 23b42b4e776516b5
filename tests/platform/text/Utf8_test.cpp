/*
 * Decodes short byte strings with DecodeUtf8 and compares the code points, both for valid
 * sequences of one to four bytes and for malformed ones.
 */
#include <gtest/gtest.h>

#include "platform/text/Utf8.hpp"

namespace ff {
namespace {

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Each byte of a malformed sequence gives its own U+FFFD, so the three bytes of a surrogate
    // give three. The split literal keeps b out of the hex escape.
    const Case cases[] = {
        {"ascii", "Hi!", U"Hi!"},
        {"two bytes (Polish l with stroke)", "\xc5\x82", U"\u0142"},
        {"three bytes (CJK)", "\xe4\xb8\xad", U"\u4e2d"},
        {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"a truncated sequence at the end", "a\xe4\xb8", U"a\uFFFD\uFFFD"},
        {"an overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

} // namespace
} // namespace ff
