#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// A vertical scroll area: the object's rectangle is the viewport, `content`
/// (a child) is moved up and down inside it by dragging or by code.
class ScrollView final : public Component {
    FF_COMPONENT(ScrollView)
public:
    Object* content = nullptr;
    /// 1 shows the top of the content, 0 the bottom.
    float verticalNormalizedPosition = 1.0f;

    /// Moves the content by a drag of `canvasUnits` (positive is down).
    void Drag(float canvasUnits);
    /// Places the content for the current normalized position.
    void Apply();
    void Describe(FieldList& f) override {
        f.Add("content", content);
        f.Add("verticalNormalizedPosition", verticalNormalizedPosition);
    }
};

} // namespace ff
