// The stored text form of UTC instants.
#include "platform/text/DateTimeText.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ff {
namespace {

using date_time_text::Format;
using date_time_text::Parse;

TEST(DateTimeText, KnownInstantsPrintAndReadBack) {
    struct Case {
        std::int64_t utc;
        const char* text;
    };
    // The table holds the epoch and the second before it, leap days in 2000 and 2024, and
    // 1900-03-01, which comes 59 days after New Year because 1900 had no leap day.
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {1798020000, "2026-12-23 10:00:00"},
        {1709210096, "2024-02-29 12:34:56"},
        {951782400, "2000-02-29 00:00:00"},
        {-2203891200, "1900-03-01 00:00:00"},
        {13601087999, "2400-12-31 23:59:59"},
        {1767225599, "2025-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        // Checked in both directions, so an error shared by Format and Parse cannot cancel out as
        // it could in a plain round trip.
        EXPECT_EQ(Format(c.utc), c.text) << c.utc;
        EXPECT_EQ(Parse(c.text), std::optional<std::int64_t>(c.utc)) << c.text;
    }
}

// The T and the Z are independent of each other, and neither changes the instant: the time is read
// as UTC with or without the marker.
TEST(DateTimeText, AcceptsTheIsoSeparatorAndZoneMarker) {
    EXPECT_EQ(Parse("2026-12-23T10:00:00Z"), std::optional<std::int64_t>(1798020000));
    EXPECT_EQ(Parse("2026-12-23T10:00:00"), std::optional<std::int64_t>(1798020000));
    EXPECT_EQ(Parse("2026-12-23 10:00:00Z"), std::optional<std::int64_t>(1798020000));
}

TEST(DateTimeText, RejectsJunkAndDatesThatDoNotExist) {
    // Fields need their full width, nothing may stand before or after the text, and the date must
    // exist: 2100 is divisible by 100 but not by 400, so it has no 29 February.
    for (const char* bad : {
             "",
             "junk",
             "2026-12-23",
             "2026-12-23 10:00",
             "2026-12-23 10:00:00 ",
             " 2026-12-23 10:00:00",
             "2026-12-23 10:00:00ZZ",
             "2026-12-23 10:00:00z",
             "2026-12-23 10:00:00+01",
             "2026/12/23 10:00:00",
             "2026-12-23_10:00:00",
             "26-12-23 10:00:00",
             "2026-1-23 10:00:00",
             "2026-12-23 1:00:00",
             "2026-12-23 10:00:0a",
             "2026-02-30 00:00:00",
             "2025-02-29 00:00:00",
             "2100-02-29 00:00:00",
             "2026-04-31 00:00:00",
             "2026-13-01 00:00:00",
             "2026-00-10 00:00:00",
             "2026-12-00 00:00:00",
             "2026-12-32 00:00:00",
             "2026-12-23 24:00:00",
             "2026-12-23 10:60:00",
             "2026-12-23 10:00:60",
         }) {
        EXPECT_FALSE(Parse(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(DateTimeText, EveryFormattedInstantReadsBack) {
    // Odd steps so that every time of day, month end and leap day is crossed.
    for (std::int64_t t = -2208988800; t < 13601087999; t += 7777777 + 13) {
        const std::string text = Format(t);
        // Years from 1900 to 2400 have four digits, so the text keeps one width.
        ASSERT_EQ(text.size(), 19u) << text;
        ASSERT_EQ(Parse(text), std::optional<std::int64_t>(t)) << text;
    }
}

} // namespace
} // namespace ff
