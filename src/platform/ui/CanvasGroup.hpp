#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Fades and gates a whole subtree of the UI: `alpha` multiplies the opacity
/// of everything below; `interactable` and `blocksRaycasts` switch taps off.
class CanvasGroup final : public Component {
    FF_COMPONENT(CanvasGroup)
public:
    FF_FIELD(float, alpha) = 1.0f;
    FF_FIELD(bool, interactable) = true;
    FF_FIELD(bool, blocksRaycasts) = true;
};

} // namespace ff
