#include "menu/Core.hpp"

#include "platform/services/GameServices.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/GPGSIds.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

void Core::UpdateTotalCoins() {
    if (!Social::IsSignedIn()) return;
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, PlayerPrefs::GetInt(pref_keys::kHistoryCoins));
}

} // namespace ff
