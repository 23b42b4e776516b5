#pragma once
#include <string>

namespace ff {

/// The game's own texts, each looked up in the catalogue at the moment of the
/// call so that it follows the current language. The English source text of
/// each entry is its catalogue key and is spelt here exactly as the resources
/// hold it. Texts that depend on the number of players read "PLAYERS": 1 is
/// a one-player match, any other value (0 when absent) a two-player one,
/// unless an entry says otherwise.
///
/// A *template* entry returns the text with its {0} still in it for the
/// caller to fill; a *filled* entry replaces every {0} itself. A missing
/// translation gives the catalogue's not-found message, filled or joined
/// like any other text.
struct Diccionario {
    /// `text` with every "{0}" replaced by `value` (a value that itself holds
    /// "{0}" is not filled again): how the texts below that take a number or a
    /// name are completed.
    static std::string Fill(std::string text, const std::string& value);
    static std::string Fill(std::string text, int value);

    // --- opening, turns and messages of the match ---------------------------
    /// "Who plays first? Choose".
    static std::string CoinSelection();
    /// The name of a coin side: "Heads" for "cara", "Tails" for "cruz".
    static std::string CoinSideName(const std::string& lado);
    /// The grid's titles: ruling out after an answer ("Fold the cards that do
    /// not match") and naming ("Who is it?").
    static std::string GridTitleRuleOut();
    static std::string GridTitleName();
    /// The caption of the grid's control that ends the ruling out ("Done").
    static std::string GridDone();
    /// The grid's control that folds every card the assistant marked ("Fold marked").
    static std::string FoldMarked();
    /// The first few times: on the grid after an answer ("Tap the marked cards
    /// to fold them") and on the answer ("Tap to continue").
    static std::string HintFold();
    static std::string HintContinue();
    /// Beside the computer's header while it thinks ("Thinking").
    static std::string Thinking();
    /// The options' switch that skips the question's confirmation.
    static std::string QuickAsk();
    /// The turn banner for side `turnoDe`: "Your turn" and "Opponent plays"
    /// against the computer, "Player {0} plays" between two players.
    static std::string TurnBanner(int turnoDe);
    /// One-player match: "You won! You play first"; otherwise "Player 1 wins! Player 1 plays first".
    static std::string CoinWin();
    /// One-player match: "You lose. Opponent plays first"; otherwise "Player 2 wins! Player 2 plays first".
    static std::string CoinLose();
    /// "Game start!".
    static std::string GameStart();
    /// Template "Turn for player {0}. Player {0} tap to continue." (both {0} the same number).
    static std::string NextPlayerTurn();
    /// "Your turn!" for player 1 of a one-player match; otherwise "Your turn
    /// player  {0} !" (two blanks after "player") filled with `turnoDe`.
    static std::string YourTurn(int turnoDe);
    /// One-player match: "You" for player 1, "Opponent" for any other number;
    /// otherwise "Player {0}" filled with `player`.
    static std::string GetPlayerTitle(int player);
    /// The name of the computer's level stored as `stored` ("LEVEL": "Easy",
    /// "Normal", "Expert"; any other value is normal).
    static std::string LevelName(int stored);
    /// The caption of the level choice: "Level".
    static std::string LevelCaption();

    // --- captions of the match screen ------------------------------------
    /// "Solve".
    static std::string ButtonResolve();
    /// The same text as ButtonResolve.
    static std::string TitleResolve();
    /// "Ask".
    static std::string ButtonAsk();
    /// "Questions log".
    static std::string TitleResponseHistory();
    /// "Ask a new question".
    static std::string TitleNewQuestion();
    /// The key "loseWarning" (the warning that a wrong name loses).
    static std::string ResolveAdvice();
    /// "EXIT CURRENT GAME?".
    static std::string OptionsExitGame();
    /// "Do you want to ask...".
    static std::string ConfirmQuestionHeader();
    /// "Exit".
    static std::string VictoryButtonExit();
    /// "Play again".
    static std::string VictoryButtonRepeat();
    /// "Opponent resolves:".
    static std::string CPUResolvesTitle();
    /// "Clue".
    static std::string Help();
    /// "Do you need a clue?".
    static std::string HelpTitle();

    // --- question categories and feature words -----------------------------
    static std::string Hair();        ///< "Hair".
    static std::string Eyes();        ///< "Eyes".
    static std::string Accessories(); ///< "Accessories".
    static std::string Other();       ///< "Other".
    static std::string Brown();       ///< "Brown".
    static std::string Black();       ///< "Black".
    static std::string Blonde();      ///< "Blonde".
    static std::string Ginger();      ///< "Ginger".
    static std::string Long();        ///< "Long".
    static std::string Short();       ///< "Short".
    static std::string Bald();        ///< "Bald".
    static std::string Green();       ///< "Green".
    static std::string Blue();        ///< "Blue".
    static std::string Glasses();     ///< "Glasses".
    static std::string Earrings();    ///< "Earrings".
    static std::string AccHair();     ///< "Hair accessories".
    static std::string Hat();         ///< "Hat / Cap".
    static std::string Skin();        ///< "Skin".
    static std::string Beard();       ///< "Beard".
    static std::string Moustache();   ///< "Moustache".

    // --- questions, answers and the log -------------------------------------
    /// The question text of a question type key ("hairLong" -> "Has long
    /// hair?", ...); "" for any other text, without touching the catalogue.
    static std::string ObtenerTextoPregunta(const std::string& QuestionType);
    /// The catalogue text of "Yes" when `TrueOrFalse` is exactly "true", else of "No".
    static std::string ObtenerTrueFalseTraducido(const std::string& TrueOrFalse);
    /// The log prefix of `player`'s questions: "You: " / "Opponent: " in a
    /// one-player match, else the looked-up "Player " + number + ": ".
    static std::string ObtenerTextoLogPorTurno(int player);
    /// "You asked: " when `turnoDe` is 1 or "PLAYERS" is exactly 2; otherwise
    /// "Opponent asked: ".
    static std::string ResponseTitle(int turnoDe);
    /// Template "Answer: {0}".
    static std::string ResponseResponse();
    /// "You asked:" (no trailing blank).
    static std::string ResponseHeader();
    /// "Response".
    static std::string LogRespuesta();

    // --- clue titles ------------------------------------------------------------
    /// The word of a feature value: "marron" Brown, "negro" Black, "amarillo"
    /// Blonde, "naranja" Ginger, "verde" Green, "azul" Blue, "corto" Short,
    /// "largo" Long, "calvo" Bald; "" for any other value.
    static std::string PistaResolver(const std::string& question);

    // --- choosing and solving -------------------------------------------------
    /// Template "Player {0}, choose your character".
    static std::string ChooseCharacterDesc();
    /// The choice prompt of a one-player match, with no player number.
    static std::string ChooseYourCharacter();
    /// "You play first, you won previous game".
    static std::string Replay1P_Player();
    /// "Opponent plays first, won previous game".
    static std::string Replay1P_CPU();
    /// Template "Player {0} plays first, won previous game".
    static std::string Replay2P();
    /// Template "His character is {0}!".
    static std::string ResolveText();
    /// Template "Your character is {0}!".
    static std::string CPUResolvesText();

    // --- end of match -------------------------------------------------------------
    /// One-player match: "VICTORY!"; otherwise the looked-up "VICTORY PLAYER "
    /// + the winner's number + "!", the winner being `turnoDe` when
    /// `playerAcerto`, else the other player (2 when `turnoDe` is 1, else 1).
    static std::string VictoryTitle(bool playerAcerto, int turnoDe);
    /// "YOU LOSE".
    static std::string LoseTitle();

    // --- main menu ------------------------------------------------------------------
    /// "Start!".
    static std::string StartGameMenu();
    /// "Change language".
    static std::string ChangeLanguage();
    /// "1 player".
    static std::string Button1Player();
    /// "2 players".
    static std::string Button2Player();
    /// The looked-up "Player " + `player` + the looked-up " color" (leading blank).
    static std::string ColorPlayer(int player);
    /// The colour selector's caption of `player` in a match of `players`:
    /// "Your color" and "Opponent color" against the computer, else ColorPlayer.
    static std::string ColorOf(int player, int players);
    /// "Characters".
    static std::string BoardTitle();
    /// "Do you like this game? Please rate it: " (trailing blank).
    static std::string RatingText();

    // --- gifts ------------------------------------------------------------------------
    /// "Next chest: {0}" filled with `left` (the time left, as the caller wrote it).
    static std::string nextChest(const std::string& left);
    /// "Roulette ready!".
    static std::string RouletteReady();
    /// "{0} games for roulette" filled with `gamesNeeded`.
    static std::string RouletteReadyIn(int gamesNeeded);
    /// "Chest available!".
    static std::string ChestReseted();
    /// "New color available!".
    static std::string NewColorAvailable();
};

} // namespace ff
