#pragma once
#include <string>

namespace ff::desktop {

/// The user's language from LC_ALL, LC_MESSAGES or LANG (the first one set),
/// as LanguageFromLocale names it.
std::string SystemLanguage();

} // namespace ff::desktop
