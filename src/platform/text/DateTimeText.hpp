#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ff {

/// The stored form of an instant ("INSTALLDATE", "NEXT_CHEST"): UTC date and
/// time to the second, "2026-12-23 10:00:00", no zone marker.
namespace date_time_text {

/// Formats `utcSeconds` (since 1970-01-01T00:00:00Z).
std::string Format(std::int64_t utcSeconds);
/// Reads a text written by Format (also accepts "T" between date and time and
/// a trailing "Z"); nothing when it is no such instant.
std::optional<std::int64_t> Parse(const std::string& text);

} // namespace date_time_text
} // namespace ff
