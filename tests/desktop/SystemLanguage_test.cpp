/*
 * Sets LC_ALL, LC_MESSAGES and LANG to each row of a table in turn and checks the language name
 * that SystemLanguage returns, then puts the process environment back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop/SystemLanguage.hpp"

namespace ff::desktop {
namespace {

TEST(SystemLanguage, TakesTheFirstSetOfLcAllLcMessagesAndLang) {
    const struct {
        // Null unsets the variable, while an empty string sets it to nothing; both must be passed
        // over.
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", "German"},
        {nullptr, "fr_FR", "es_ES", "French"},
        {"", "", "es_ES.UTF-8", "Spanish"},
        {nullptr, nullptr, nullptr, "English"},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies, because setenv can invalidate the pointer getenv returned.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    for (const auto& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) ::setenv(names[i], values[i], 1);
            else ::unsetenv(names[i]);
        }
        // A failed EXPECT carries on, so the restoring loop below still runs.
        EXPECT_EQ(SystemLanguage(), c.language) << c.language;
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

} // namespace
} // namespace ff::desktop
