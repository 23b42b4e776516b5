#include "ads/PolicyManager.hpp"

namespace ff {

void PolicyManager::Awake() {}
void PolicyManager::OnEnable() {}
void PolicyManager::SetPolicy(const std::string&, const std::string&, const std::string&) {}
void PolicyManager::setPolicy(const std::string&) {}
void PolicyManager::Policy() {}

} // namespace ff
