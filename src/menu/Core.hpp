#pragma once

namespace ff {

/// Game-wide operations shared by the menu and the match.
struct Core {
    /// Reports "HISTORY_COINS" (every coin ever earned) to the total-coins
    /// leaderboard when the local user is signed in; nothing otherwise. Called
    /// after every coin gain.
    static void UpdateTotalCoins();
};

} // namespace ff
