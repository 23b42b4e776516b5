#include "ads/EmailManager.hpp"

namespace ff {

void EmailManager::Awake() {}
void EmailManager::OnEnable() {}
void EmailManager::SetEmail(const std::string&, const std::string&, const std::string&) {}
void EmailManager::setEmail(const std::string&) {}

} // namespace ff
