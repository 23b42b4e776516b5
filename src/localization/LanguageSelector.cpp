/*
 * Keeps the one current language selector and turns the stored language code into a Language.
 * Instance returns the adopted selector or creates one on a new object. Creation and Awake both
 * lead to Adopt, which records the selector, keeps its object across scene loads and reads the
 * stored language.
 */
#include "localization/LanguageSelector.hpp"

#include <stdexcept>

#include "progress/PrefKeys.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

namespace {
LanguageSelector* g_instance = nullptr;

constexpr LanguageSelector::Language kAllLanguages[] = {
    LanguageSelector::Language::Chinese, LanguageSelector::Language::English,    LanguageSelector::Language::Spanish,
    LanguageSelector::Language::French,  LanguageSelector::Language::German,     LanguageSelector::Language::Italian,
    LanguageSelector::Language::Portuguese, LanguageSelector::Language::Dutch,   LanguageSelector::Language::Polish,
};
} // namespace

// Built from a constexpr array, which is ready before any dynamic initialisation, so the list can
// be filled at start-up even when no selector exists.
std::vector<LanguageSelector::Language> LanguageSelector::languageList(std::begin(kAllLanguages),
                                                                        std::end(kAllLanguages));

// The list is shared and can be changed, so each new selector puts the full set back in its fixed
// order.
LanguageSelector::LanguageSelector() { languageList.assign(std::begin(kAllLanguages), std::end(kAllLanguages)); }

LanguageSelector::~LanguageSelector() {
    // Only the recorded selector clears the pointer; destroying another one must leave the current
    // one reachable.
    if (g_instance == this) g_instance = nullptr;
}

LanguageSelector& LanguageSelector::Instance() {
    if (g_instance) return *g_instance;
    return CreateInstance();
}

LanguageSelector* LanguageSelector::CurrentOrNull() { return g_instance; }

LanguageSelector& LanguageSelector::CreateInstance() {
    Engine& engine = Engine::Current();
    auto* selector = engine.CreateObject("LanguageSelector")->AddComponent<LanguageSelector>();
    // During a scene build AddComponent holds Awake back, yet the caller needs
    // a ready selector now.
    selector->Adopt();
    return *selector;
}

void LanguageSelector::ApplyStoredLanguage() { Instance().language = StoredLanguage(); }

// Codes match exactly in capitals; "es", an empty text or an unknown code gives English.
LanguageSelector::Language LanguageSelector::LanguageForCode(const std::string& code) {
    if (code == "ES") return Language::Spanish;
    if (code == "FR") return Language::French;
    if (code == "DE") return Language::German;
    if (code == "IT") return Language::Italian;
    if (code == "PT") return Language::Portuguese;
    if (code == "NL") return Language::Dutch;
    if (code == "PL") return Language::Polish;
    if (code == "ZH") return Language::Chinese;
    return Language::English;
}

LanguageSelector::Language LanguageSelector::StoredLanguage() {
    if (!Engine::HasCurrent()) return Language::English;
    try {
        return LanguageForCode(PlayerPrefs::GetString(pref_keys::kLanguage));
    } catch (const std::logic_error&) {
        // An engine run without a preference store (a tool) has no stored code.
        return Language::English;
    }
}

const char* LanguageSelector::LanguageName(Language value) {
    switch (value) {
    case Language::Chinese: return "Chinese";
    case Language::English: return "English";
    case Language::Spanish: return "Spanish";
    case Language::French: return "French";
    case Language::German: return "German";
    case Language::Italian: return "Italian";
    case Language::Portuguese: return "Portuguese";
    case Language::Dutch: return "Dutch";
    case Language::Polish: return "Polish";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}


void LanguageSelector::Awake() { Adopt(); }

void LanguageSelector::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void LanguageSelector::Adopt() {
    // After CreateInstance has adopted the selector, a later Awake stops here. Without this check
    // it would read the stored language again and overwrite one set in between.
    if (adopted_) return;
    adopted_ = true;
    g_instance = this;
    gameObject()->SetName("LanguageSelector");
    engine().DontDestroyOnLoad(gameObject());
    language = StoredLanguage();
}

} // namespace ff
