#include "localization/Localizator.hpp"

namespace ff {

std::string Localizator::GetLoc(const std::string& source) { return source; }

} // namespace ff
