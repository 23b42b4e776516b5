#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"

namespace ff {

/// Holds the language the catalogue shows texts in. One selector serves the
/// whole process: it lives on its own object named "LanguageSelector" that is
/// kept across scene loads, and `Instance()` makes one when none exists.
///
/// The menu stores the player's choice as a two-letter code under
/// "LANGUAGE"; a selector takes the language of that code when it is created
/// (on demand or placed in a scene, whatever the scene set) and again at each
/// `ApplyStoredLanguage()`. Because the selector outlives scene loads, a
/// scene whose start must follow a changed code calls `ApplyStoredLanguage()`
/// before it looks up any text.
class LanguageSelector : public Component {
    FF_COMPONENT(LanguageSelector)

public:
    /// The languages the game can be set to. Chinese and English keep their
    /// historical numbers; the others follow in the order of the menu's flags.
    enum class Language {
        Chinese = 0,
        English = 1,
        Spanish = 2,
        French = 3,
        German = 4,
        Italian = 5,
        Portuguese = 6,
        Dutch = 7,
        Polish = 8,
    };

    /// Every value of Language in enumeration order; rebuilt by each selector
    /// constructed. The binders lay out one entry per item.
    static std::vector<Language> languageList;

    /// The current language; read anew by every lookup.
    FF_FIELD(Language, language) = Language::Chinese;

    LanguageSelector();
    ~LanguageSelector() override;

    /// The selector in use: the one created last that still exists, or a new
    /// one made by CreateInstance(). Precondition: an engine is running.
    static LanguageSelector& Instance();
    /// The selector in use, or nullptr when there is none (never creates one).
    static LanguageSelector* CurrentOrNull();
    /// Makes a new object with a selector on it, kept across scene loads; the
    /// new selector becomes Instance and takes the stored language. Precondition:
    /// an engine is running.
    static LanguageSelector& CreateInstance();

    /// Sets Instance's language from the stored code "LANGUAGE" (see
    /// LanguageForCode); creates the selector if needed.
    static void ApplyStoredLanguage();
    /// The language of a stored code: "EN", "ES", "FR", "DE", "IT", "PT", "NL",
    /// "PL", "ZH" (exact case) give English, Spanish, French, German, Italian,
    /// Portuguese, Dutch, Polish and Chinese; any other text, the empty one
    /// included, gives English.
    static Language LanguageForCode(const std::string& code);
    /// The language of the code now stored under "LANGUAGE"; English when the
    /// key is missing or no engine with a store is running.
    static Language StoredLanguage();
    /// The enumerator's name ("Chinese", "English", ...); "?" for a value
    /// outside the enumeration.
    static const char* LanguageName(Language value);

    void Awake() override;
    void OnDestroy() override;

private:
    void Adopt();
    bool adopted_ = false;
};

} // namespace ff
