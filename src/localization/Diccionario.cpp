/*
 * Builds the game's display texts from catalogue keys written in English. Most entries are a
 * single lookup through Loc. Others first choose a key by player number or by the stored player
 * count, then complete it either with Fill or by joining looked-up pieces around a number. Nothing
 * is kept between calls, so a change of language or of the player count shows in the next text
 * requested, while a string already handed out stays as it was. The key literals must match the
 * catalogue character for character, blanks and punctuation included.
 */
#include "localization/Diccionario.hpp"

#include <string_view>
#include <utility>

#include "localization/Localizator.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"
#include "rules/Levels.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {

namespace {

// Read from the preferences on each call, so the entries that branch on it follow the stored value
// without being told of a change.
int Players() { return PlayerPrefs::GetInt(pref_keys::kPlayers); }
// One person on this device: against the computer, or online.
bool OnePlayer() { return pref_keys::OnePersonHere(Players()); }

std::string Loc(const char* source) { return Localizator::GetLoc(source); }

} // namespace

// Works on its own copy of the text and scans left to right. With "Player {0}" and "2", the
// placeholder is found at 7, the text becomes "Player 2" and the search resumes at 8, finding
// nothing more. A text without a placeholder comes back unchanged, and an empty value simply
// removes each one.
std::string Diccionario::Fill(std::string text, const std::string& value) {
    constexpr std::string_view kPlaceholder = "{0}";
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at)) {
        text.replace(at, kPlaceholder.size(), value);
        // Steps over the inserted value. Without this, a value containing "{0}" would be found
        // again and replaced forever.
        at += value.size();
    }
    return text;
}

// The number becomes a std::string first, which selects the overload above rather than calling
// this one again.
std::string Diccionario::Fill(std::string text, int value) { return Fill(std::move(text), std::to_string(value)); }

// --- opening, turns and messages of the match ---------------------------------

std::string Diccionario::CoinSelection() { return Loc("Who plays first? Choose"); }

// Only the exact text "cruz" gives Tails; any other value, an empty one included, gives Heads.
std::string Diccionario::CoinSideName(const std::string& lado) { return Loc(lado == "cruz" ? "Tails" : "Heads"); }
std::string Diccionario::GridTitleRuleOut() { return Loc("Fold the cards that do not match"); }
std::string Diccionario::GridTitleName() { return Loc("Who is it?"); }
std::string Diccionario::GridDone() { return Loc("Done"); }
std::string Diccionario::FoldMarked() { return Loc("Fold marked"); }
std::string Diccionario::HintFold() { return Loc("Tap the marked cards to fold them"); }
std::string Diccionario::HintContinue() { return Loc("Tap to continue"); }
std::string Diccionario::Thinking() { return Loc("Thinking"); }
std::string Diccionario::QuickAsk() { return Loc("Ask at once, without confirming"); }
// With one person here, any side other than 1 counts as the opponent. Otherwise the side number
// goes into the text, so 2 fills "Player {0} plays" as "Player 2 plays".
std::string Diccionario::TurnBanner(int turnoDe) {
    if (OnePlayer()) return Loc(turnoDe == 1 ? "Your turn" : "Opponent plays");
    return Fill(Loc("Player {0} plays"), turnoDe);
}

std::string Diccionario::CoinWin() {
    return Loc(OnePlayer() ? "You won! You play first" : "Player 1 wins! Player 1 plays first");
}

std::string Diccionario::CoinLose() {
    return Loc(OnePlayer() ? "You lose. Opponent plays first" : "Player 2 wins! Player 2 plays first");
}

std::string Diccionario::GameStart() { return Loc("Game start!"); }

// Returned with both placeholders in place; one call of Fill with the player's number completes
// the two together.
std::string Diccionario::NextPlayerTurn() { return Loc("Turn for player {0}. Player {0} tap to continue."); }

// Both conditions must hold for the short form. Side 2 gets the numbered text even with one person
// here, unlike TurnBanner, which switches to the opponent's wording. The double blank belongs to
// the catalogue key, so tidying it would break the lookup.
std::string Diccionario::YourTurn(int turnoDe) {
    if (turnoDe == 1 && OnePlayer()) return Loc("Your turn!");
    return Fill(Loc("Your turn player  {0} !"), turnoDe);
}

std::string Diccionario::GetPlayerTitle(int player) {
    if (OnePlayer()) return Loc(player == 1 ? "You" : "Opponent");
    return Fill(Loc("Player {0}"), player);
}

// Three steps: the stored number becomes a level, the level gives its English name, and that name
// serves as the catalogue key. Renaming a level therefore also changes which entry is looked up.
std::string Diccionario::LevelName(int stored) { return Loc(levels::Name(levels::FromStored(stored))); }
std::string Diccionario::LevelCaption() { return Loc("Level"); }

// --- captions of the match screen -----------------------------------------------

std::string Diccionario::ButtonResolve() { return Loc("Solve"); }
// Goes through ButtonResolve so that the title and the button cannot drift apart.
std::string Diccionario::TitleResolve() { return ButtonResolve(); }
std::string Diccionario::ButtonAsk() { return Loc("Ask"); }
std::string Diccionario::TitleResponseHistory() { return Loc("Questions log"); }
std::string Diccionario::TitleNewQuestion() { return Loc("Ask a new question"); }
// The key here is an identifier, not the English sentence, so the wording shown comes wholly from
// the catalogue.
std::string Diccionario::ResolveAdvice() { return Loc("loseWarning"); }
std::string Diccionario::OptionsExitGame() { return Loc("EXIT CURRENT GAME?"); }
std::string Diccionario::ConfirmQuestionHeader() { return Loc("Do you want to ask..."); }
std::string Diccionario::VictoryButtonExit() { return Loc("Exit"); }
std::string Diccionario::VictoryButtonRepeat() { return Loc("Play again"); }
std::string Diccionario::CPUResolvesTitle() { return Loc("Opponent resolves:"); }
std::string Diccionario::Help() { return Loc("Clue"); }
std::string Diccionario::HelpTitle() { return Loc("Do you need a clue?"); }

// --- question categories and feature words ----------------------------------------

std::string Diccionario::Hair() { return Loc("Hair"); }
std::string Diccionario::Eyes() { return Loc("Eyes"); }
std::string Diccionario::Accessories() { return Loc("Accessories"); }
std::string Diccionario::Other() { return Loc("Other"); }
std::string Diccionario::Brown() { return Loc("Brown"); }
std::string Diccionario::Black() { return Loc("Black"); }
std::string Diccionario::Blonde() { return Loc("Blonde"); }
std::string Diccionario::Ginger() { return Loc("Ginger"); }
std::string Diccionario::Long() { return Loc("Long"); }
std::string Diccionario::Short() { return Loc("Short"); }
std::string Diccionario::Bald() { return Loc("Bald"); }
std::string Diccionario::Green() { return Loc("Green"); }
std::string Diccionario::Blue() { return Loc("Blue"); }
std::string Diccionario::Glasses() { return Loc("Glasses"); }
std::string Diccionario::Earrings() { return Loc("Earrings"); }
std::string Diccionario::AccHair() { return Loc("Hair accessories"); }
std::string Diccionario::Hat() { return Loc("Hat / Cap"); }
std::string Diccionario::Skin() { return Loc("Skin"); }
std::string Diccionario::Beard() { return Loc("Beard"); }
std::string Diccionario::Moustache() { return Loc("Moustache"); }

// --- questions, answers and the log ---------------------------------------------------

std::string Diccionario::ObtenerTextoPregunta(const std::string& QuestionType) {
    // Find gives a null pointer for a key it does not know. Testing it here keeps the lookup from
    // reading through null and yields an empty string instead.
    const question_types::QuestionType* type = question_types::Find(QuestionType);
    return type ? Loc(type->pregunta) : std::string();
}

// The comparison is exact, so "True" or an empty text reads as "No".
std::string Diccionario::ObtenerTrueFalseTraducido(const std::string& TrueOrFalse) {
    return Loc(TrueOrFalse == "true" ? "Yes" : "No");
}

// The numbered form joins pieces instead of using Fill: "Player ", the number and ": " give
// "Player 2: " for player 2 in English. Its key ends in a blank and is a separate entry from the
// "Player {0}" used by GetPlayerTitle.
std::string Diccionario::ObtenerTextoLogPorTurno(int player) {
    if (OnePlayer()) return Loc(player == 1 ? "You: " : "Opponent: ");
    return Loc("Player ") + std::to_string(player) + ": ";
}

std::string Diccionario::ResponseTitle(int turnoDe) {
    // Unlike the other entries this one tests for two players, so an absent
    // "PLAYERS" reads as the computer asking.
    return Loc(turnoDe == 1 || Players() == 2 ? "You asked: " : "Opponent asked: ");
}

std::string Diccionario::ResponseResponse() { return Loc("Answer: {0}"); }
std::string Diccionario::ResponseHeader() { return Loc("You asked:"); }
std::string Diccionario::LogRespuesta() { return Loc("Response"); }

// --- clue titles -------------------------------------------------------------------------

std::string Diccionario::PistaResolver(const std::string& question) {
    // The words of the values that title their own clue; a skin value has none.
    for (const question_types::QuestionType& type : question_types::kTypes)
        if (type.palabra && type.valor == question) return Loc(type.palabra);
    // Reached when no type with a word has this value. Where several types share a value, the loop
    // has already returned the word of the first one in kTypes that has one. The null test on the
    // word comes first there, so a type without a word is passed over and never handed to Loc.
    return {};
}

// --- choosing and solving ------------------------------------------------------------------

std::string Diccionario::ChooseCharacterDesc() { return Loc("Player {0}, choose your character"); }
std::string Diccionario::ChooseYourCharacter() { return Loc("Choose your character"); }
std::string Diccionario::Replay1P_Player() { return Loc("You play first, you won previous game"); }
std::string Diccionario::Replay1P_CPU() { return Loc("Opponent plays first, won previous game"); }
std::string Diccionario::Replay2P() { return Loc("Player {0} plays first, won previous game"); }
std::string Diccionario::ResolveText() { return Loc("His character is {0}!"); }
std::string Diccionario::CPUResolvesText() { return Loc("Your character is {0}!"); }

// --- end of match ------------------------------------------------------------------------------

std::string Diccionario::VictoryTitle(bool playerAcerto, int turnoDe) {
    // With one person here both arguments are ignored, so the caller must already know that this
    // person won; LoseTitle holds the text for the other outcome.
    if (OnePlayer()) return Loc("VICTORY!");
    // A wrong name hands the win to the other side: turnoDe 1 with playerAcerto false gives 2, and
    // turnoDe 2 gives 1. A right name keeps turnoDe as the winner.
    const int winner = playerAcerto ? turnoDe : (turnoDe == 1 ? 2 : 1);
    return Loc("VICTORY PLAYER ") + std::to_string(winner) + "!";
}

std::string Diccionario::LoseTitle() { return Loc("YOU LOSE"); }

// --- main menu ---------------------------------------------------------------------------------------

std::string Diccionario::StartGameMenu() { return Loc("Start!"); }
std::string Diccionario::ChangeLanguage() { return Loc("Change language"); }
std::string Diccionario::Button1Player() { return Loc("1 player"); }
std::string Diccionario::Button2Player() { return Loc("2 players"); }

// Two separate lookups surround the number, and the blanks at the end of "Player " and the start
// of " color" are what keep the words apart: player 1 reads "Player 1 color" in English.
std::string Diccionario::ColorPlayer(int player) { return Loc("Player ") + std::to_string(player) + Loc(" color"); }
// Goes by the players argument and not by the stored count, so a caller can ask for the captions
// of a match size that is not the stored one.
std::string Diccionario::ColorOf(int player, int players) {
    if (players == 1) return Loc(player == 1 ? "Your color" : "Opponent color");
    return ColorPlayer(player);
}

std::string Diccionario::BoardTitle() { return Loc("Characters"); }
std::string Diccionario::RatingText() { return Loc("Do you like this game? Please rate it: "); }

// --- gifts ---------------------------------------------------------------------------------------------

std::string Diccionario::nextChest(const std::string& left) { return Fill(Loc("Next chest: {0}"), left); }
std::string Diccionario::RouletteReady() { return Loc("Roulette ready!"); }
// The number goes in as it is, with no special case: 3 gives "3 games for roulette" in English,
// and 0 does not switch to the RouletteReady text.
std::string Diccionario::RouletteReadyIn(int gamesNeeded) { return Fill(Loc("{0} games for roulette"), gamesNeeded); }
std::string Diccionario::ChestReseted() { return Loc("Chest available!"); }
std::string Diccionario::NewColorAvailable() { return Loc("New color available!"); }

} // namespace ff
