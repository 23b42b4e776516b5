#pragma once
#include <string>

namespace ff {

/// The string catalogue: turns an English source text into the text of the
/// current language. Until the catalogue resources ship, a lookup returns the
/// source text itself.
struct Localizator {
    /// The text of `source` in the current language; never fails.
    static std::string GetLoc(const std::string& source);
};

} // namespace ff
