/*
 * Checks the text catalogue behind Localizator against small XML resources that are put into an
 * engine in memory. Nearly all tests follow one path: inject "loc" and perhaps "user_loc", make a
 * first lookup, which loads both, then compare texts, language tags or log lines. The catalogue is
 * static state shared by all tests and is loaded once, so a resource injected after the first
 * lookup has no effect until Localizator::Reset. The last two tests need no resources: one checks
 * the language names, the other lookups with no engine at all.
 */
#include "localization/Localizator.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "localization/LanguageSelector.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

using Language = LanguageSelector::Language;

// Only the tags "en" and "es" mean something in a resource built with these; a child such as <fr>
// is then skipped, which some tests rely on.
constexpr const char* kLanguages = "<Languages><English tag='en'/><Spanish tag='es'/></Languages>";

// A main resource with the usual two languages and the given lines.
std::string Loc(const std::string& lines) { return "<body>" + std::string(kLanguages) + "<Text>" + lines + "</Text></body>"; }
// Carries no Languages element, because the additional resource is read with the tags that the
// main one declares.
std::string UserLoc(const std::string& lines) { return "<body><Text>" + lines + "</Text></body>"; }

// The language is the name of the SystemLanguage, not its tag: a missing Spanish "Ask" gives
// "String 'Ask' not found (dl: Spanish)".
std::string NotFound(const std::string& source, const char* language) {
    return "String '" + source + "' not found (dl: " + language + ")";
}

// An engine with a store and no shipped assets: every resource is injected.
class LocalizatorTest : public ::testing::Test {
protected:
    // The reset drops whatever an earlier test loaded; without it the first lookup here would
    // answer from that old catalogue and never read this engine's resources.
    LocalizatorTest() {
        SetPrefs(engine, &prefs);
        Localizator::Reset();
    }
    ~LocalizatorTest() override { Localizator::Reset(); }

    // Must run before the first lookup, or be followed by Localizator::Reset, since a loaded
    // catalogue does not look at the resource again.
    void SetLoc(const std::string& content) { engine.resources().SetText("loc", content); }
    void SetUserLoc(const std::string& content) { engine.resources().SetText("user_loc", content); }
    // GetLoc and Localize take no language argument and follow this selector, so tests of them set
    // it first. En and Es name their language and do not depend on it.
    void Use(Language language) { LanguageSelector::Instance().language = language; }
    static std::string En(const std::string& s) { return Localizator::GetString(s, SystemLanguage::English); }
    static std::string Es(const std::string& s) { return Localizator::GetString(s, SystemLanguage::Spanish); }

    // Declared before the engine, which is given its address: members are destroyed in reverse
    // order, so the store outlives the engine.
    MemoryPreferenceStore prefs;
    Engine engine;
};

// The catalogue holds both translations after one load, and the language is chosen anew at each
// call. That is why the second GetLoc gives "Resolver" with no reset in between.
TEST_F(LocalizatorTest, GetLocFollowsTheSelectorAtEveryCall) {
    SetLoc(Loc("<Line text='Solve'><en>Solve</en><es>Resolver</es></Line>"));
    Use(Language::English);
    EXPECT_EQ(Localizator::GetLoc("Solve"), "Solve");
    Use(Language::Spanish);
    EXPECT_EQ(Localizator::GetLoc("Solve"), "Resolver");
}

TEST_F(LocalizatorTest, MissingTextsGiveTheNotFoundMessage) {
    SetLoc(Loc("<Line text='Ask'><en>Ask</en></Line>"));
    Use(Language::English);
    // Written out in full rather than through NotFound, so that the wording itself is pinned once
    // and a slip in the helper cannot hide.
    EXPECT_EQ(Localizator::GetLoc("Solve"), "String 'Solve' not found (dl: English)");
    // No fall-back to another language or to the source text.
    EXPECT_EQ(Es("Ask"), NotFound("Ask", "Spanish"));
    // A language the resource never declared.
    Use(Language::Chinese);
    EXPECT_EQ(Localizator::GetLoc("Ask"), NotFound("Ask", "Chinese"));
    // Asked for directly, because the selector's languages have no counterpart for this one.
    EXPECT_EQ(Localizator::GetString("Ask", SystemLanguage::ChineseTraditional), NotFound("Ask", "ChineseTraditional"));
}

// A failed load counts as the one load. The first lookup finds no "loc", yet isInited turns true,
// so the resource injected afterwards stays unseen until the reset. The second half shows the same
// for a good load: "Leave" replaces the resource text but the catalogue goes on saying "Exit".
TEST_F(LocalizatorTest, LoadsOnceEvenWhenTheFirstLoadFailed) {
    EXPECT_FALSE(Localizator::isInited());
    EXPECT_EQ(En("Exit"), NotFound("Exit", "English")); // no "loc" yet: the load fails
    EXPECT_TRUE(Localizator::isInited());
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    EXPECT_EQ(En("Exit"), NotFound("Exit", "English"));

    Localizator::Reset();
    EXPECT_EQ(En("Exit"), "Exit");
    SetLoc(Loc("<Line text='Exit'><en>Leave</en></Line>"));
    EXPECT_EQ(En("Exit"), "Exit") << "resources are read only once";
}

// Lines with the same source text are merged language by language, not replaced as a whole. The
// third line overwrites only the English "first" with "second" and leaves the Spanish "primero" of
// the first line alone. Within one line a repeated tag works the same way, so "a2" replaces "a1".
TEST_F(LocalizatorTest, LaterLinesAndLaterChildrenWin) {
    SetLoc(Loc("<Line text='Exit'><en>first</en><es>primero</es></Line>"
               "<Line text='Ask'><en>a1</en><en>a2</en><es>p1</es></Line>"
               "<Line text='Exit'><en>second</en></Line>"));
    EXPECT_EQ(En("Exit"), "second");
    EXPECT_EQ(Es("Exit"), "primero") << "an earlier line still fills languages the later one lacks";
    EXPECT_EQ(En("Ask"), "a2");
}

// The additional resource can only fill gaps. "Exit" already has an English text, so "Quit" is
// dropped, while "Salir" is taken because the main resource has no Spanish one. Were its own
// Languages obeyed, the "en" text of "Amara" would turn up as Spanish, which the last check rules
// out.
TEST_F(LocalizatorTest, TheMainResourceWinsOverTheAdditionalOne) {
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    SetUserLoc(
        // Its own Languages is ignored: "xx" means nothing, "en" keeps the main mapping.
        "<body><Languages><French tag='xx'/><Spanish tag='en'/></Languages><Text>"
        "<Line text='Exit'><en>Quit</en><es>Salir</es><xx>Sortir</xx></Line>"
        "<Line text='Amara'><en>Amara</en></Line>"
        "</Text></body>");
    EXPECT_EQ(En("Exit"), "Exit");
    EXPECT_EQ(Es("Exit"), "Salir");
    EXPECT_EQ(Localizator::GetString("Exit", SystemLanguage::French), NotFound("Exit", "French"));
    EXPECT_EQ(En("Amara"), "Amara");
    EXPECT_EQ(Es("Amara"), NotFound("Amara", "Spanish"));
}

// Text content is taken nearly raw: blanks and line breaks stay, an entity such as &amp; is not
// decoded, a CDATA section gives its content, and an inner element loses its tags but keeps its
// text, so "Tu <b>turno</b> {0}" becomes "Tu turno {0}". Extra attributes on a Line and undeclared
// tags are skipped.
TEST_F(LocalizatorTest, TranslationsAreKeptExactly) {
    SetLoc(Loc("<Line text='Exit'><en></en><es/></Line>"
               "<Line text='You: '><en>  You: \n</en><es>T&amp;A <![CDATA[<b>]]></es></Line>"
               "<Line text='Your turn player  {0} !' note='ignored'><en>Your turn player  {0} !</en><fr>Ignored</fr>"
               "<es>Tu <b>turno</b> {0}</es></Line>"));
    EXPECT_EQ(En("Exit"), "Exit") << "an empty translation shows the source text";
    EXPECT_EQ(Es("Exit"), "Exit");
    EXPECT_EQ(En("You: "), "  You: \n");
    EXPECT_EQ(Es("You: "), "T&amp;A <b>");
    EXPECT_EQ(En("Your turn player  {0} !"), "Your turn player  {0} !");
    EXPECT_EQ(Es("Your turn player  {0} !"), "Tu turno {0}");
    EXPECT_EQ(En("You:"), NotFound("You:", "English")) << "keys match exactly, blanks included";
    EXPECT_EQ(En("exit"), NotFound("exit", "English")) << "keys match with letter case";
}

// Of repeated elements the last one counts, at each level: the second body, and in it the second
// Languages and the second Text. Hence "A" is "new" and neither "old body" nor "old text", and the
// tag "old", declared only in the earlier Languages, means nothing.
TEST_F(LocalizatorTest, ReadsTheLastBodyLanguagesAndText) {
    SetLoc("<?xml version='1.0' encoding='utf-8'?><!-- head -->"
           "<body><Languages><English tag='en'/></Languages><Text><Line text='A'><en>old body</en></Line></Text></body>"
           "<body>"
           "<Languages><English tag='old'/></Languages>"
           "<Languages><English tag='en'/><Spanish tag='en'/><Spanish tag='es'/></Languages>"
           "<Text><Line text='A'><en>old text</en></Line></Text>"
           "<Text><Line text='A'><en>new</en><old>no</old></Line><Line text='B'><es>b</es></Line></Text>"
           "</body>");
    EXPECT_EQ(En("A"), "new");
    EXPECT_EQ(Es("B"), "b");
    // A tag declared twice keeps its first mapping.
    const Localizator::LanguageTags expected{{"en", SystemLanguage::English}, {"es", SystemLanguage::Spanish}};
    EXPECT_EQ(Localizator::languageTags(), expected);
}

TEST_F(LocalizatorTest, AFaultIsLoggedWithItsResourceAndEveryReadableTextIsShown) {
    const std::string exitLine = "<Line text='Exit'><en>Exit</en><es>Salir</es></Line>";
    const std::string amara = UserLoc("<Line text='Amara'><en>Amara</en></Line>");
    const std::string exitEn = NotFound("Exit", "English");
    const std::string amaraEn = NotFound("Amara", "English");
    struct Case {
        const char* what;
        std::optional<std::string> loc;  // nullopt: no such resource
        std::optional<std::string> userLoc;
        std::string logged;              // Both the resource and the reason.
        std::string exit;                // En("Exit") afterwards
        std::string amara;               // En("Amara") afterwards
    };
    // What a fault costs depends on where it lies. Without usable tags from the main resource both
    // lookups fail, even though "user_loc" is sound. A missing Text loses only the texts of its
    // own resource, and a fault in "user_loc" never touches "Exit". A single bad Line or a
    // language without a tag leaves both readable.
    const Case cases[] = {
        {"no main resource", std::nullopt, amara, "\"loc\" is missing", exitEn, amaraEn},
        {"malformed main resource", Loc(exitLine + "<Line text='Ask'>"), amara, "\"loc\" (in memory): not read: not well-formed", exitEn, amaraEn},
        {"empty main resource", "", amara, "\"loc\" (in memory): not read: the file is empty", exitEn, amaraEn},
        {"no top-level body", "<root>" + std::string(kLanguages) + "<Text>" + exitLine + "</Text></root>", amara,
         "\"loc\" (in memory): not read: no top-level body", exitEn, amaraEn},
        {"no Languages", "<body><Text>" + exitLine + "</Text></body>", amara, "\"loc\" (in memory): no Languages", exitEn, amaraEn},
        {"no Text: the additional texts still show", "<body>" + std::string(kLanguages) + "</body>", amara,
         "\"loc\" (in memory): no Text", exitEn, "Amara"},
        {"unknown language name: the other languages still show",
         "<body><Languages><english tag='en'/><Spanish tag='es'/></Languages><Text>" + exitLine + "</Text></body>", amara,
         "\"english\" is no language name", exitEn, amaraEn},
        {"language without tag", "<body><Languages><English tag='en'/><Spanish/></Languages><Text>" + exitLine + "</Text></body>",
         amara, "Spanish has no tag", "Exit", "Amara"},
        {"language with empty tag",
         "<body><Languages><English tag='en'/><Spanish tag=''/></Languages><Text>" + exitLine + "</Text></body>", amara,
         "Spanish has no tag", "Exit", "Amara"},
        {"attribute on Languages", "<body><Languages v='1'><English tag='en'/></Languages><Text>" + exitLine + "</Text></body>",
         amara, "attributes on Languages are ignored", "Exit", "Amara"},
        {"line without text", Loc(exitLine + "<Line><en>orphan</en></Line>"), amara,
         "\"loc\" (in memory): element 2 of Text is a Line with translations but no text", "Exit", "Amara"},
        {"no additional resource", Loc(exitLine), std::nullopt, "\"user_loc\" is missing", "Exit", amaraEn},
        {"malformed additional resource", Loc(exitLine), "<body><Text>", "\"user_loc\" (in memory): not read: not well-formed",
         "Exit", amaraEn},
        {"additional resource without body", Loc(exitLine), "<Text>" + exitLine + "</Text>",
         "\"user_loc\" (in memory): not read: no top-level body", "Exit", amaraEn},
        {"additional resource without Text", Loc(exitLine), "<body><Lines/></body>", "\"user_loc\" (in memory): no Text",
         "Exit", amaraEn},
        {"line without text in the additional resource", Loc(exitLine),
         UserLoc("<Line><es>x</es></Line><Line text='Amara'><en>Amara</en></Line>"),
         "\"user_loc\" (in memory): element 1 of Text is a Line with translations but no text", "Exit", "Amara"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Localizator::Reset();
        // Replaces all resources, so a case with nullopt really has none and does not inherit the
        // text of the case before it.
        engine.resources() = Resources();
        if (c.loc) SetLoc(*c.loc);
        if (c.userLoc) SetUserLoc(*c.userLoc);
        // The log keeps growing over the cases. The count is taken before the first lookup, since
        // that lookup loads the catalogue and writes the messages; the loop below then reads only
        // this case's lines.
        const std::size_t logged = engine.log().Lines().size();
        EXPECT_EQ(En("Exit"), c.exit);
        EXPECT_EQ(En("Amara"), c.amara);
        EXPECT_TRUE(Localizator::isInited());
        std::string lines;
        for (std::size_t i = logged; i < engine.log().Lines().size(); ++i) lines += engine.log().Lines()[i] + "\n";
        EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        EXPECT_NE(lines.find("text catalogue: resource"), std::string::npos) << lines;
    }
}

// At most five faults are logged one by one, and one more line counts the rest: 40 orphan lines
// give 5 messages plus "35 more faults", so 6 lines.
TEST_F(LocalizatorTest, ACatalogueThatLoadsWellLogsNothingAndABrokenOneLittle) {
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    SetUserLoc(UserLoc("<Line text='Amara'><en>Amara</en></Line>"));
    EXPECT_EQ(En("Exit"), "Exit");
    EXPECT_TRUE(engine.log().Lines().empty());

    Localizator::Reset();
    std::string orphans;
    for (int i = 0; i < 40; ++i) orphans += "<Line><en>orphan</en></Line>";
    SetLoc(Loc(orphans + "<Line text='Exit'><en>Exit</en></Line>"));
    EXPECT_EQ(En("Exit"), "Exit");
    // Compares the size of the whole log, which works because the first half has just shown it to
    // be empty. It is an ASSERT since back() below needs at least one line.
    ASSERT_EQ(engine.log().Lines().size(), 6u) << "five faults and a count of the rest";
    EXPECT_NE(engine.log().Lines().back().find("35 more faults"), std::string::npos) << engine.log().Lines().back();
}

TEST_F(LocalizatorTest, HarmlessOddities) {
    // A missing additional resource, a line with neither text nor a known
    // tag, a Text without lines and an empty Languages are all fine.
    SetLoc(Loc("<Line><fr>x</fr></Line><Line text='Exit'><en>Exit</en></Line><Other/>"));
    EXPECT_EQ(En("Exit"), "Exit");

    Localizator::Reset();
    SetUserLoc(UserLoc(""));
    SetLoc("<body><Languages/><Text/></body>");
    // The load succeeds but yields neither tags nor texts, so the lookup ends in the usual
    // message.
    EXPECT_EQ(En("Exit"), NotFound("Exit", "English"));
    EXPECT_TRUE(Localizator::languageTags().empty());
}

// The first text for a source and language stays: "Leave" loses to the loaded "Exit", and "Sortir"
// to the "Salir" added just before. An empty text still counts as present, so HasString finds
// "New" in German while GetString shows the source text for it.
TEST_F(LocalizatorTest, AddStringNeverReplaces) {
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    // The load has to come before the additions, as a text added earlier is gone once the
    // catalogue loads.
    ASSERT_TRUE(Localizator::HasString("Exit")); // loads first
    Localizator::AddString("Exit", "Leave", SystemLanguage::English);
    Localizator::AddString("Exit", "Salir", SystemLanguage::Spanish);
    Localizator::AddString("Exit", "Sortir", SystemLanguage::Spanish);
    Localizator::AddString("New", "", SystemLanguage::German);
    EXPECT_EQ(En("Exit"), "Exit");
    EXPECT_EQ(Es("Exit"), "Salir");
    EXPECT_EQ(Localizator::GetString("New", SystemLanguage::German), "New");
    EXPECT_TRUE(Localizator::HasString("New"));
    EXPECT_TRUE(Localizator::HasString("New", SystemLanguage::German));
    EXPECT_FALSE(Localizator::HasString("New", SystemLanguage::English));
    EXPECT_FALSE(Localizator::HasString("Missing"));
}

// No lookup comes before HasString here, so a true answer shows that it triggers the load itself.
TEST_F(LocalizatorTest, HasStringLoadsTheCatalogueFirst) {
    SetLoc(Loc("<Line text='Exit'><es>Salir</es></Line>"));
    EXPECT_TRUE(Localizator::HasString("Exit", SystemLanguage::Spanish));
    EXPECT_TRUE(Localizator::isInited());
}

TEST_F(LocalizatorTest, AStringAddedBeforeTheLoadIsLost) {
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    Localizator::AddString("Early", "Early", SystemLanguage::English);
    EXPECT_EQ(En("Early"), NotFound("Early", "English"));
}

// Only the texts go, while the catalogue still counts as loaded. The next lookup therefore finds
// nothing and does not read "loc" again; that takes a Reset.
TEST_F(LocalizatorTest, InitStringsHardEmptiesWithoutReloading) {
    SetLoc(Loc("<Line text='Exit'><en>Exit</en></Line>"));
    ASSERT_EQ(En("Exit"), "Exit");
    Localizator::InitStringsHard();
    EXPECT_TRUE(Localizator::isInited());
    EXPECT_EQ(En("Exit"), NotFound("Exit", "English"));
}

// The catalogue does hold "x-y", so "[x-y]" staying as it is shows that the hyphen disqualifies
// the key, not a missing text. Letters, digits, underscores, blanks and even nothing at all
// between the brackets are accepted. In "[[a]" the outer bracket opens no key and is kept, while
// "[a]" is replaced.
TEST_F(LocalizatorTest, LocalizeReplacesEveryBracketedKeyWhereItStands) {
    SetLoc(Loc("<Line text='a'><en>a much longer text</en></Line>"
               "<Line text='long_key 2'><en>S</en></Line>"
               "<Line text=''><en>(empty)</en></Line>"
               "<Line text='x-y'><en>never</en></Line>"));
    Use(Language::English);
    struct Case {
        const char* in;
        std::string out;
    };
    // Replacements are both longer and shorter than their keys: "[a]" grows from 3 to 18
    // characters, "[long_key 2]" shrinks from 12 to 1. A position carried over from the old string
    // would garble the second row.
    const Case cases[] = {
        {"[a] and [long_key 2].", "a much longer text and S."},
        {"[long_key 2][a][long_key 2]", "Sa much longer textS"},
        {"[]", "(empty)"},
        {"keep [x-y] as is", "keep [x-y] as is"},
        {"[[a]", "[a much longer text"},
        {"[a]]", "a much longer text]"},
        {"[a", "[a"},
        {"a]", "a]"},
        {"no keys at all", "no keys at all"},
        {"[missing]!", NotFound("missing", "English") + "!"},
        {"[\xC3\xA9]", "[\xC3\xA9]"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Localizator::Localize(c.in), c.out) << c.in;
}

TEST_F(LocalizatorTest, LanguageKeyCompareMapsEveryLanguageToItsNamesake) {
    struct Case {
        Language language;
        int value;
        SystemLanguage system;
        const char* name;
    };
    const Case cases[] = {
        {Language::Chinese, 0, SystemLanguage::Chinese, "Chinese"},
        {Language::English, 1, SystemLanguage::English, "English"},
        {Language::Spanish, 2, SystemLanguage::Spanish, "Spanish"},
        {Language::French, 3, SystemLanguage::French, "French"},
        {Language::German, 4, SystemLanguage::German, "German"},
        {Language::Italian, 5, SystemLanguage::Italian, "Italian"},
        {Language::Portuguese, 6, SystemLanguage::Portuguese, "Portuguese"},
        {Language::Dutch, 7, SystemLanguage::Dutch, "Dutch"},
        {Language::Polish, 8, SystemLanguage::Polish, "Polish"},
    };
    // With equal sizes and each row found below, the map can hold no language that the table
    // leaves out. A new language needs a row here.
    ASSERT_EQ(Localizator::LanguageKeyCompare.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.language), c.value);
        EXPECT_EQ(Localizator::LanguageKeyCompare.at(c.language), c.system);
        EXPECT_STREQ(SystemLanguageName(c.system), c.name);
        EXPECT_EQ(SystemLanguageFromName(c.name), c.system);
    }
    // A value set from outside the enumeration still looks something up.
    LanguageSelector::Instance().language = static_cast<Language>(42);
    EXPECT_EQ(Localizator::GetLoc("Exit"), NotFound("Exit", "Unknown"));
}

TEST(SystemLanguageNames, AreExactAndNumberedInTheirOrder) {
    EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Chinese), 6);
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    // Going to the name and back for all 43 values also catches two languages sharing a name,
    // because the way back could return only one of them.
    for (int i = 0; i <= 42; ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        EXPECT_EQ(SystemLanguageFromName(SystemLanguageName(language)), language) << i;
    }
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(SystemLanguageFromName("english"), std::nullopt);
    EXPECT_EQ(SystemLanguageFromName("English "), std::nullopt);
    EXPECT_EQ(SystemLanguageFromName(""), std::nullopt);
}

TEST(LocalizatorWithoutEngine, StillAnswers) {
    // Stands outside the fixture because that would create an engine. The resets on both sides
    // keep the static catalogue from leaking in from earlier tests or out to later ones.
    ASSERT_FALSE(Engine::HasCurrent());
    Localizator::Reset();
    EXPECT_EQ(Localizator::GetLoc("Exit"), NotFound("Exit", "English"));
    EXPECT_TRUE(Localizator::isInited());
    Localizator::Reset();
}

} // namespace
} // namespace ff
