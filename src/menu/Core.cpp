#include "menu/Core.hpp"

#include <string>

#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/GPGSIds.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

void Core::UpdateTotalCoins() {
    if (!Social::IsSignedIn()) return;
    Social::ReportScore(GPGSIds::leaderboard_total_earned_coins, PlayerPrefs::GetCount(pref_keys::kHistoryCoins),
                        [](bool ok) {
                            // The report completes a frame later at the earliest;
                            // the engine that asked may have gone by then.
                            if (Engine::HasCurrent())
                                Engine::Current().log().Write(
                                    std::string("(Total earned coins) Leaderboard update success: ") +
                                    (ok ? "True" : "False"));
                        });
}

} // namespace ff
