#pragma once

namespace ff {

/// The game's leaderboards, by the identifiers the game services know them by.
/// The texts are configuration: the local leaderboards keep them as board
/// names, so changing one starts that board afresh.
struct GPGSIds {
    /// One-player matches won ("GAMES_WON"), reported after each win.
    static constexpr const char* leaderboard_total_wins = "total_wins";
    /// One-player matches won at each level ("WINS_EASY", "WINS_NORMAL",
    /// "WINS_EXPERT"), reported after each win at that level.
    static constexpr const char* leaderboard_wins_easy = "wins_easy";
    static constexpr const char* leaderboard_wins_normal = "wins_normal";
    static constexpr const char* leaderboard_wins_expert = "wins_expert";
    /// The board of level `level` (0 to 2; any other is normal's).
    static constexpr const char* LevelWins(int level) {
        return level == 0 ? leaderboard_wins_easy : level == 2 ? leaderboard_wins_expert : leaderboard_wins_normal;
    }
    /// Every coin ever earned ("HISTORY_COINS"), reported after each gain.
    static constexpr const char* leaderboard_total_earned_coins = "total_earned_coins";
};

} // namespace ff
