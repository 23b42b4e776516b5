#pragma once
#include <string>
#include <string_view>

namespace ff {

/// The language catalogue name ("Spanish", "German", ...) for a POSIX locale
/// such as "de_DE.UTF-8" or "pt_BR", or a browser's language tag cut to the
/// same form; "English" for "C", "POSIX", an empty locale or a language the
/// game does not know.
std::string LanguageFromLocale(std::string_view locale);

} // namespace ff
