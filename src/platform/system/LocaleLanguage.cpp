/*
 * Takes the leading letters of a locale as a lower-case language code and looks it up in a small
 * table, with Chinese split by region and English as the fallback.
 */
#include "platform/system/LocaleLanguage.hpp"

#include <cctype>

namespace ff {

std::string LanguageFromLocale(std::string_view locale) {
    std::string code;
    // Stops at the first non-letter, so "pt_BR.UTF-8" gives "pt". The casts matter because isalpha
    // and tolower are undefined for negative char values.
    for (const char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* code;
        const char* name;
    };
    static constexpr Entry kKnown[] = {
        {"ca", "Catalan"}, {"de", "German"}, {"en", "English"}, {"es", "Spanish"}, {"fr", "French"},
        {"it", "Italian"}, {"nl", "Dutch"},  {"pl", "Polish"},  {"pt", "Portuguese"},
    };
    if (code == "zh") {
        // The region tells the script: Taiwan and Hong Kong write traditional characters.
        const std::string_view region = locale.size() >= 5 ? locale.substr(3, 2) : std::string_view();
        return region == "TW" || region == "HK" || region == "MO" ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const Entry& e : kKnown)
        if (code == e.code) return e.name;
    return "English";
}

} // namespace ff
