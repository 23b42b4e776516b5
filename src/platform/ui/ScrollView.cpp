#include "platform/ui/ScrollView.hpp"

#include <algorithm>

#include "platform/scene/Engine.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff {

namespace {
// How far the content can move: its height beyond the viewport's, canvas units.
float Travel(const ScrollView& s) {
    const Object* content = s.content.get();
    if (!content) return 0.0f;
    const glm::vec2 screen = s.engine().screenSize;
    const float view = ui_layout::CanvasRect(*s.gameObject(), screen).size().y;
    const auto* rt = content->GetComponent<RectTransform>();
    const float height = rt ? ui_layout::CanvasRect(*content, screen).size().y : view;
    return std::max(0.0f, height - view);
}
} // namespace

void ScrollView::Drag(float canvasUnits) {
    const float travel = Travel(*this);
    if (travel <= 0.0f) return;
    // Dragging down shows what is above: towards the top (1).
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition + canvasUnits / travel, 0.0f, 1.0f);
    Apply();
}

void ScrollView::Apply() {
    if (!content) return;
    auto* rt = content->GetComponent<RectTransform>();
    if (!rt) return;
    rt->anchoredPosition.y = -(1.0f - std::clamp(verticalNormalizedPosition, 0.0f, 1.0f)) * Travel(*this);
}

void ScrollView::Awake() { ui::TouchesOf(engine()); }

} // namespace ff
