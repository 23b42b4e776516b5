#pragma once

namespace ff {

/// The game's leaderboards, by the identifiers the game services know them by.
/// The texts are configuration: the local leaderboards keep them as board
/// names, so changing one starts that board afresh.
struct GPGSIds {
    /// One-player matches won ("GAMES_WON"), reported after each win.
    static constexpr const char* leaderboard_total_wins = "total_wins";
    /// Every coin ever earned ("HISTORY_COINS"), reported after each gain.
    static constexpr const char* leaderboard_total_earned_coins = "total_earned_coins";
};

} // namespace ff
