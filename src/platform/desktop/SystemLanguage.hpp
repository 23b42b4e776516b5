#pragma once
#include <string>
#include <string_view>

namespace ff::desktop {

/// The language catalogue name ("Spanish", "German", ...) for a POSIX locale
/// such as "de_DE.UTF-8" or "pt_BR"; "English" for "C", "POSIX", an empty
/// locale or a language the game does not know.
std::string LanguageFromLocale(std::string_view locale);

/// The user's language from LC_ALL, LC_MESSAGES or LANG (the first one set).
std::string SystemLanguage();

} // namespace ff::desktop
