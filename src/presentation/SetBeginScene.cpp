#include "presentation/SetBeginScene.hpp"

namespace ff {

void SetBeginScene::Initialize(Engine&) {}

} // namespace ff
