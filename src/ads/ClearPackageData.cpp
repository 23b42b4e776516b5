#include "ads/ClearPackageData.hpp"

namespace ff {

void ClearPackageData::Start() {}
void ClearPackageData::ClearData() {}

} // namespace ff
