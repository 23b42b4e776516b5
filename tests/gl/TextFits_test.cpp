// Every text of the menu and the table fits its box with the fonts the
// window draws them in, in every language the game speaks: the texts on
// screen as the draw list lays them out, and those of hidden panels too.
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "ads/EmailManager.hpp"
#include "rules/Characters.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "localization/TextLocalize.hpp"
#include "platform/gl/FontSet.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/text/Utf8.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/UiLayout.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff::gl {
namespace {

// Text does not depend on the pictures: every one counts as shown.
class AnyPicture final : public UiPictures {
public:
    // The same nonzero size answers for any texture, so the builder can lay out a screen without a
    // picture being loaded. The tests read glyph runs from the list it builds, never the pictures.
    glm::ivec2 SizeOf(const Texture&) override { return {256, 256}; }
};

// Climbs to the root first and appends names on the way back, so the path starts with the root's
// name and no slash: c under b under a gives "a/b/c". The prefix tests below rely on this form.
std::string PathOf(const Object& o) { return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name(); }

// Each name is spliced into a "language ..." script line, so it must be spelled as that command
// expects. Adding a language adds three game starts to the first test, two to the second and one
// to the third.
const char* const kLanguages[] = {"Chinese", "English", "Spanish", "French", "German",
                                  "Italian", "Portuguese", "Dutch",  "Polish"};

/// Smallest text on screen, canvas units: below it a phone's screen is hard to read.
constexpr float kSmallestText = 28.0f;

// Works on its own copy of the text and puts the value in place of each "{0}". A text without the
// placeholder comes back unchanged.
std::string Filled(std::string text, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself held "{0}" would not be
    // expanded again and the loop ends. "Player {0}" with "2" matches at 7, becomes "Player 2",
    // and the next search from 8 finds nothing.
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

/// Every text a label of the match screen is given after the start, by the
/// label's path under the screen, in the current language and for the
/// current number of players: the longest ones are among them.
std::map<std::string, std::vector<std::string>> MatchTextsShownLater() {
    // These three lists are looked up at the moment of the call, so the script must have set the
    // language before this function runs. They are then reused whole or set into longer sentences
    // below.
    std::vector<std::string> names, questions, answers;
    for (const CharacterDef& c : kCharacters) names.push_back(Localizator::GetLoc(c.nombre));
    for (const question_types::QuestionType& t : question_types::kTypes)
        questions.push_back(Diccionario::ObtenerTextoPregunta(std::string(t.key)));
    // "true" and "false" are arguments for the lookup; the words that get measured are the ones it
    // returns.
    for (const char* truth : {"true", "false"}) answers.push_back(Diccionario::ObtenerTrueFalseTraducido(truth));

    std::map<std::string, std::vector<std::string>> shown;
    // Makes one text per value by filling the same sentence: the values "1" and "2" with "Player
    // {0}" give "Player 1" and "Player 2". The sentence is translated by the caller, so word order
    // stays that of the language.
    const auto each = [](const std::vector<std::string>& values, const std::string& frame) {
        std::vector<std::string> out;
        for (const std::string& v : values) out.push_back(Filled(frame, v));
        return out;
    };
    shown["panelElegirFicha/desc"] = each({"1", "2"}, Diccionario::ChooseCharacterDesc());
    // This label has two kinds of text, the sentence with a player's number and the plain one. The
    // line above assigns the list, so adding to it has to come second.
    shown["panelElegirFicha/desc"].push_back(Diccionario::ChooseYourCharacter());
    shown["panelCoin/ventana/nombreCara"] = {Diccionario::CoinSideName("cara"), Diccionario::CoinSideName("cruz")};
    // Both coin labels and the one after them can show either side's name, so they share the list
    // stored just above. That entry must be filled first, or an empty list would be copied and
    // nothing checked.
    shown["panelCoin/ventana/nombreCruz"] = shown["panelCoin/ventana/nombreCara"];
    shown["panelMoneda/ventana/lado"] = shown["panelCoin/ventana/nombreCara"];
    shown["panelMoneda/ventana/quienEmpieza"] = {
        Localizator::GetLoc("You won! You play first"), Localizator::GetLoc("You lose. Opponent plays first"),
        Localizator::GetLoc("Player 1 wins! Player 1 plays first"), Localizator::GetLoc("Player 2 wins! Player 2 plays first")};
    // The questions go in bare, with no sentence around them, both here and in the answer panel,
    // because the two labels have boxes of their own to fit.
    shown["panelConfirm/ventana/question"] = questions;
    shown["panelConfirmResolver/ventana/question"] = each(names, Diccionario::ResolveText());
    shown["panelRespuesta/Panel/titulo"] = {Diccionario::ResponseTitle(1), Diccionario::ResponseTitle(2)};
    shown["panelRespuesta/Panel/pregunta"] = questions;
    shown["panelRespuesta/Panel/respuesta"] = each(answers, Diccionario::ResponseResponse());
    shown["panelChangePlayer/Panel/titulo"] = each({"1", "2"}, Diccionario::NextPlayerTurn());
    shown["panelGameResult/title"] = {Diccionario::VictoryTitle(true, 1), Diccionario::VictoryTitle(false, 1),
                                      Diccionario::LoseTitle()};
    shown["panelGameResult/rewardPanel/qty"] = {"+2", "+4", "+8"};
    shown["panelGameResult/player2/title"] = {Localizator::GetLoc("Opponent"), Filled(Localizator::GetLoc("Player {0}"), "2"),
                                              Diccionario::LevelName(0), Diccionario::LevelName(1), Diccionario::LevelName(2)};
    shown["panelCPUResolved/Panel/solucion"] = each(names, Diccionario::CPUResolvesText());
    shown["panelFichas/titulo"] = {Diccionario::GridTitleRuleOut(), Diccionario::GridTitleName()};
    shown["panelFichas/foldAll/label"] = {Diccionario::FoldMarked()};
    shown["panelFichas/close/caption"] = {Diccionario::GridDone()};
    shown["panelFichas/hint"] = {Diccionario::HintFold()};
    shown["panelRespuesta/hint"] = {Diccionario::HintContinue()};
    shown["panelRespuesta/foldAll/label"] = {Diccionario::FoldMarked()};
    // The dots are added here because they take up width too: the text is measured together with
    // them.
    shown["pensando"] = {Diccionario::Thinking() + "..."};
    shown["bannerTurno/texto"] = {Localizator::GetLoc("Your turn"), Localizator::GetLoc("Opponent plays"),
                                  Filled(Localizator::GetLoc("Player {0} plays"), "2")};
    shown["panelOptions/ventana/quickAsk/label"] = {Diccionario::QuickAsk()};
    shown["estadoOnline/texto"] = {Localizator::GetLoc("Connection lost, reconnecting..."),
                                   Localizator::GetLoc("Your friend is choosing"), Localizator::GetLoc("Your friend is away")};
    // Appended to the titles set earlier. Moved above that assignment, this text would be thrown
    // away by it.
    shown["panelGameResult/title"].push_back(Localizator::GetLoc("Your friend left: you win"));
    std::vector<std::string> clues = {Diccionario::Skin(), Diccionario::Glasses(), Diccionario::Earrings(),
                                      Diccionario::Beard(), Diccionario::Moustache(), Diccionario::Hat(),
                                      Diccionario::AccHair()};
    // These words are arguments for the lookup, not texts on screen; the clue label is measured
    // with what the lookup returns for each.
    for (const char* value : {"marron", "negro", "amarillo", "naranja", "verde", "azul", "corto", "largo", "calvo"})
        clues.push_back(Diccionario::PistaResolver(value));
    shown["panelRewarded/ventana/pistaTitle"] = clues;
    for (int side = 1; side <= 2; ++side) {
        const std::string count = side == 1 ? "panelPlayer/remaining" : "panelCPU/remaining";
        shown[count] = {"24 / 24", "1 / 24"};
    }
    // The log: the highest question number a line can show, either asker, every question and answer.
    std::vector<std::string> lines;
    // Two askers, each question and two answers make four entries per question. Each entry holds a
    // line break and an indented answer, so the box has to take at least two lines of text, more
    // if the question wraps.
    for (int asker = 1; asker <= 2; ++asker)
        for (const std::string& q : questions)
            for (const std::string& a : answers)
                lines.push_back("#34 " + Diccionario::ObtenerTextoLogPorTurno(asker) + q + "\n     " +
                                Diccionario::LogRespuesta() + ": " + a);
    // The labels are named 1 to 34, matching the "#34" used in the entries. Each gets the full
    // list, so a two-digit number is measured in the first rows as well, and a missing row is
    // reported by the test.
    for (int k = 1; k <= 34; ++k) shown["panelHistorial/Historial/Viewport/Content/" + std::to_string(k)] = lines;
    return shown;
}

/// The floating message's texts.
std::vector<std::string> MessagesOfTheMatch() {
    // Kept apart from the map because the test finds the message label by its tag, not by a path
    // under the match screen. The sentence for two players is filled once for each of them.
    return {Diccionario::CoinWin(),         Diccionario::CoinLose(),     Diccionario::GameStart(),
            Diccionario::YourTurn(1),       Diccionario::YourTurn(2),    Diccionario::Replay1P_Player(),
            Diccionario::Replay1P_CPU(),    Filled(Diccionario::Replay2P(), "1"), Filled(Diccionario::Replay2P(), "2"),
            Localizator::GetLoc("Same character as your friend: choose another")};
}

TEST(TextFits, EveryLabelOfTheMenuAndTheTableFitsItsBox) {
    // Widths and line heights come from the fonts, so without one of these files the result would
    // say nothing about the real screens. The skip leaves the whole test, not just this loop.
    for (const auto& f : FontFiles::SystemDefault().regular)
        if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    AnyPicture pictures;

    // Each entry is appended to a "language" line, so the language is set before the screen
    // starts. The waits let the screen run for a moment before it is measured.
    const char* const screens[] = {"start\nwait 0.5\n", "pref-int PLAYERS 1\nstart room1\nwait 3\n",
                                   "pref-int PLAYERS 2\nstart room1\nwait 3\n"};
    int labels = 0;
    // Store, driver and engine are made anew for each pair, so a language or number of players
    // chosen in one run cannot carry over into the next. Nine languages and three screens make 27
    // runs.
    for (const char* language : kLanguages)
        for (const char* screen : screens) {
            SCOPED_TRACE(std::string(language) + ": " + screen);
            MemoryPreferenceStore store;
            std::ostringstream out, err;
            ScriptDriver driver(store, out, err);
            std::istringstream script(std::string("language ") + language + "\n" + screen);
            ASSERT_EQ(driver.Run(script), 0) << err.str();
            Engine& engine = driver.engine();
            UiDrawListBuilder builder(styles);
            // First pass: the layout the builder itself made is judged, which covers the texts on
            // screen exactly as they would be drawn.
            for (const UiDrawCommand& c : builder.Build(engine, engine.screenSize, {}, pictures).commands) {
                // A command may carry another kind of shape; get_if then gives null and the
                // command is passed over.
                const auto* run = std::get_if<UiGlyphRun>(&c.shape);
                if (!run) continue;
                EXPECT_TRUE(run->layout->fits) << PathOf(*c.source) << " \"" << c.source->GetComponent<Label>()->text
                                               << "\" overflows its " << run->box.size().x << " x " << run->box.size().y
                                               << " box";
            }

            // Second pass: goes through the scene's objects instead of the draw list, so texts in
            // hidden panels are laid out as well. A text on screen is therefore checked twice,
            // once by each route.
            engine.ForEachObject([&](Object& o) {
                const auto* label = o.GetComponent<Label>();
                if (!label || label->text.empty()) return;
                ++labels;
                // The box must be in one unit: the rectangle is in screen pixels, so the font size
                // is brought from canvas units to pixels with the same scale. At a scale of 0.5, a
                // size of 40 becomes 20 pixels.
                TextBox box;
                box.size = ui_layout::ScreenRect(o, engine.screenSize).size();
                box.fontPx = label->fontSize * ui_layout::Scale(engine.screenSize);
                box.align = label->alignment;
                // Metrics and measure are both picked by the label's weight. Mixing them would
                // combine the line heights of one face with the widths of the other.
                const TextLayoutResult laid =
                    LayoutText(DecodeUtf8(label->text), box, styles.Metrics(label->bold), styles.Measure(label->bold));
                EXPECT_TRUE(laid.fits) << PathOf(o) << " \"" << label->text << "\" overflows its " << box.size.x << " x "
                                       << box.size.y << " box";
            });
        }
    EXPECT_GT(labels, 0) << "no text at all";
}

// Every text of the match screen, those it shows at the start and those it is
// given later (answers, log lines, titles of the result, the clue), fits its
// box in every language at no less than the smallest readable size.
TEST(TextFits, EveryTextOfTheMatchScreenFitsItsBoxReadablyInEveryLanguage) {
    for (const auto& f : FontFiles::SystemDefault().regular)
        if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);

    int checked = 0;
    // One and two players are run separately because the screen's own texts and some of those
    // given later depend on the number of players.
    for (const char* language : kLanguages)
        for (const int players : {1, 2}) {
            SCOPED_TRACE(std::string(language) + ", " + std::to_string(players) + " players");
            MemoryPreferenceStore store;
            std::ostringstream out, err;
            ScriptDriver driver(store, out, err);
            std::istringstream script(std::string("language ") + language + "\npref-int PLAYERS " +
                                      std::to_string(players) + "\nstart room1\nwait 0.1\n");
            ASSERT_EQ(driver.Run(script), 0) << err.str();
            Engine& engine = driver.engine();
            // Both objects are used without further tests below, so the test stops here if either
            // tag is not found.
            Object* ui = engine.FindWithTag("UIController");
            Object* message = engine.FindWithTag("mensaje");
            ASSERT_TRUE(ui && message);

            // Lays out a given text as if the label showed it, using the label's box, size,
            // alignment and weight, without changing the label. The object must have a Label: the
            // walk below makes sure of it before calling.
            const auto check = [&](Object& o, const std::string& text) {
                const auto* label = o.GetComponent<Label>();
                TextBox box;
                box.size = ui_layout::ScreenRect(o, engine.screenSize).size();
                box.fontPx = label->fontSize * ui_layout::Scale(engine.screenSize);
                box.align = label->alignment;
                const TextLayoutResult laid =
                    LayoutText(DecodeUtf8(text), box, styles.Metrics(label->bold), styles.Measure(label->bold));
                // The layout may shrink the font to make the text fit, so the size it ended with
                // is turned back into canvas units, the unit of the limit. With a scale of 0.5, 14
                // pixels give 28 and pass, while 13 give 26 and fail.
                const float canvasSize = laid.fontPx / ui_layout::Scale(engine.screenSize);
                EXPECT_TRUE(laid.fits) << PathOf(o) << " \"" << text << "\" overflows its " << box.size.x << " x "
                                       << box.size.y << " box";
                // Fitting alone is not enough, since a long text could fit by becoming tiny. The
                // 0.01 absorbs rounding from multiplying and dividing by the scale: 27.995 passes,
                // 27.9 does not. A label set below the limit fails even if nothing shrank.
                EXPECT_GE(canvasSize, kSmallestText - 0.01f)
                    << PathOf(o) << " \"" << text << "\" shrinks to " << canvasSize << " to fit its " << box.size.x
                    << " x " << box.size.y << " box";
                ++checked;
            };

            // Built inside the loop, after the script has run, because its texts follow the
            // language and the number of players now in force.
            const auto later = MatchTextsShownLater();
            std::map<std::string, bool> found;
            // The closing slash keeps out objects whose name merely begins like the screen's, and
            // makes the remainder of a path start directly with a child's name, as the map's keys
            // do.
            const std::string root = PathOf(*ui) + "/";
            engine.ForEachObject([&](Object& o) {
                if (!o.GetComponent<Label>()) return;
                const std::string path = PathOf(o);
                // Searching backwards from position 0 can match only at the very start, so this is
                // a prefix test.
                if (path.rfind(root, 0) != 0) return;
                // What the label shows now (start texts, names, the scene's own texts)...
                if (!o.GetComponent<Label>()->text.empty()) check(o, o.GetComponent<Label>()->text);
                // ...and what it will be given.
                if (auto it = later.find(path.substr(root.size())); it != later.end()) {
                    found[it->first] = true;
                    for (const std::string& text : it->second) check(o, text);
                }
            });
            // A key that met no label reads as false here and fails. Without this, renaming an
            // object in the scene would silently drop its texts from the test.
            for (const auto& [path, texts] : later) EXPECT_TRUE(found[path]) << "no label " << path;
            for (const std::string& text : MessagesOfTheMatch()) check(*message, text);
        }
    EXPECT_GT(checked, 0);
}

/// Every text a label of the menu is given by code, by the label's path under
/// the menu: the longest ones are among them.
std::map<std::string, std::vector<std::string>> MenuTextsFilledByCode(const std::string& mailDomain) {
    // As with the match texts, the lookups happen during the call, so the language must already be
    // set. The mail domain is passed in from the scene's own component, which keeps the measured
    // address in step with it.
    std::map<std::string, std::vector<std::string>> shown;
    shown["SetGamePlayers_1/label"] = {Diccionario::Button1Player()};
    shown["SetGamePlayers_2/label"] = {Diccionario::Button2Player()};
    shown["SetGamePlayers_3/label"] = {Localizator::GetLoc("Online")};
    // The widest code of the 31 letters, as shown and as typed.
    shown["panelOnline/waiting/code"] = {"WWWWWW"};
    shown["panelOnline/keypad/typed"] = {"WWWWWW"};
    shown["panelOnline/waiting/link"] = {"https://facefold.example.org/play/#join=WWWWWW"};
    shown["panelOnline/status"] = {Localizator::GetLoc("Connection lost, reconnecting..."),
                                   Localizator::GetLoc("No game with this code"),
                                   Localizator::GetLoc("Please update the game to play online")};
    shown["ShowLanguagePanel/label"] = {Diccionario::ChangeLanguage()};
    // The shortest and a five-digit balance. The digits are the same in each language, but the
    // label's box still has to hold them at a readable size.
    shown["coins/userCoins"] = {"x0", "x99999"};
    shown["panelConfig/C_ColorP1"] = {Diccionario::ColorPlayer(1), Diccionario::ColorOf(1, 1)};
    shown["panelConfig/C_ColorP2"] = {Diccionario::ColorPlayer(2), Diccionario::ColorOf(2, 1)};
    shown["panelConfig/C_BoardTitle"] = {Diccionario::BoardTitle()};
    shown["panelConfig/levelSelector/C_Level"] = {Diccionario::LevelCaption()};
    shown["panelConfig/levelSelector/C_LevelName"] = {Diccionario::LevelName(0), Diccionario::LevelName(1),
                                                       Diccionario::LevelName(2)};
    shown["panelNoCoins/text"] = {Localizator::GetLoc("Not enough coins")};
    shown["panelNoCoins/shopFromNoCoins/label"] = {Localizator::GetLoc("Get coins")};
    shown["panelConfig/initGame/label"] = {Diccionario::StartGameMenu()};
    shown["panelConfirmExit/C_ExitGame"] = {Diccionario::OptionsExitGame()};
    shown["panelRating/Panel/text"] = {Diccionario::RatingText()};
    shown["panelShop/balance/amount"] = {"x0", "x99999"};
    // The longest wait is a whole period of the chest (12 hours by default).
    shown["panelGifts/chestCountdown"] = {Diccionario::nextChest("12:00:00"), Diccionario::nextChest("0:00:01")};
    shown["panelGifts/rouletteLabel"] = {Diccionario::RouletteReady(), Diccionario::RouletteReadyIn(5),
                                         Diccionario::RouletteReadyIn(1)};
    // The roulette's control and its hint, the longest of the gifts' captions.
    shown["panelGifts/spinRoulette/label"] = {Localizator::GetLoc("Spin")};
    shown["panelGifts/tapToSpinRoulette/text"] = {Localizator::GetLoc("Tap the wheel to spin")};
    shown["panelGifts/panelLootDetail/Panel/lootDetailDesc"] = {"x0!", "x35!", Diccionario::ChestReseted(),
                                                                Diccionario::NewColorAvailable()};
    // The publisher's answer: a mailbox name with the support domain.
    shown["email"] = {"\xe5\xae\xa2\xe6\x9c\x8d\xe9\x82\xae\xe7\xae\xb1\xef\xbc\x9a" + std::string("service") + mailDomain};
    return shown;
}

/// Words of two letters or more, or any character beyond ASCII: a caption,
/// not a number, a price or a mark.
bool HasWords(const std::string& text) {
    // Counts ASCII letters in a row and starts again at any other character. "x99999" and
    // "12:00:00" never reach two and give false, "OK" gives true, and an empty text gives false.
    int run = 0;
    // Read as unsigned because a plain char may be negative: the test for 0x80 would then never
    // hold, and isalpha must not be given a negative value.
    for (const unsigned char ch : text) {
        if (ch >= 0x80) return true;
        run = std::isalpha(ch) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// Every text of the menu, with every panel shown, fits its box in every
// language at no less than the smallest readable size: the captions the
// scene looks up, the texts the menu's code fills in, and the language names.
// No caption is left in English: each either is looked up in the catalogue
// or is filled by code, except the game's name and the language names.
TEST(TextFits, EveryTextOfTheMenuFitsItsBoxReadablyInEveryLanguage) {
    for (const auto& f : FontFiles::SystemDefault().regular)
        if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);

    int checked = 0;
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::istringstream script(std::string("language ") + language + "\nstart\nwait 0.1\n");
        ASSERT_EQ(driver.Run(script), 0) << err.str();
        Engine& engine = driver.engine();
        Object* menu = engine.FindPath("//menuControl");
        ASSERT_TRUE(menu);
        // The menu's own path lacks the closing slash, so the prefix matches what lies under the
        // menu and not the menu itself.
        const std::string root = PathOf(*menu) + "/";
        // Every panel, marker and hint shown at once: their texts all get a box.
        engine.ForEachObject([&](Object& o) {
            // This has to be done before the measuring walk below, which takes each label's
            // rectangle from the scene as it then stands.
            if (PathOf(o).rfind(root, 0) == 0) o.SetActive(true);
        });
        const Object* email = engine.FindPath("//email");
        ASSERT_TRUE(email && email->GetComponent<EmailManager>());
        const auto filled = MenuTextsFilledByCode(email->GetComponent<EmailManager>()->mailDomain);

        // Applies the same two limits as the match screen's check: the text fits its box, and the
        // size it ends with, in canvas units, is not below the smallest readable one.
        const auto check = [&](Object& o, const std::string& text) {
            const auto* label = o.GetComponent<Label>();
            TextBox box;
            box.size = ui_layout::ScreenRect(o, engine.screenSize).size();
            box.fontPx = label->fontSize * ui_layout::Scale(engine.screenSize);
            box.align = label->alignment;
            const TextLayoutResult laid =
                LayoutText(DecodeUtf8(text), box, styles.Metrics(label->bold), styles.Measure(label->bold));
            const float canvasSize = laid.fontPx / ui_layout::Scale(engine.screenSize);
            EXPECT_TRUE(laid.fits) << PathOf(o) << " \"" << text << "\" overflows its " << box.size.x << " x "
                                   << box.size.y << " box";
            EXPECT_GE(canvasSize, kSmallestText - 0.01f)
                << PathOf(o) << " \"" << text << "\" shrinks to " << canvasSize << " to fit its " << box.size.x << " x "
                << box.size.y << " box";
            ++checked;
        };

        std::map<std::string, bool> found;
        engine.ForEachObject([&](Object& o) {
            const auto* label = o.GetComponent<Label>();
            if (!label) return;
            const std::string path = PathOf(o);
            if (path.rfind(root, 0) != 0) return;
            const std::string under = path.substr(root.size());
            // One label can be checked up to three ways: the text it shows now, the text its key
            // looks up, and the texts code gives it. They may differ, and each has to fit.
            if (!label->text.empty()) check(o, label->text);
            const auto* binder = o.GetComponent<TextLocalize>();
            if (binder) {
                // Asked apart from the lookup so that a key absent from the catalogue is reported
                // by name, whatever the lookup returns for it.
                EXPECT_TRUE(Localizator::HasString(binder->localizeKey)) << under << ": \"" << binder->localizeKey
                                                                         << "\" is not in the catalogue";
                check(o, Localizator::GetLoc(binder->localizeKey));
            }
            const auto it = filled.find(under);
            if (it != filled.end()) {
                found[under] = true;
                for (const std::string& text : it->second) check(o, text);
            }
            // The names left untranslated: the game's title by its exact path, and any path under
            // the language panel that ends in "/name". The size test comes before the subtraction
            // because an unsigned size below 5 would wrap around.
            const bool fixedName = under == "title/text" || (under.rfind("panelLanguages/Panel/", 0) == 0 &&
                                                             under.size() > 5 && under.substr(under.size() - 5) == "/name");
            // Reached by labels with no key, no entry in the map and no fixed name, so nothing
            // would translate them. "x0" passes because it holds no words; a caption such as
            // "Shop" fails.
            if (!binder && it == filled.end() && !fixedName) {
                EXPECT_FALSE(HasWords(label->text)) << under << " shows \"" << label->text << "\" in every language";
            }
        });
        // Guards the map itself: a path that matches no label under the menu fails, so an outdated
        // key cannot pass unnoticed.
        for (const auto& [path, texts] : filled) EXPECT_TRUE(found[path]) << "no label " << path;
    }
    // Had the walks met no label with a text, the checks above would have had nothing to fail on;
    // the count rules that out.
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace ff::gl
