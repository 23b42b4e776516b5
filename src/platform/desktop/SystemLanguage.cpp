/*
 * Tries the locale variables in order of precedence, treating an empty one as unset, and falls
 * back to English.
 */
#include "platform/desktop/SystemLanguage.hpp"

#include <cstdlib>

#include "platform/system/LocaleLanguage.hpp"

namespace ff::desktop {

std::string SystemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageFromLocale(value);
    return "English";
}

} // namespace ff::desktop
