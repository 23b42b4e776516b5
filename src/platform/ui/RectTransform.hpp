#pragma once
#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// A rectangle of the 2D UI, in reference-canvas units (the canvas is 1920 ×
/// 1080 at any screen size; see Canvas). Coordinates run right and down from
/// the top-left corner. Anchors are fractions of the parent's rectangle: equal
/// anchors pin the rectangle's pivot to one point, different anchors stretch
/// it with the parent. `sizeDelta` is the size beyond the anchors' span.
class RectTransform final : public Component {
    FF_COMPONENT(RectTransform)
public:
    FF_FIELD(glm::vec2, anchorMin){0.5f, 0.5f};
    FF_FIELD(glm::vec2, anchorMax){0.5f, 0.5f};
    FF_FIELD(glm::vec2, pivot){0.5f, 0.5f};
    FF_FIELD(glm::vec2, anchoredPosition){0.0f};
    FF_FIELD(glm::vec2, sizeDelta){100.0f, 100.0f};

    /// Sets a fixed-size rectangle whose top-left corner is `topLeft` from the
    /// parent's top-left corner (anchors and pivot there too).
    void SetTopLeft(glm::vec2 topLeft, glm::vec2 size);
    /// Stretches over the parent, inset by `inset` on every side.
    void Stretch(float inset = 0.0f);
};

/// An axis-aligned rectangle; min is the top-left corner.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

} // namespace ff
