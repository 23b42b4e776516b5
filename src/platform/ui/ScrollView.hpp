#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// A vertical scroll area: the object's rectangle is the viewport, `content`
/// (a child) is moved up and down inside it by dragging or by code.
class ScrollView final : public Component {
    FF_COMPONENT(ScrollView)
public:
    /// The moved child; nothing scrolls once it is gone.
    FF_FIELD(Ref<Object>, content);
    /// 1 shows the top of the content, 0 the bottom.
    FF_FIELD(float, verticalNormalizedPosition) = 1.0f;

    /// Moves the content by a drag of `canvasUnits` (positive is down).
    void Drag(float canvasUnits);
    /// Places the content for the current normalized position.
    void Apply();
    /// Makes sure the engine routes touches to the UI.
    void Awake() override;
};

} // namespace ff
