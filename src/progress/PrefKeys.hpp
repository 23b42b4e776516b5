#pragma once
#include <string>

namespace ff::pref_keys {

// Every key of the preference store. They are case-sensitive and stored as
// written here; numbered keys append a plain decimal number.
inline constexpr const char* kCoins = "COINS";
inline constexpr const char* kHistoryCoins = "HISTORY_COINS";
inline constexpr const char* kBoard = "BOARD";
inline constexpr const char* kPlayers = "PLAYERS";
inline constexpr const char* kWhoStarts = "WHOSTARTS";
inline constexpr const char* kGamesDone = "GAMES_DONE";
inline constexpr const char* kGamesWon = "GAMES_WON";
inline constexpr const char* kGames2PPlayed = "GAMES_2P_PLAYED";
/// Online matches finished, and those won; counted apart from the matches
/// against the computer (GAMES_WON and the level wins never count them).
inline constexpr const char* kOnlineGames = "ONLINE_GAMES";
inline constexpr const char* kOnlineWins = "ONLINE_WINS";
/// The online room this device plays in and its seat there (0 or 1), with
/// the seat's token: what a reload or a lost connection resumes with.
/// Emptied when the match is over or the room is gone.
inline constexpr const char* kOnlineCode = "ONLINE_CODE";
inline constexpr const char* kOnlineSeat = "ONLINE_SEAT";
inline constexpr const char* kOnlineToken = "ONLINE_TOKEN";
/// The "PLAYERS" value of an online match: one person on this device, the
/// other side on another device.
inline constexpr int kOnlinePlayers = 3;
/// True when `players` (a "PLAYERS" value) leaves one person on this device:
/// against the computer, or online.
constexpr bool OnePersonHere(int players) { return players == 1 || players == kOnlinePlayers; }
inline constexpr const char* kNextChest = "NEXT_CHEST";
inline constexpr const char* kInstallDate = "INSTALLDATE";
inline constexpr const char* kRateScore = "RATESCORE";
inline constexpr const char* kLanguage = "LANGUAGE";
inline constexpr const char* kMusic = "MUSIC";
inline constexpr const char* kSfx = "SFX";
/// 1: a picked question is asked at once, with no confirmation; missing or 0: confirmed first.
inline constexpr const char* kQuickAsk = "QUICK_ASK";
inline constexpr const char* kAssistant = "ASSISTANT";
/// Spins the roulette's hints have been shown for: "Tap the wheel to spin"
/// while it waits, "Tap to stop!" while it spins (each for the first three).
inline constexpr const char* kHintSpin = "HINT_SPIN";
inline constexpr const char* kHintStop = "HINT_STOP";
/// The computer's level in a one-player match: 0 easy, 1 normal, 2 expert;
/// missing or anything else reads as normal.
inline constexpr const char* kLevel = "LEVEL";
inline constexpr int kLevelCount = 3;
/// Times the match's hints have been shown: "Tap the marked cards to fold
/// them" on the grid after an answer, "Tap to continue" on the answer (each
/// for the first three).
inline constexpr const char* kHintFold = "HINT_FOLD";
inline constexpr const char* kHintContinue = "HINT_CONTINUE";

/// Board `n` owned: "BOARD_" + n (n = 0 to 2).
inline std::string BoardOwned(int n) { return "BOARD_" + std::to_string(n); }
/// Colour `n` owned: "BOARD_COLOR_" + n (n = 0 to 13).
inline std::string ColorOwned(int n) { return "BOARD_COLOR_" + std::to_string(n); }
/// Colour of player `n`: "P1C", "P2C".
inline std::string PlayerColor(int n) { return "P" + std::to_string(n) + "C"; }
/// One-player matches won against the computer of level `level` (0 to 2):
/// "WINS_EASY", "WINS_NORMAL", "WINS_EXPERT"; any other level is normal's.
/// GAMES_WON goes on counting every one-player win, whatever the level.
inline std::string LevelWins(int level) {
    return level == 0 ? "WINS_EASY" : level == 2 ? "WINS_EXPERT" : "WINS_NORMAL";
}
/// Clue taken by player `n` this match: "HELP1", "HELP2".
inline std::string HelpUsed(int n) { return "HELP" + std::to_string(n); }

inline constexpr int kBoardCount = 3;
inline constexpr int kColorCount = 14;

} // namespace ff::pref_keys
