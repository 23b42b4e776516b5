#include "progress/Wallet.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/scene/Engine.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/GPGSIds.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

namespace {

struct Subscriber {
    int id = 0;
    Wallet::Listener listener;
};

// In subscription order. The ids only grow, so an id never names a later listener.
std::vector<Subscriber>& Subscribers() {
    static std::vector<Subscriber> subscribers;
    return subscribers;
}
int gNextId = 0;

} // namespace

void Wallet::Subscription::Reset() {
    if (id_ == 0) return;
    auto& all = Subscribers();
    std::erase_if(all, [id = id_](const Subscriber& s) { return s.id == id; });
    id_ = 0;
}

std::int32_t Wallet::Balance() { return PlayerPrefs::GetCount(pref_keys::kCoins); }

void Wallet::Earn(std::int32_t coins, std::vector<PreferenceWrite> alongside) {
    coins = std::max(coins, 0);
    alongside.push_back(PreferenceWrite::AddInt(pref_keys::kCoins, coins));
    alongside.push_back(PreferenceWrite::AddInt(pref_keys::kHistoryCoins, coins));
    PlayerPrefs::Apply(alongside);
    Changed();
    ReportTotal();
}

bool Wallet::Spend(std::int32_t price, std::vector<PreferenceWrite> alongside) {
    price = std::max(price, 0);
    if (Balance() < price) return false;
    alongside.push_back(PreferenceWrite::AddInt(pref_keys::kCoins, -price));
    PlayerPrefs::Apply(alongside);
    Changed();
    return true;
}

Wallet::Subscription Wallet::Subscribe(Listener listener) {
    const int id = ++gNextId;
    Subscribers().push_back({id, std::move(listener)});
    return Subscription(id);
}

void Wallet::Changed() {
    const std::int32_t balance = Balance();
    // A listener may end its own or another subscription (its screen goes):
    // walk the ids as they were and call only those still subscribed.
    std::vector<int> ids;
    for (const Subscriber& s : Subscribers()) ids.push_back(s.id);
    for (const int id : ids) {
        auto& all = Subscribers();
        const auto it = std::find_if(all.begin(), all.end(), [id](const Subscriber& s) { return s.id == id; });
        if (it == all.end()) continue;
        Listener listener = it->listener; // the call may erase the entry it came from
        listener(balance);
    }
}

void Wallet::ReportTotal() {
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
