/*
 * Hands the report to Wallet; nothing is computed or kept here.
 */
#include "menu/Core.hpp"

#include "progress/Wallet.hpp"

namespace ff {

void Core::UpdateTotalCoins() { Wallet::ReportTotal(); }

} // namespace ff
