/*
 * Runs locale strings through LanguageFromLocale and compares the names it returns: an encoding
 * suffix may follow or be absent, the region tells the two Chinese catalogues apart, and an empty
 * or unknown locale falls back to English.
 */
#include <gtest/gtest.h>

#include "platform/system/LocaleLanguage.hpp"

namespace ff {
namespace {

TEST(LocaleLanguage, MapsLocalesToCatalogueNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"es_ES.UTF-8", "Spanish"}, {"de_AT", "German"},     {"pt_BR.utf8", "Portuguese"},
        {"pl", "Polish"},           {"fr_CA.UTF-8", "French"}, {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"}, {"C", "English"}, {"POSIX", "English"},
        {"", "English"},            {"xx_YY", "English"},   {"EN_us", "English"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

} // namespace
} // namespace ff
