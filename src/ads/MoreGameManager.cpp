#include "ads/MoreGameManager.hpp"

namespace ff {

void MoreGameManager::Awake() {}
void MoreGameManager::OnEnable() {}
void MoreGameManager::SetMoreGame(const std::string&, const std::string&, const std::string&) {}
void MoreGameManager::setMoreGame(const std::string&) {}
void MoreGameManager::MoreGame() {}

} // namespace ff
