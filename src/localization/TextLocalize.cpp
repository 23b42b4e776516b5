#include "localization/TextLocalize.hpp"

namespace ff {

void TextLocalize::Start() {}

} // namespace ff
