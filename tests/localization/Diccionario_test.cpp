/*
 * Checks the texts that Diccionario returns for the current language and the stored number of
 * players. A table of calls with their expected English and Spanish texts is run against the
 * shipped resources, while smaller tests use an empty or a tiny catalogue to see how numbers are
 * filled in and texts are joined. The calls take no language or player count: they depend on the
 * selector, the engine's preference store and the static catalogue of Localizator. Language and
 * "PLAYERS" therefore have to be set before a call, and the catalogue has to be reset between
 * tests.
 */
#include "localization/Diccionario.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "localization/LanguageSelector.hpp"
#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {
namespace {

using D = Diccionario;
using Language = LanguageSelector::Language;

// A marker for the table and SetPlayers only: it means that nothing is written to the store, not
// that -1 is written.
constexpr int kAbsent = -1; // "PLAYERS" not stored

// One call under one setting, with the text expected in each of two languages. Texts that the
// caller fills in later keep their {0} here, as in "Answer: {0}", while methods that take the
// number themselves return it filled in.
struct Entry {
    const char* what;
    // The value of "PLAYERS" during the call. For player titles 1 and 3 give "You" and "Opponent",
    // while 2, 4 and an absent value give "Player 1" and "Player 2". ResponseTitle(2) divides them
    // differently: only 2 gives "You asked: ", and an absent value gives "Opponent asked: " just
    // as 1 and 3 do. A change to how one method reads the setting must not be carried over to the
    // other unthinkingly.
    int players;
    // Methods without parameters are named directly, and those with parameters are wrapped in a
    // lambda that fixes the arguments. Nothing is called while the table is built, so each call
    // sees the language and players set just before it. The arguments matter: VictoryTitle(false,
    // 1) with two players names the other player, 2, whereas VictoryTitle(true, 1) names player 1.
    std::function<std::string()> call;
    // Compared character by character, odd spacing included: "Your turn player  2 !" has two
    // spaces before the number and one after it, because the key is spelt that way.
    std::string english;
    // Translated as whole sentences, not word by word: brown is "Marrón" as a feature word,
    // "castaño" in the question about hair and "marrones" in the one about eyes. The number may
    // also stand elsewhere or be followed by other signs, as in "Jugador 2: color".
    std::string spanish;
};

// Every entry with the shipped resources: the English column is the source
// text (the shipped English equals it, except the "loseWarning" key), so it
// also proves each key is spelt as the resources spell it.
const Entry kEntries[] = {
    // Opening, turns and messages of the match.
    {"CoinSelection", 1, D::CoinSelection, "Who plays first? Choose", "¿Quién empieza? Elige"},
    {"CoinWin 1P", 1, D::CoinWin, "You won! You play first", "¡Has ganado! Empiezas tú"},
    {"CoinWin 2P", 2, D::CoinWin, "Player 1 wins! Player 1 plays first", "¡Gana el jugador 1! Empieza el jugador 1"},
    {"CoinWin no PLAYERS", kAbsent, D::CoinWin, "Player 1 wins! Player 1 plays first", "¡Gana el jugador 1! Empieza el jugador 1"},
    {"CoinLose 1P", 1, D::CoinLose, "You lose. Opponent plays first", "Has perdido. Empieza el rival"},
    {"CoinLose 2P", 2, D::CoinLose, "Player 2 wins! Player 2 plays first", "¡Gana el jugador 2! Empieza el jugador 2"},
    {"CoinLose no PLAYERS", kAbsent, D::CoinLose, "Player 2 wins! Player 2 plays first", "¡Gana el jugador 2! Empieza el jugador 2"},
    {"GameStart", 1, D::GameStart, "Game start!", "¡Empieza la partida!"},
    {"NextPlayerTurn", 2, D::NextPlayerTurn, "Turn for player {0}. Player {0} tap to continue.",
     "Turno del jugador {0}. Jugador {0}, toca para continuar."},
    {"YourTurn(1) 1P", 1, [] { return D::YourTurn(1); }, "Your turn!", "¡Tu turno!"},
    {"YourTurn(2) 1P", 1, [] { return D::YourTurn(2); }, "Your turn player  2 !", "¡Tu turno, jugador 2!"},
    {"YourTurn(1) 2P", 2, [] { return D::YourTurn(1); }, "Your turn player  1 !", "¡Tu turno, jugador 1!"},
    {"YourTurn(1) no PLAYERS", kAbsent, [] { return D::YourTurn(1); }, "Your turn player  1 !", "¡Tu turno, jugador 1!"},
    {"GetPlayerTitle(1) 1P", 1, [] { return D::GetPlayerTitle(1); }, "You", "Tú"},
    {"GetPlayerTitle(2) 1P", 1, [] { return D::GetPlayerTitle(2); }, "Opponent", "Rival"},
    {"GetPlayerTitle(7) 1P", 1, [] { return D::GetPlayerTitle(7); }, "Opponent", "Rival"},
    {"GetPlayerTitle(2) 2P", 2, [] { return D::GetPlayerTitle(2); }, "Player 2", "Jugador 2"},
    {"GetPlayerTitle(1) PLAYERS 4", 4, [] { return D::GetPlayerTitle(1); }, "Player 1", "Jugador 1"},
    // Online ("PLAYERS" 3) one person plays on this device, as against the computer.
    {"GetPlayerTitle(1) online", 3, [] { return D::GetPlayerTitle(1); }, "You", "Tú"},
    {"GetPlayerTitle(2) online", 3, [] { return D::GetPlayerTitle(2); }, "Opponent", "Rival"},

    // Captions of the match screen.
    {"ButtonResolve", 1, D::ButtonResolve, "Solve", "Resolver"},
    {"TitleResolve", 1, D::TitleResolve, "Solve", "Resolver"},
    {"ButtonAsk", 1, D::ButtonAsk, "Ask", "Preguntar"},
    {"TitleResponseHistory", 1, D::TitleResponseHistory, "Questions log", "Registro de preguntas"},
    {"TitleNewQuestion", 1, D::TitleNewQuestion, "Ask a new question", "Haz una nueva pregunta"},
    {"ResolveAdvice", 1, D::ResolveAdvice, "Careful! If you name the wrong character, you lose the game.",
     "¡Cuidado! Si dices un personaje equivocado, pierdes la partida."},
    {"OptionsExitGame", 1, D::OptionsExitGame, "EXIT CURRENT GAME?", "¿SALIR DE LA PARTIDA ACTUAL?"},
    {"ConfirmQuestionHeader", 1, D::ConfirmQuestionHeader, "Do you want to ask...", "¿Quieres preguntar...?"},
    {"VictoryButtonExit", 1, D::VictoryButtonExit, "Exit", "Salir"},
    {"VictoryButtonRepeat", 1, D::VictoryButtonRepeat, "Play again", "Jugar otra vez"},
    {"CPUResolvesTitle", 1, D::CPUResolvesTitle, "Opponent resolves:", "Tu rival adivina:"},
    {"Help", 1, D::Help, "Clue", "Pista"},
    {"HelpTitle", 1, D::HelpTitle, "Do you need a clue?", "¿Necesitas una pista?"},

    // Question categories and feature words.
    {"Hair", 1, D::Hair, "Hair", "Pelo"},
    {"Eyes", 1, D::Eyes, "Eyes", "Ojos"},
    {"Accessories", 1, D::Accessories, "Accessories", "Accesorios"},
    {"Other", 1, D::Other, "Other", "Otros"},
    {"Brown", 1, D::Brown, "Brown", "Marrón"},
    {"Black", 1, D::Black, "Black", "Negro"},
    {"Blonde", 1, D::Blonde, "Blonde", "Rubio"},
    {"Ginger", 1, D::Ginger, "Ginger", "Pelirrojo"},
    {"Long", 1, D::Long, "Long", "Largo"},
    {"Short", 1, D::Short, "Short", "Corto"},
    {"Bald", 1, D::Bald, "Bald", "Calvo"},
    {"Green", 1, D::Green, "Green", "Verde"},
    {"Blue", 1, D::Blue, "Blue", "Azul"},
    {"Glasses", 1, D::Glasses, "Glasses", "Gafas"},
    {"Earrings", 1, D::Earrings, "Earrings", "Pendientes"},
    {"AccHair", 1, D::AccHair, "Hair accessories", "Accesorios para el pelo"},
    {"Hat", 1, D::Hat, "Hat / Cap", "Sombrero / Gorra"},
    {"Skin", 1, D::Skin, "Skin", "Piel"},
    {"Beard", 1, D::Beard, "Beard", "Barba"},
    {"Moustache", 1, D::Moustache, "Moustache", "Bigote"},

    // Questions.
    {"hairLong", 1, [] { return D::ObtenerTextoPregunta("hairLong"); }, "Has long hair?", "¿Tiene el pelo largo?"},
    {"hairShort", 1, [] { return D::ObtenerTextoPregunta("hairShort"); }, "Has short hair?", "¿Tiene el pelo corto?"},
    {"hairBald", 1, [] { return D::ObtenerTextoPregunta("hairBald"); }, "Is it bald?", "¿Es calvo?"},
    {"hairBrown", 1, [] { return D::ObtenerTextoPregunta("hairBrown"); }, "Has brown hair?", "¿Tiene el pelo castaño?"},
    {"hairBlack", 1, [] { return D::ObtenerTextoPregunta("hairBlack"); }, "Has black hair?", "¿Tiene el pelo negro?"},
    {"hairYellow", 1, [] { return D::ObtenerTextoPregunta("hairYellow"); }, "Has blonde hair?", "¿Tiene el pelo rubio?"},
    {"hairOrange", 1, [] { return D::ObtenerTextoPregunta("hairOrange"); }, "Has ginger hair?", "¿Es pelirrojo?"},
    {"eyesBrown", 1, [] { return D::ObtenerTextoPregunta("eyesBrown"); }, "Has brown eyes?", "¿Tiene los ojos marrones?"},
    {"eyesGreen", 1, [] { return D::ObtenerTextoPregunta("eyesGreen"); }, "Has green eyes?", "¿Tiene los ojos verdes?"},
    {"eyesBlue", 1, [] { return D::ObtenerTextoPregunta("eyesBlue"); }, "Has blue eyes?", "¿Tiene los ojos azules?"},
    {"accGlasses", 1, [] { return D::ObtenerTextoPregunta("accGlasses"); }, "Is wearing glasses?", "¿Lleva gafas?"},
    {"accEarrings", 1, [] { return D::ObtenerTextoPregunta("accEarrings"); }, "Is wearing earrings?", "¿Lleva pendientes?"},
    {"accHair", 1, [] { return D::ObtenerTextoPregunta("accHair"); }, "Is wearing any hair accessory?",
     "¿Lleva algún accesorio en el pelo?"},
    {"accHat", 1, [] { return D::ObtenerTextoPregunta("accHat"); }, "Is wearing cap/hat?", "¿Lleva gorra o sombrero?"},
    {"otherBeard", 1, [] { return D::ObtenerTextoPregunta("otherBeard"); }, "Has beard?", "¿Tiene barba?"},
    {"otherMoustache", 1, [] { return D::ObtenerTextoPregunta("otherMoustache"); }, "Has moustache?", "¿Tiene bigote?"},
    {"otherSkinWhite", 1, [] { return D::ObtenerTextoPregunta("otherSkinWhite"); }, "Her skin is white?", "¿Tiene la piel blanca?"},
    {"otherSkinBlack", 1, [] { return D::ObtenerTextoPregunta("otherSkinBlack"); }, "Her skin is black?", "¿Tiene la piel negra?"},
    {"question type in other case", 1, [] { return D::ObtenerTextoPregunta("HairLong"); }, "", ""},
    {"question text as type", 1, [] { return D::ObtenerTextoPregunta("Has long hair?"); }, "", ""},

    // Answers and the log.
    {"true", 1, [] { return D::ObtenerTrueFalseTraducido("true"); }, "Yes", "Sí"},
    {"True", 1, [] { return D::ObtenerTrueFalseTraducido("True"); }, "No", "No"},
    {"false", 1, [] { return D::ObtenerTrueFalseTraducido("false"); }, "No", "No"},
    {"empty answer", 1, [] { return D::ObtenerTrueFalseTraducido(""); }, "No", "No"},
    {"log prefix (1) 1P", 1, [] { return D::ObtenerTextoLogPorTurno(1); }, "You: ", "Tú: "},
    {"log prefix (2) 1P", 1, [] { return D::ObtenerTextoLogPorTurno(2); }, "Opponent: ", "Rival: "},
    {"log prefix (2) 2P", 2, [] { return D::ObtenerTextoLogPorTurno(2); }, "Player 2: ", "Jugador 2: "},
    {"log prefix (1) no PLAYERS", kAbsent, [] { return D::ObtenerTextoLogPorTurno(1); }, "Player 1: ", "Jugador 1: "},
    {"ResponseTitle(1) 1P", 1, [] { return D::ResponseTitle(1); }, "You asked: ", "Has preguntado: "},
    {"ResponseTitle(2) 1P", 1, [] { return D::ResponseTitle(2); }, "Opponent asked: ", "Tu rival ha preguntado: "},
    {"ResponseTitle(2) 2P", 2, [] { return D::ResponseTitle(2); }, "You asked: ", "Has preguntado: "},
    {"ResponseTitle(2) no PLAYERS", kAbsent, [] { return D::ResponseTitle(2); }, "Opponent asked: ", "Tu rival ha preguntado: "},
    {"ResponseTitle(2) PLAYERS 3", 3, [] { return D::ResponseTitle(2); }, "Opponent asked: ", "Tu rival ha preguntado: "},
    {"ResponseResponse", 1, D::ResponseResponse, "Answer: {0}", "Respuesta: {0}"},
    {"ResponseHeader", 1, D::ResponseHeader, "You asked:", "Has preguntado:"},
    {"LogRespuesta", 1, D::LogRespuesta, "Response", "Respuesta"},

    // Clue titles.
    {"clue marron", 1, [] { return D::PistaResolver("marron"); }, "Brown", "Marrón"},
    {"clue negro", 1, [] { return D::PistaResolver("negro"); }, "Black", "Negro"},
    {"clue amarillo", 1, [] { return D::PistaResolver("amarillo"); }, "Blonde", "Rubio"},
    {"clue naranja", 1, [] { return D::PistaResolver("naranja"); }, "Ginger", "Pelirrojo"},
    {"clue verde", 1, [] { return D::PistaResolver("verde"); }, "Green", "Verde"},
    {"clue azul", 1, [] { return D::PistaResolver("azul"); }, "Blue", "Azul"},
    {"clue corto", 1, [] { return D::PistaResolver("corto"); }, "Short", "Corto"},
    {"clue largo", 1, [] { return D::PistaResolver("largo"); }, "Long", "Largo"},
    {"clue calvo", 1, [] { return D::PistaResolver("calvo"); }, "Bald", "Calvo"},
    {"clue blanco", 1, [] { return D::PistaResolver("blanco"); }, "", ""},
    {"clue Marron", 1, [] { return D::PistaResolver("Marron"); }, "", ""},

    // Choosing and solving.
    {"ChooseCharacterDesc", 2, D::ChooseCharacterDesc, "Player {0}, choose your character", "Jugador {0}, elige tu personaje"},
    {"Replay1P_Player", 1, D::Replay1P_Player, "You play first, you won previous game", "Empiezas tú, ganaste la partida anterior"},
    {"Replay1P_CPU", 1, D::Replay1P_CPU, "Opponent plays first, won previous game", "Empieza tu rival, ganó la partida anterior"},
    {"Replay2P", 2, D::Replay2P, "Player {0} plays first, won previous game", "Empieza el jugador {0}, ganó la partida anterior"},
    {"ResolveText", 1, D::ResolveText, "His character is {0}!", "¡Su personaje es {0}!"},
    {"CPUResolvesText", 1, D::CPUResolvesText, "Your character is {0}!", "¡Tu personaje es {0}!"},

    // End of match.
    {"VictoryTitle 1P", 1, [] { return D::VictoryTitle(false, 1); }, "VICTORY!", "¡VICTORIA!"},
    {"VictoryTitle(false, 1) 2P", 2, [] { return D::VictoryTitle(false, 1); }, "VICTORY PLAYER 2!", "¡VICTORIA DEL JUGADOR 2!"},
    {"VictoryTitle(true, 1) 2P", 2, [] { return D::VictoryTitle(true, 1); }, "VICTORY PLAYER 1!", "¡VICTORIA DEL JUGADOR 1!"},
    {"VictoryTitle(false, 2) 2P", 2, [] { return D::VictoryTitle(false, 2); }, "VICTORY PLAYER 1!", "¡VICTORIA DEL JUGADOR 1!"},
    {"VictoryTitle(true, 2) no PLAYERS", kAbsent, [] { return D::VictoryTitle(true, 2); }, "VICTORY PLAYER 2!", "¡VICTORIA DEL JUGADOR 2!"},
    {"LoseTitle", 1, D::LoseTitle, "YOU LOSE", "HAS PERDIDO"},

    // Main menu.
    {"StartGameMenu", 1, D::StartGameMenu, "Start!", "¡A jugar!"},
    {"ChangeLanguage", 1, D::ChangeLanguage, "Change language", "Cambiar idioma"},
    {"Button1Player", 1, D::Button1Player, "1 player", "1 jugador"},
    {"Button2Player", 1, D::Button2Player, "2 players", "2 jugadores"},
    {"ColorPlayer(2)", 1, [] { return D::ColorPlayer(2); }, "Player 2 color", "Jugador 2: color"},
    {"BoardTitle", 1, D::BoardTitle, "Characters", "Personajes"},
    {"RatingText", 1, D::RatingText, "Do you like this game? Please rate it: ", "¿Te gusta este juego? Valóralo, por favor: "},

    // Gifts.
    {"nextChest", 1, [] { return D::nextChest("11:05:09"); }, "Next chest: 11:05:09", "Próximo cofre: 11:05:09"},
    {"nextChest with a placeholder", 1, [] { return D::nextChest("{0}"); }, "Next chest: {0}", "Próximo cofre: {0}"},
    {"RouletteReady", 1, D::RouletteReady, "Roulette ready!", "¡Ruleta lista!"},
    {"RouletteReadyIn(3)", 1, [] { return D::RouletteReadyIn(3); }, "3 games for roulette", "3 partidas para la ruleta"},
    {"ChestReseted", 1, D::ChestReseted, "Chest available!", "¡Cofre disponible!"},
    {"NewColorAvailable", 1, D::NewColorAvailable, "New color available!", "¡Nuevo color disponible!"},
};

// Common ground of the tests: an engine with its own store and no catalogue loaded. It provides no
// "loc" text itself, so a test that uses it directly works with an empty catalogue unless it sets
// one.
class DiccionarioTest : public ::testing::Test {
protected:
    DiccionarioTest() {
        SetPrefs(engine, &prefs);
        // Without this, a catalogue loaded by an earlier test would still answer the lookups, and
        // isInited would already be true in the test that expects it to be false.
        Localizator::Reset();
    }
    ~DiccionarioTest() override { Localizator::Reset(); }

    // Sets the player count for the calls that follow. The store is emptied by assigning to the
    // same object, so the pointer that the engine got in the constructor stays valid. Everything
    // else in the store goes too, a stored language code included, which is why Check sets the
    // language afterwards.
    void SetPlayers(int players) {
        // A fresh store, so that "absent" really is absent.
        prefs = MemoryPreferenceStore();
        // An absent value is not the same as any number: some methods treat it like two players
        // and others do not, so it is left out of the store altogether.
        if (players != kAbsent) prefs.SetInt("PLAYERS", players);
    }

    // The engine keeps a pointer to this store, so the store is declared first and destroyed last.
    MemoryPreferenceStore prefs;
    Engine engine;
};

// The same fixture with the shipped resources behind it.
class DiccionarioShipped : public DiccionarioTest {
protected:
    // The base constructor has already reset the catalogue, so the first lookup after this reads
    // it from the root set here. A lookup made before this point would have loaded it from
    // elsewhere.
    DiccionarioShipped() { engine.resources().SetRoot(FACEFOLD_ASSETS_DIR); }

    // Runs the whole table in one language. `expected` is a pointer to a member and picks the
    // column to compare with: given &Entry::spanish, e.*expected is e.spanish.
    void Check(Language language, std::string Entry::*expected) {
        for (const Entry& e : kEntries) {
            SCOPED_TRACE(e.what);
            // Done for each row, so that no row depends on the setting left by the one before it
            // and rows can be added or moved freely.
            SetPlayers(e.players);
            LanguageSelector::Instance().language = language;
            // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports
            // all wrong rows, each with its `what` from the trace.
            EXPECT_EQ(e.call(), e.*expected);
        }
    }
};

TEST_F(DiccionarioShipped, EveryEntryInEnglish) { Check(Language::English, &Entry::english); }

// Only the language and the column differ from the English run. This one shows that the keys lead
// to real translations, since the Spanish texts mostly differ from the keys.
TEST_F(DiccionarioShipped, EveryEntryInSpanish) { Check(Language::Spanish, &Entry::spanish); }

// The catalogue is not reset between these calls, so a change of the selector's language is enough
// to change the texts. ColorPlayer(1) also shows the joining: "玩家", the number and "的颜色" come
// together without a space, because spaces belong to the translated parts and are not added by the
// code.
TEST_F(DiccionarioShipped, EntriesFollowTheLanguageAtEachCall) {
    SetPlayers(2);
    LanguageSelector::Instance().language = Language::German;
    EXPECT_EQ(D::GetPlayerTitle(2), "Spieler 2");
    LanguageSelector::Instance().language = Language::Chinese;
    EXPECT_EQ(D::GetPlayerTitle(2), "玩家2");
    EXPECT_EQ(D::ColorPlayer(1), "玩家1的颜色");
}

// With an empty catalogue every lookup gives the not-found message, which an
// entry then fills or joins like any text.
TEST_F(DiccionarioTest, NotFoundMessagesAreFilledAndJoinedToo) {
    LanguageSelector::Instance().language = Language::English;
    SetPlayers(2);
    // The key holds {0} where the number goes. The lookup fails and returns a message quoting that
    // key, and the filling then puts 2 into the message as it would into a translation.
    EXPECT_EQ(D::YourTurn(2), "String 'Your turn player  2 !' not found (dl: English)");
    // Two separate lookups, 'Player ' and ' color', with the number between them. Both fail, so
    // the 2 stands between two messages.
    EXPECT_EQ(D::ColorPlayer(2), "String 'Player ' not found (dl: English)2String ' color' not found (dl: English)");
    // Here only the part before the number is looked up; the number and the "!" are appended after
    // the message.
    EXPECT_EQ(D::VictoryTitle(true, 1), "String 'VICTORY PLAYER ' not found (dl: English)1!");
    // This method does no filling: {0} comes back untouched and is left to the caller, even in the
    // message.
    EXPECT_EQ(D::NextPlayerTurn(), "String 'Turn for player {0}. Player {0} tap to continue.' not found (dl: English)");
}

// A question type or clue word that Diccionario does not know is answered with an empty text
// before any lookup. Hence no not-found message appears, and the catalogue is still not loaded at
// the end.
TEST_F(DiccionarioTest, UnknownKeysDoNotTouchTheCatalogue) {
    EXPECT_EQ(D::ObtenerTextoPregunta("nothing"), "");
    EXPECT_EQ(D::PistaResolver("blanco"), "");
    EXPECT_FALSE(Localizator::isInited());
}

TEST_F(DiccionarioTest, FilledEntriesReplaceEveryPlaceholderOfTheTranslation) {
    // The first key must repeat the spacing used by the code, two spaces before {0} and one after
    // it, or the lookup would miss it. Its translation uses {0} three times, and the second
    // translation does not use it at all.
    engine.resources().SetText("loc", "<body><Languages><English tag='en'/></Languages><Text>"
                                      "<Line text='Your turn player  {0} !'><en>{0}, {0}: {0}</en></Line>"
                                      "<Line text='{0} games for roulette'><en>no placeholder</en></Line>"
                                      "</Text></body>");
    LanguageSelector::Instance().language = Language::English;
    SetPlayers(2);
    // Each {0} of "{0}, {0}: {0}" is replaced, not just the first.
    EXPECT_EQ(D::YourTurn(12), "12, 12: 12");
    // A translation without a placeholder is returned as it stands, and the number 4 is simply
    // dropped.
    EXPECT_EQ(D::RouletteReadyIn(4), "no placeholder");
}

} // namespace
} // namespace ff
