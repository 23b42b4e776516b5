#pragma once
#include <functional>
#include <string>

namespace ff {

/// The writes that bring the preference store up to date each time the menu
/// starts: first-start defaults, the install date, the language, the sound
/// switches, and "WHOSTARTS" back to 0. Existing keys are never overwritten,
/// except "WHOSTARTS"; nor is a key whose value the store could not read
/// (KeyState::kUnknown): it gets no default, and an unreadable "INSTALLDATE"
/// neither schedules the rating check nor is written.
struct MenuStartPrefs {
    /// What the menu's selectors start from.
    struct Selection {
        int player1Color = 0;
        int player2Color = 1;
        int board = 0;
    };

    /// Runs every write in order. `systemLanguage` is the device's language by
    /// its catalogue name ("" when it could not be read); `scheduleRating` is
    /// called when "INSTALLDATE" already existed (not on the very first start);
    /// `utcNow` is the current instant in seconds since 1970.
    static Selection Run(const std::string& systemLanguage, long long utcNow,
                         const std::function<void()>& scheduleRating);

    /// The stored language code for a system language: Catalan and Spanish
    /// "ES", Dutch "NL", French "FR", German "DE", Italian "IT", Polish "PL",
    /// Portuguese "PT", Chinese (also "ChineseSimplified", "ChineseTraditional") "ZH", anything else (or "") "EN".
    static std::string LanguageCodeFor(const std::string& systemLanguage);
};

} // namespace ff
