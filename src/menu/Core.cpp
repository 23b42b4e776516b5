#include "menu/Core.hpp"

#include "platform/services/GameServices.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

namespace {
// The identifier of the total-coins leaderboard in the game services' project.
constexpr const char* kLeaderboardTotalEarnedCoins = "leaderboard_total_earned_coins";
} // namespace

void Core::UpdateTotalCoins() {
    if (!Social::IsSignedIn()) return;
    Social::ReportScore(kLeaderboardTotalEarnedCoins, PlayerPrefs::GetInt(pref_keys::kHistoryCoins));
}

} // namespace ff
