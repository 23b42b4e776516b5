#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/store/PreferenceStore.hpp"

namespace ff {

/// Every price and every reward of the game, in coins: the one table that
/// the menu, the gifts, the match and the soak's judge all read.
struct CoinTable {
    /// A colour of the board, in the configuration panel.
    std::int32_t colourPrice = 20;
    /// A board of characters, in the configuration panel.
    std::int32_t boardPrice = 100;
    /// A one-player match won, and one lost.
    std::int32_t winCoins = 4;
    std::int32_t lossCoins = 2;
    /// The chest pays a whole number drawn from chestLow..chestHigh, both included.
    std::int32_t chestLow = 20;
    std::int32_t chestHigh = 35;
    /// The coins of each roulette sector (sector 2 readies the chest and
    /// sectors 4 and 5 give a colour instead of coins).
    std::array<std::int32_t, 8> rouletteCoins{5, 5, 0, 30, 0, 0, 15, 10};
    /// The menu's free-coins video.
    std::int32_t freeCoinsReward = 30;
    /// A watched doubling video pays the result's coins this many times
    /// again (so the result panel then shows (1 + this) times them).
    std::int32_t doublingTimes = 1;

    /// The coins of roulette sector `sector`; 0 outside 0..7.
    constexpr std::int32_t SectorCoins(int sector) const {
        return sector >= 0 && sector < static_cast<int>(rouletteCoins.size()) ? rouletteCoins[static_cast<std::size_t>(sector)] : 0;
    }
};

/// The game's own table.
inline constexpr CoinTable kCoinTable{};

/// The one owner of the coin balance ("COINS") and of the all-time total
/// ("HISTORY_COINS"): every gain and every purchase of the game goes through
/// it, each as one store transaction (PlayerPrefs::Apply) with whatever else
/// it changes, saturating (see CountPlus). After each change it tells every
/// subscriber the new balance at once, in the same call, so every counter on
/// screen shows it in the frame of the change. Subscribers are called on the
/// game's thread, in the order they subscribed.
class Wallet {
public:
    /// Receives the balance after a change, in coins.
    using Listener = std::function<void(std::int32_t balance)>;

    /// Keeps a listener subscribed while it lives; a default one holds none.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { Reset(); }
        Subscription(Subscription&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        /// Ends the subscription now; its listener is never called again.
        void Reset();

    private:
        friend class Wallet;
        explicit Subscription(int id) : id_(id) {}
        int id_ = 0;
    };

    /// The balance as the game may use it, in coins: 0 for a missing or
    /// negative stored value (a hand-edited store).
    static std::int32_t Balance();

    /// Earns `coins` (0 or more): the balance and the all-time total rise by
    /// them in one transaction with `alongside` (what else the gain changes:
    /// a chest's lock, a spin spent), then the subscribers hear the new
    /// balance and the total goes to the leaderboard when signed in. A gain
    /// of 0 still writes `alongside` and reports.
    static void Earn(std::int32_t coins, std::vector<PreferenceWrite> alongside = {});

    /// Pays `price` coins for `alongside` (the item bought) in one
    /// transaction, when the balance covers it: the coins never go without
    /// the item, nor the item come without the coins. False, with nothing
    /// written and nobody told, when the balance is short.
    static bool Spend(std::int32_t price, std::vector<PreferenceWrite> alongside);

    /// Calls `listener` after every later change of the balance made here,
    /// until the returned subscription ends (or is destroyed).
    [[nodiscard]] static Subscription Subscribe(Listener listener);

    /// Tells every subscriber the stored balance now: for a change the wallet
    /// did not make (another copy of the game, a driver's write).
    static void Changed();

    /// Reports the all-time total to the total-coins leaderboard when the
    /// local user is signed in; nothing otherwise.
    static void ReportTotal();
};

} // namespace ff
