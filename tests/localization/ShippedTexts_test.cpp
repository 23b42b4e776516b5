// The resources "loc" and "user_loc" as they ship in assets/.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/Characters.hpp"
#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

// Every source text the game's entries look up, written out independently of
// the code that uses them.
const std::vector<std::string> kGameTexts{
    "Who plays first? Choose", "You won! You play first", "Player 1 wins! Player 1 plays first",
    "You lose. Opponent plays first", "Player 2 wins! Player 2 plays first", "Game start!",
    "Turn for player {0}. Player {0} tap to continue.", "Your turn!", "Your turn player  {0} !", "You", "Opponent", "Level", "Easy", "Normal", "Expert",
    "Player {0}", "Solve", "Ask", "Questions log", "Ask a new question", "loseWarning", "EXIT CURRENT GAME?",
    "Do you want to ask...", "Exit", "Play again", "Opponent resolves:", "Clue", "Do you need a clue?", "Hair",
    "Eyes", "Accessories", "Other", "Brown", "Black", "Blonde", "Ginger", "Long", "Short", "Bald", "Green", "Blue",
    "Glasses", "Earrings", "Hair accessories", "Hat / Cap", "Skin", "Beard", "Moustache", "Has long hair?",
    "Has short hair?", "Is it bald?", "Has brown hair?", "Has black hair?", "Has blonde hair?", "Has ginger hair?",
    "Has brown eyes?", "Has green eyes?", "Has blue eyes?", "Is wearing glasses?", "Is wearing earrings?",
    "Is wearing any hair accessory?", "Is wearing cap/hat?", "Has beard?", "Has moustache?", "Her skin is white?",
    "Her skin is black?", "Yes", "No", "You: ", "Opponent: ", "Player ", "You asked: ", "Opponent asked: ",
    "Answer: {0}", "You asked:", "Response", "Player {0}, choose your character", "Choose your character",
    "Heads", "Tails", "Your color", "Opponent color", "Fold the cards that do not match", "Who is it?", "Done",
    "Fold marked", "Tap the marked cards to fold them", "Tap to continue", "Thinking", "Your turn", "Opponent plays", "Player {0} plays", "Not enough coins", "Get coins", "Ask at once, without confirming",
    "You play first, you won previous game", "Opponent plays first, won previous game",
    "Player {0} plays first, won previous game", "His character is {0}!", "Your character is {0}!", "VICTORY!",
    "VICTORY PLAYER ", "YOU LOSE", "Start!", "Change language", "1 player", "2 players", " color", "Characters",
    "Do you like this game? Please rate it: ", "Next chest: {0}", "Roulette ready!", "{0} games for roulette",
    "Chest available!", "New color available!",
    "Progress cannot be saved for now; the game keeps it and saves it as soon as it can",
    "Your old progress was damaged and is kept as", "Progress is saved again",
    "Another copy of the game is open; the progress of both is kept",
    // Captions the menu scene lays out itself (titles, hints, the publisher's links).
    "Game setup", "Gifts", "Free chest", "Tap to stop!", "Spin", "Tap the wheel to spin", "Your prize", "OK", "Shop", "Free coins", "Watch a video",
    "Later", "Clear all game data?", "Loading...", "Contact us", "More games", "Privacy policy", "Clear data",
    // The online match: the menu's panel and the waiting states.
    "Online", "Play online", "Create a game", "Join", "Waiting for your friend to join", "Your friend is choosing",
    "Connection lost, reconnecting...", "Your friend left: you win", "Your friend is away",
    "Same character as your friend: choose another", "No game with this code", "Please update the game to play online",
    // The browser page's own screen once the game has quit.
    "The game has ended. You can close this tab.",
};

// Drives the loops below, and its size is the number of translations each text must have. A new
// language has to be added here and to the expected tags in the first test.
const SystemLanguage kShippedLanguages[] = {
    SystemLanguage::English, SystemLanguage::Chinese, SystemLanguage::Spanish,    SystemLanguage::French,
    SystemLanguage::German,  SystemLanguage::Italian, SystemLanguage::Portuguese, SystemLanguage::Dutch,
    SystemLanguage::Polish,
};

// Runs against the real asset files instead of injected text, through the same loading path as the
// game's lookups.
class ShippedTexts : public ::testing::Test {
protected:
    // The order matters. The root must be set before Init, which reads the files through the
    // engine and does so only once, and Reset must come before Init, or a catalogue left by
    // another test would be kept. Loading here also lets tests read languageTags() and strings()
    // without a lookup first.
    ShippedTexts() {
        SetPrefs(engine, &prefs);
        engine.resources().SetRoot(FACEFOLD_ASSETS_DIR);
        Localizator::Reset();
        Localizator::Init();
    }
    ~ShippedTexts() override { Localizator::Reset(); }

    // Comes before the engine so that it is destroyed after it.
    MemoryPreferenceStore prefs;
    Engine engine;
};

TEST_F(ShippedTexts, DeclareTheNineLanguagesByShortTags) {
    const Localizator::LanguageTags expected{
        {"en", SystemLanguage::English}, {"zh", SystemLanguage::Chinese},    {"es", SystemLanguage::Spanish},
        {"fr", SystemLanguage::French},  {"de", SystemLanguage::German},     {"it", SystemLanguage::Italian},
        {"pt", SystemLanguage::Portuguese}, {"nl", SystemLanguage::Dutch},   {"pl", SystemLanguage::Polish},
    };
    // Compares the whole set of tags, so an extra language fails just as a missing one does.
    EXPECT_EQ(Localizator::languageTags(), expected);
}

TEST_F(ShippedTexts, TranslateEveryGameTextIntoEveryLanguage) {
    for (const std::string& source : kGameTexts) {
        for (SystemLanguage language : kShippedLanguages) {
            SCOPED_TRACE("\"" + source + "\" in " + SystemLanguageName(language));
            // Has to come before GetString. For a missing text that returns a message quoting the
            // source, such as "String 'Player {0}' not found (dl: French)", which would pass the
            // placeholder check below.
            ASSERT_TRUE(Localizator::HasString(source, language));
            const std::string text = Localizator::GetString(source, language);
            // A translation lies on one line between its tags and shows as typed.
            EXPECT_EQ(text.find('\n'), std::string::npos);
            // Entities are not decoded on loading, so an "&amp;" typed into the file would reach
            // the screen as those five characters.
            EXPECT_EQ(text.find('&'), std::string::npos);
            // Compares presence, not number: a translation of "Turn for player {0}. Player {0} tap
            // to continue." may name the player once, but it may not drop the placeholder, nor may
            // a text without one gain it.
            EXPECT_EQ(text.find("{0}") != std::string::npos, source.find("{0}") != std::string::npos)
                << "placeholders are kept: " << text;
            EXPECT_EQ(text.find("{1}"), std::string::npos);
        }
    }
}

TEST_F(ShippedTexts, EnglishShowsTheSourceTextExceptForTheWarningKey) {
    for (const std::string& source : kGameTexts) {
        const std::string english = Localizator::GetString(source, SystemLanguage::English);
        // The one source text that is a key rather than words to show, so its English text must
        // differ from it. A plain text whose English was reworded would fail the other branch.
        if (source == "loseWarning")
            EXPECT_NE(english, source);
        else
            EXPECT_EQ(english, source);
    }
}

// Names go through the same lookup as other texts, so each needs an entry in every language. A
// missing one gives the not-found message, which differs from the name and fails here.
TEST_F(ShippedTexts, EveryCharacterNameReadsAsItselfInEveryLanguage) {
    for (const CharacterDef& c : kCharacters)
        for (SystemLanguage language : kShippedLanguages)
            EXPECT_EQ(Localizator::GetString(c.nombre, language), c.nombre) << SystemLanguageName(language);
}

// Works in both directions. The loop shows that each stored source text is known, and the equal
// sizes at the end then mean that no known one is absent. A text dropped from the game must
// therefore leave the files too, and a new one must be added to the list above.
TEST_F(ShippedTexts, HoldNothingButGameTextsAndNames) {
    // A set, so a text listed twice, or a character name that is also a game text, counts once in
    // the size comparison.
    std::set<std::string> known(kGameTexts.begin(), kGameTexts.end());
    for (const CharacterDef& c : kCharacters) known.insert(c.nombre);
    for (const auto& [source, translations] : Localizator::strings()) {
        EXPECT_EQ(known.count(source), 1u) << "unexpected source text \"" << source << "\"";
        // Catches a text that lacks a language, including one the list above does not know.
        EXPECT_EQ(translations.size(), std::size(kShippedLanguages)) << source;
    }
    EXPECT_EQ(Localizator::strings().size(), known.size());
}

// Needs neither engine nor catalogue. The strict check by an outside tool is worth having because
// Localizator's own reader is more lenient: it accepts two top-level bodies, for example, which
// XML does not allow.
TEST(ShippedTextFiles, AreWellFormedXml) {
    // The shell's "command -v" fails when the tool is not found, and the test is then skipped
    // rather than failed.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    for (const char* name : {"loc.xml", "user_loc.xml"}) {
        // The single quotes keep a path with blanks together as one argument.
        const std::string command = std::string("xmllint --noout '") + FACEFOLD_ASSETS_DIR + "/" + name + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

} // namespace
} // namespace ff
