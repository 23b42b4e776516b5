/*
 * Checks how the current LanguageSelector comes into being, is kept or replaced, and gets its
 * language. A selector is created on the first request or placed by a scene, takes its language
 * from the code stored under "LANGUAGE", and survives scene loads. After that a newly stored code
 * has no effect until ApplyStoredLanguage is called. The tests share no selector, as each has an
 * engine of its own.
 */
#include "localization/LanguageSelector.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

using Language = LanguageSelector::Language;

// Scenes of this file only.
constexpr const char* kEmptyScene = "languageSelectorTest.empty";
constexpr const char* kSceneWithSelector = "languageSelectorTest.withSelector";

// Fixture with two small scenes, one without a selector and one with. It makes no selector itself,
// so that tests can watch the first one appear.
class LanguageSelectorTest : public ::testing::Test {
protected:
    LanguageSelectorTest() {
        SetPrefs(engine, &prefs);
        Localizator::Reset();
        engine.RegisterScene(kEmptyScene, [](Engine& e) { e.CreateObject("floor"); });
        engine.RegisterScene(kSceneWithSelector, [](Engine& e) {
            auto* selector = e.CreateObject("LangHolder")->AddComponent<LanguageSelector>();
            // French is neither the default nor a code stored by any test that loads this scene,
            // so it would be noticed if it won.
            selector->language = Language::French; // the scene's setting
        });
    }
    ~LanguageSelectorTest() override { Localizator::Reset(); }

    // Collects the objects that hold a selector, older ones included, not just the current one. An
    // object that has lost its selector no longer counts.
    std::vector<Object*> Selectors() const {
        std::vector<Object*> found;
        engine.ForEachObject([&](Object& o) {
            if (o.GetComponent<LanguageSelector>()) found.push_back(&o);
        });
        return found;
    }

    MemoryPreferenceStore prefs;
    Engine engine;
};

TEST_F(LanguageSelectorTest, InstanceCreatesOneKeptSelectorOnDemand) {
    // Asking this way creates nothing, unlike Instance.
    EXPECT_EQ(LanguageSelector::CurrentOrNull(), nullptr);
    LanguageSelector& first = LanguageSelector::Instance();
    EXPECT_EQ(&LanguageSelector::Instance(), &first);
    ASSERT_EQ(Selectors().size(), 1u);
    EXPECT_EQ(first.gameObject()->name(), "LanguageSelector");

    engine.LoadScene(kEmptyScene);
    engine.Tick(1.0 / 60.0);
    ASSERT_EQ(Selectors().size(), 1u);
    EXPECT_EQ(&LanguageSelector::Instance(), &first);
    EXPECT_FALSE(first.gameObject()->destroyed());
}

TEST_F(LanguageSelectorTest, ADestroyedSelectorIsReplacedOnTheNextRequest) {
    Object* old = LanguageSelector::Instance().gameObject();
    engine.Destroy(old);
    // Destruction is carried out here, and only after it is the selector expected to be gone.
    engine.FlushDestroyed();
    EXPECT_EQ(LanguageSelector::CurrentOrNull(), nullptr);
    LanguageSelector& fresh = LanguageSelector::Instance();
    ASSERT_EQ(Selectors().size(), 1u);
    EXPECT_EQ(Selectors()[0], fresh.gameObject());

    // Removing just the component works the same way.
    engine.Destroy(&fresh);
    engine.FlushDestroyed();
    EXPECT_EQ(LanguageSelector::CurrentOrNull(), nullptr);
    LanguageSelector::Instance();
    EXPECT_EQ(Selectors().size(), 1u);
}

TEST_F(LanguageSelectorTest, ASelectorPlacedInASceneBecomesInstanceAndIsKept) {
    prefs.SetString("LANGUAGE", "DE");
    // Created first so that the scene's selector has an older one to take over from.
    LanguageSelector& onDemand = LanguageSelector::Instance();

    engine.LoadScene(kSceneWithSelector);
    LanguageSelector* placed = LanguageSelector::CurrentOrNull();
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, &onDemand) << "the newest selector is Instance";
    // The scene named the object "LangHolder"; the selector has renamed it.
    EXPECT_EQ(placed->gameObject()->name(), "LanguageSelector");
    EXPECT_EQ(placed->language, Language::German) << "the stored code wins over the scene's setting";

    engine.LoadScene(kEmptyScene);
    EXPECT_FALSE(placed->gameObject()->destroyed());
    EXPECT_EQ(LanguageSelector::CurrentOrNull(), placed);

    // Loading the scene again brings a newer selector; the older ones stay.
    engine.LoadScene(kSceneWithSelector);
    EXPECT_NE(LanguageSelector::CurrentOrNull(), placed);
    // The one made on demand, the one from the first load and the one from the second.
    EXPECT_EQ(Selectors().size(), 3u);
}

TEST_F(LanguageSelectorTest, StoredCodesChooseTheLanguage) {
    struct Case {
        const char* code; // nullptr = no stored code
        Language language;
    };
    // Codes must match exactly: "es" and "ESP" are not "ES" and fall back to English, just as a
    // missing code does.
    const Case cases[] = {
        {"EN", Language::English},    {"ES", Language::Spanish}, {"FR", Language::French},
        {"DE", Language::German},     {"IT", Language::Italian}, {"PT", Language::Portuguese},
        {"NL", Language::Dutch},      {"PL", Language::Polish},  {nullptr, Language::English},
        {"", Language::English},      {"es", Language::English}, {"ZH", Language::Chinese},
        {"ESP", Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(none)");
        MemoryPreferenceStore store;
        // Every case gets a fresh store, so no code is left over from the case before.
        SetPrefs(engine, &store);
        if (c.code) store.SetString("LANGUAGE", c.code);
        // Start from another language, so that the stored one must be applied.
        LanguageSelector::Instance().language = c.language == Language::Chinese ? Language::English : Language::Chinese;
        LanguageSelector::ApplyStoredLanguage();
        EXPECT_EQ(LanguageSelector::Instance().language, c.language);
        EXPECT_EQ(LanguageSelector::LanguageForCode(c.code ? c.code : ""), c.language);
    }
    // The last local store is gone by now, so the engine must be pointed back to one that still
    // exists.
    SetPrefs(engine, &prefs);
}

TEST_F(LanguageSelectorTest, ANewSelectorStartsInTheStoredLanguageAndLaterFollowsApplyStoredLanguage) {
    engine.resources().SetText(
        "loc", "<body><Languages><English tag='en'/><Polish tag='pl'/><Italian tag='it'/></Languages>"
               "<Text><Line text='Exit'><en>Exit</en><pl>Wyjdź</pl><it>Esci</it></Line></Text></body>");
    prefs.SetString("LANGUAGE", "PL");
    EXPECT_EQ(Localizator::GetLoc("Exit"), "Wyjdź"); // the first lookup creates the selector

    // The menu stores a new code and reloads; the kept selector only follows
    // once the scene start applies it.
    prefs.SetString("LANGUAGE", "IT");
    engine.LoadScene(kEmptyScene);
    EXPECT_EQ(Localizator::GetLoc("Exit"), "Wyjdź");
    // Changes the language of the kept selector in place. The next lookup uses it without a reset
    // of the catalogue.
    LanguageSelector::ApplyStoredLanguage();
    EXPECT_EQ(Localizator::GetLoc("Exit"), "Esci");
}

TEST_F(LanguageSelectorTest, AnEngineWithoutAStoreMeansEnglish) {
    // No selector was requested before this, so the one below is created in this engine.
    Engine bare; // becomes the current engine, with no preference store
    EXPECT_EQ(LanguageSelector::StoredLanguage(), Language::English);
    EXPECT_EQ(LanguageSelector::Instance().language, Language::English);
}

TEST_F(LanguageSelectorTest, LanguageIsAnInspectableField) {
    LanguageSelector& selector = LanguageSelector::Instance();
    FieldList fields;
    selector.Describe(fields);
    const FieldList::Field* field = fields.FindField("language");
    ASSERT_NE(field, nullptr);
    // The field is read and written as the number of the enum value in text form: counting from 0,
    // Chinese is 0, English 1 and Spanish 2.
    EXPECT_EQ(field->set("2"), "");
    EXPECT_EQ(selector.language, Language::Spanish);
    EXPECT_EQ(field->get(), "2");
    EXPECT_EQ(engine.FindPath("LanguageSelector")->GetComponent("LanguageSelector"), &selector);
}

TEST_F(LanguageSelectorTest, LanguageListHoldsEveryLanguageInOrder) {
    // The list is static and may be filled already by an earlier test. Emptying it shows that
    // creating a selector fills it again.
    LanguageSelector::languageList.clear();
    LanguageSelector::Instance();
    const std::vector<Language> expected{Language::Chinese, Language::English, Language::Spanish,
                                         Language::French,  Language::German,  Language::Italian,
                                         Language::Portuguese, Language::Dutch, Language::Polish};
    EXPECT_EQ(LanguageSelector::languageList, expected);
    for (Language l : expected) EXPECT_STRNE(LanguageSelector::LanguageName(l), "?");
    EXPECT_STREQ(LanguageSelector::LanguageName(Language::Portuguese), "Portuguese");
}

} // namespace
} // namespace ff
