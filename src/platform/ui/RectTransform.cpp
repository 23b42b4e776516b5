/*
 * Both placements overwrite all five layout fields, so nothing of an earlier placement lingers.
 */
#include "platform/ui/RectTransform.hpp"

namespace ff {

void RectTransform::SetTopLeft(glm::vec2 topLeft, glm::vec2 size) {
    anchorMin = anchorMax = pivot = glm::vec2(0.0f);
    anchoredPosition = topLeft;
    sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    anchoredPosition = glm::vec2(0.0f);
    // An inset of 10 gives -20, ten units per side.
    sizeDelta = glm::vec2(-2.0f * inset);
}

} // namespace ff
