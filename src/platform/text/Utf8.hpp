#pragma once
#include <string>
#include <string_view>

namespace ff {

/// The code points of UTF-8 text. A malformed or truncated sequence becomes
/// one U+FFFD and decoding carries on after its first byte.
std::u32string DecodeUtf8(std::string_view text);

} // namespace ff
