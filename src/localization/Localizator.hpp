#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LanguageSelector.hpp"

namespace ff {

/// The platform's identifiers of human languages. The catalogue keys its
/// translations by them and the resources name languages by their names.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
    Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
    Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
    Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown,
};

/// The name of a system language ("English"); "Unknown" for a value outside
/// the enumeration.
const char* SystemLanguageName(SystemLanguage language);
/// The system language of exactly this name (letter case matters), if any.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

/// The string catalogue: turns an English source text into the text of the
/// current language. A process-wide table, loaded once, on the first lookup,
/// from the text resources "loc" and then "user_loc" of the running engine.
///
/// Resource shape: the last top-level `body`; in "loc", its last `Languages`
/// element declares the languages (a child named after a system language,
/// with attribute `tag`); the last `Text` element holds `Line` elements with
/// attribute `text` (the source text) and one child per language tag whose
/// text content is the translation. Lines are read from the last to the
/// first and a translation is never replaced, so a later line wins within a
/// resource and "loc" wins over "user_loc".
///
/// Every fault is written to the engine's log, one line each, naming the
/// resource, the file it came from and what was wrong; the catalogue then
/// holds every text that could still be read. A resource that is missing or
/// cannot be parsed, or lacks its `body`, gives nothing (without the tags of
/// "loc", "user_loc" gives nothing either); a `Languages` entry without a
/// usable tag or language name, or a `Line` with translations but no `text`,
/// is skipped alone; attributes on `Languages` are ignored.
struct Localizator {
    using Translations = std::map<SystemLanguage, std::string>;
    using Catalogue = std::map<std::string, Translations, std::less<>>;
    using LanguageTags = std::map<std::string, SystemLanguage, std::less<>>;

    /// Name of the main text resource.
    static inline const std::string basic_filename = "loc";
    /// Names of the additional text resources, read in order after the main one.
    static inline const std::vector<std::string> ext_filenames{"user_loc"};
    /// Which system language each `Languages` entry stands for.
    static const std::map<LanguageSelector::Language, SystemLanguage> LanguageKeyCompare;

    /// The text of `source` in the language of LanguageSelector::Instance()
    /// (read anew at every call). Never fails: a missing text gives the
    /// not-found message (see GetString).
    static std::string GetLoc(const std::string& source);
    /// The translation of `source` into `language`, loading the catalogue
    /// first if it was never loaded. Without one, the not-found message
    /// "String '" + source + "' not found (dl: " + language name + ")".
    static std::string GetString(const std::string& source, SystemLanguage language);
    /// Whether `source` has a translation in any language. Loads the
    /// catalogue first if it was never loaded.
    static bool HasString(const std::string& source);
    /// Whether `source` has a translation into `language`. Loads the
    /// catalogue first if it was never loaded.
    static bool HasString(const std::string& source, SystemLanguage language);
    /// Adds one translation unless `source` already has one for `language`
    /// (nothing is ever replaced). An empty translation stores the source
    /// text itself. Added before the first load, it is lost when the load
    /// starts from an empty catalogue.
    static void AddString(const std::string& source, const std::string& translation, SystemLanguage language);
    /// Replaces every bracketed key of `text` ("[" + key + "]", where the key
    /// is a possibly empty run of ASCII letters, digits, underscores and
    /// white space), brackets included, by GetLoc(key). Everything else,
    /// bracketed text holding other characters included, stays as it is.
    static std::string Localize(const std::string& text);
    /// Empties the catalogue; it stays marked loaded, so lookups give the
    /// not-found message until the process ends (or Reset).
    static void InitStringsHard();
    /// Loads the resources and marks the catalogue loaded, whether or not
    /// the load succeeded.
    static void Init();
    /// Back to the state of a fresh process: catalogue and tags empty, not
    /// loaded, so the next lookup reads the resources again. For tools that
    /// swap resources, and for tests.
    static void Reset();

    /// Whether the first load has run.
    static bool isInited();
    /// A copy of the catalogue: source text -> system language -> translation.
    /// For tools and tests: the catalogue itself is kept packed (every text
    /// once, in one buffer, with a sorted index), so that it takes little more
    /// memory than its resources.
    static Catalogue strings();
    /// The tags declared by the main resource.
    static const LanguageTags& languageTags();

private:
    static void ImportStrings();
};

} // namespace ff
