// The binders of scene labels and images: each writes the current language's
// text or picture once, when its scene starts, into the label or image on
// its own object, and leaves alone an object that has none of its kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "localization/LanguageSelector.hpp"
#include "localization/LanguageTexture.hpp"
#include "localization/Localizator.hpp"
#include "localization/TMPTranslator.hpp"
#include "localization/TextLocalize.hpp"
#include "localization/TextTranslator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RichLabel.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

using Language = LanguageSelector::Language;

// Fixture of the tests below: an engine with its own preference store, a catalogue of two lines in
// two languages, and English as the starting language. Tests describe an object to Start and then
// read back what the binders wrote.
class BindersTest : public ::testing::Test {
protected:
    // The store is handed over and the old catalogue dropped before anything is looked up. The
    // text set as "loc" has only the keys 'Exit' and 'Play', so any other key gives the not-found
    // message.
    BindersTest() {
        SetPrefs(engine, &prefs);
        Localizator::Reset();
        engine.resources().SetText(
            "loc", "<body><Languages><English tag='en'/><Chinese tag='zh'/></Languages><Text>"
                   "<Line text='Exit'><en>Leave</en><zh>退出</zh></Line>"
                   "<Line text='Play'><en>Play now</en><zh>开始</zh></Line>"
                   "</Text></body>");
        // Instance creates the selector in this engine when there is none yet. It is kept across
        // scene loads, so the language set here still holds in the scenes that Start loads.
        LanguageSelector::Instance().language = Language::English;
    }
    // The catalogue is static state that outlives the fixture, so it is dropped again for the
    // tests that run next.
    ~BindersTest() override { Localizator::Reset(); }

    // Builds a scene of one object "thing" set up by `build`, and starts it.
    void Start(std::function<void(Object&)> build) {
        // The scene keeps its own copy of `build`, but whatever `build` captured by reference must
        // live until the scene is loaded. Registering the same name again replaces the former
        // scene, which the tests that call Start in a loop depend on.
        engine.RegisterScene("binders", [build](Engine& e) { build(*e.CreateObject("thing")); });
        engine.LoadScene("binders");
        // The binders write when their scene starts, so a frame is run before a test looks at the
        // result.
        engine.Tick(1.0 / 60);
    }
    // Looks the object up at each call, because every Start builds a new one. The result is
    // dereferenced unchecked, so Start has to come first.
    Object& Thing() const { return *engine.FindPath("//thing"); }
    std::string Text() const { return Thing().GetComponent<Label>()->text; }

    // Declared before the engine so that it is destroyed after it: the engine holds a pointer to
    // this store.
    MemoryPreferenceStore prefs;
    Engine engine;
};

TEST_F(BindersTest, TextLocalizeLooksUpItsKeyOrTheLabelsOwnText) {
    // The third row shows that a missing key does not fall back to the label: 'Exit' has a
    // translation, yet the message about 'Solve' is shown.
    const struct {
        const char* key;
        const char* sceneText;
        const char* shown;
    } cases[] = {
        {"", "Exit", "Leave"},      // no key: the label's text is the key
        {"Play", "Exit", "Play now"}, // a key: the label's text is ignored
        {"Solve", "Exit", "String 'Solve' not found (dl: English)"},
        {"", "", "String '' not found (dl: English)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Start([&c](Object& o) {
            o.AddComponent<Label>()->text = c.sceneText;
            o.AddComponent<TextLocalize>()->localizeKey = c.key;
        });
        EXPECT_EQ(Text(), c.shown);
    }
}

// LayOutEntries throws away what was there: `plain` begins with the single entry "old" and ends
// with one "undefined" entry for each language, in the order of languageList.
TEST_F(BindersTest, TranslatorsStartWithOnePlaceholderPerLanguage) {
    TextTranslator plain;
    TMPTranslator rich;
    plain.fields = {{Language::English, "old"}};
    plain.LayOutEntries();
    rich.LayOutEntries();
    ASSERT_EQ(plain.fields.size(), LanguageSelector::languageList.size());
    ASSERT_EQ(rich.fields.size(), LanguageSelector::languageList.size());
    for (std::size_t i = 0; i < LanguageSelector::languageList.size(); ++i) {
        EXPECT_EQ(plain.fields[i].language, LanguageSelector::languageList[i]);
        EXPECT_EQ(plain.fields[i].explain, "undefined");
        EXPECT_EQ(rich.fields[i].language, LanguageSelector::languageList[i]);
        EXPECT_EQ(rich.fields[i].explain, "undefined");
    }
    EXPECT_EQ(LanguageSelector::languageList.front(), Language::Chinese);
    EXPECT_EQ(LanguageSelector::languageList[1], Language::English);

    // The placeholder is written like any other text: the entry for English reads "undefined", and
    // that replaces "scene text".
    Start([](Object& o) {
        o.AddComponent<Label>()->text = "scene text";
        o.AddComponent<TextTranslator>()->LayOutEntries();
    });
    EXPECT_EQ(Text(), "undefined") << "until the scene fills its texts in";
}

// Two entries for the current language: the first one shows, and SetField
// changes the first one only.
TEST_F(BindersTest, TheFirstEntryOfALanguageWins) {
    Texture first, second, later;
    Start([&](Object& o) {
        auto* plain = o.AddComponent<TextTranslator>();
        plain->fields = {{Language::Chinese, "中"}, {Language::English, "first"}, {Language::English, "second"}};
        // SetField is called while the scene is being built, before the binder writes, so the
        // label shows the new text. Of the entries 0 Chinese, 1 "first" and 2 "second" it changes
        // number 1 and leaves number 2 as it was.
        plain->SetField(Language::English, "first, set");
        o.AddComponent<Label>();
        // The rich label and the image sit on children of their own, since a binder serves only
        // the object it is on.
        Object* rich = o.CreateChild("rich");
        rich->AddComponent<RichLabel>();
        auto* tmp = rich->AddComponent<TMPTranslator>();
        tmp->fields = {{Language::English, "first"}, {Language::English, "second"}};
        tmp->SetField(Language::English, "first, set");
        Object* picture = o.CreateChild("picture");
        picture->AddComponent<Image>();
        auto* texture = picture->AddComponent<LanguageTexture>();
        texture->fields = {{Language::English, &first}, {Language::English, &second}};
        texture->SetField(Language::English, &later);
        texture->SetField(Language::Spanish, &second); // no entry: nothing changes
    });
    EXPECT_EQ(Text(), "first, set");
    EXPECT_EQ(Thing().GetComponent<TextTranslator>()->fields[2].explain, "second");
    EXPECT_EQ(Thing().FindChild("rich")->GetComponent<RichLabel>()->text, "first, set");
    EXPECT_EQ(Thing().FindChild("picture")->GetComponent<Image>()->sprite, &later);
    const auto& pictures = Thing().FindChild("picture")->GetComponent<LanguageTexture>()->fields;
    EXPECT_EQ(pictures[1].texture, &second);
}

// A binder whose object holds no label (or image) of its kind does nothing;
// a rich label is not a plain one, nor the other way round.
TEST_F(BindersTest, ABinderWithoutItsKindOfLabelDoesNothing) {
    Texture picture;
    // All the texts and pictures given here are for English, the current language, so a label left
    // unchanged cannot be put down to a missing entry.
    const struct {
        const char* what;
        std::function<void(Object&)> build;
    } cases[] = {
        {"text translator on a rich label",
         [](Object& o) {
             o.AddComponent<RichLabel>()->text = "scene text";
             o.AddComponent<TextTranslator>()->fields = {{Language::English, "translated"}};
         }},
        {"rich translator on a plain label",
         [](Object& o) {
             o.AddComponent<Label>()->text = "scene text";
             o.AddComponent<TMPTranslator>()->fields = {{Language::English, "translated"}};
         }},
        {"text localizer on a rich label",
         [](Object& o) {
             o.AddComponent<RichLabel>()->text = "scene text";
             o.AddComponent<TextLocalize>()->localizeKey = "Exit";
         }},
        {"texture on a label",
         [&picture](Object& o) {
             o.AddComponent<Label>()->text = "scene text";
             o.AddComponent<LanguageTexture>()->fields = {{Language::English, &picture}};
         }},
        {"translators on an empty object",
         [](Object& o) {
             o.AddComponent<TextTranslator>()->fields = {{Language::English, "translated"}};
             o.AddComponent<TMPTranslator>()->fields = {{Language::English, "translated"}};
             o.AddComponent<LanguageTexture>();
             // The label is on a child here, which shows that the translators do not reach down
             // from their own object.
             o.CreateChild("label")->AddComponent<Label>()->text = "scene text";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.build);
        Label* label = Thing().GetComponent<Label>();
        if (!label) label = Thing().FindChild("label")->GetComponent<Label>();
        EXPECT_EQ(label->text, "scene text");
    }
}

TEST_F(BindersTest, ALanguageChangeAfterTheStartLeavesTheLabelsAlone) {
    Texture english, chinese;
    const auto build = [&](Object& o) {
        o.AddComponent<Label>()->text = "Exit";
        // No key is given, so the label's own text 'Exit' is looked up and becomes "Leave".
        o.AddComponent<TextLocalize>();
        Object* plain = o.CreateChild("plain");
        plain->AddComponent<Label>();
        plain->AddComponent<TextTranslator>()->fields = {{Language::Chinese, "中文"}, {Language::English, "English"}};
        Object* picture = o.CreateChild("picture");
        picture->AddComponent<Image>();
        picture->AddComponent<LanguageTexture>()->fields = {{Language::Chinese, &chinese}, {Language::English, &english}};
    };
    const auto shown = [&] {
        return std::vector<std::string>{Text(), Thing().FindChild("plain")->GetComponent<Label>()->text,
                                        Thing().FindChild("picture")->GetComponent<Image>()->sprite == &english
                                            ? "english picture"
                                            : "chinese picture"};
    };
    Start(build);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Leave", "English", "english picture"}));
    LanguageSelector::Instance().language = Language::Chinese;
    // Several more frames would bring out a binder that writes again on each frame instead of
    // once.
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Leave", "English", "english picture"}));
    // Building anew also puts 'Exit' back into the label. The shown "Leave" is no key of the
    // catalogue, so a second lookup from it would fail.
    Start(build); // the scene again: now in the new language
    EXPECT_EQ(shown(), (std::vector<std::string>{"退出", "中文", "chinese picture"}));
}

} // namespace
} // namespace ff
