#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Fades and gates a whole subtree of the UI: `alpha` multiplies the opacity
/// of everything below; `interactable` and `blocksRaycasts` switch taps off.
class CanvasGroup final : public Component {
    FF_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Describe(FieldList& f) override {
        f.Add("alpha", alpha);
        f.Add("interactable", interactable);
        f.Add("blocksRaycasts", blocksRaycasts);
    }
};

} // namespace ff
