#include "menu/giftsController.hpp"

namespace ff {

void giftsController::Start() {}
void giftsController::OnEnable() {}
void giftsController::OnDisable() {}
void giftsController::StartOrStopRoulette() {}
void giftsController::LootChest() {}
void giftsController::HideLootDetail() {}
void giftsController::RefreshChestStatus() {}
void giftsController::RefreshRouletteStatus() {}
void giftsController::LootRoulette() {}
void giftsController::AddGame() {}
void giftsController::resetChest() {}
int giftsController::SectorCoins(int) { return 0; }
std::string giftsController::CountdownText(long long) { return {}; }
Sequence giftsController::RefreshChestTime() { co_return; }
Sequence giftsController::MoveRoulette() { co_return; }
std::optional<long long> giftsController::SecondsToChest() const { return std::nullopt; }

} // namespace ff
