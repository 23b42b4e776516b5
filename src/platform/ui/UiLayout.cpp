/*
 * Resolves anchored rectangles into canvas units, then into screen pixels, and sets the order in
 * which UI objects are drawn. CanvasRect recurses up to a canvas or root and works out each
 * rectangle on the way back, and ScreenRect scales the result. Nothing is cached, so each call
 * reflects the components as they are and the screen size passed in.
 */
#include "platform/ui/UiLayout.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/scene/Engine.hpp"

namespace ff::ui_layout {

namespace {
// A rectangle this close to the safe area's edges (canvas units) still
// covers it: anchors and offsets in floats leave a little dust.
constexpr float kCoverSlack = 0.5f;
} // namespace

// At 1024 × 768 the ratios are 0.533 and 0.711; the smaller one keeps the full width visible.
float Scale(glm::vec2 screen) { return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight); }

Rect SurfaceRect(glm::vec2 screen) { return {glm::vec2(0.0f), screen / Scale(screen)}; }

Rect SafeArea(glm::vec2 screen) {
    const glm::vec2 reference{kReferenceWidth, kReferenceHeight};
    const glm::vec2 min = (SurfaceRect(screen).size() - reference) * 0.5f;
    return {min, min + reference};
}

Rect CanvasRect(const Object& object, glm::vec2 screen) {
    // A canvas's own RectTransform is not read, and a nested canvas starts again from the safe
    // area.
    if (object.GetComponent<Canvas>() || !object.parent()) return SafeArea(screen);
    const Rect parent = CanvasRect(*object.parent(), screen);
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return parent;
    const glm::vec2 psize = parent.size();
    const glm::vec2 amin = parent.min + rt->anchorMin * psize;
    const glm::vec2 amax = parent.min + rt->anchorMax * psize;
    // In a parent 1920 wide, anchors 0 and 1, sizeDelta -40 and pivot 0.5 give a width of 1880, a
    // pivot at 960 and a left edge of 20.
    const glm::vec2 size = (amax - amin) + rt->sizeDelta;
    const glm::vec2 pivotAt = amin + (amax - amin) * rt->pivot + rt->anchoredPosition;
    const glm::vec2 min = pivotAt - size * rt->pivot;
    return {min, min + size};
}

bool CoversSurface(const Object& object, glm::vec2 screen) {
    if (!object.GetComponent<Image>()) return false;
    const Rect r = CanvasRect(object, screen);
    const Rect safe = SafeArea(screen);
    return r.min.x <= safe.min.x + kCoverSlack && r.min.y <= safe.min.y + kCoverSlack &&
           r.max.x >= safe.max.x - kCoverSlack && r.max.y >= safe.max.y - kCoverSlack;
}

Rect ScreenRect(const Object& object, glm::vec2 screen) {
    Rect r = CanvasRect(object, screen);
    if (CoversSurface(object, screen)) {
        const Rect surface = SurfaceRect(screen);
        // Only ever grows the rectangle, so an image already larger than the surface keeps its
        // extent.
        r = {glm::min(r.min, surface.min), glm::max(r.max, surface.max)};
    }
    const float s = Scale(screen);
    return {r.min * s, r.max * s};
}

float GroupAlpha(const Object& object) {
    float alpha = 1.0f;
    for (const Object* o = &object; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    return alpha;
}

namespace {
void Walk(const Object& o, const std::function<void(const Object&)>& visit) {
    // Stopping here hides the whole subtree.
    if (!o.activeSelf() || o.destroyed()) return;
    // Visited before its children, so they draw over it.
    visit(o);
    for (const auto& child : o.children())
        if (!child->GetComponent<Canvas>()) Walk(*child, visit); // nested canvases draw on their own
}
} // namespace

void ForEachDrawn(const Engine& engine, const std::function<void(const Object&)>& visit) {
    // Canvases in hierarchy order, stable-sorted by their sort order.
    std::vector<const Object*> canvases;
    engine.ForEachObject([&](Object& o) {
        // Checks the ancestors too, because Walk starts at the canvas and looks only downwards.
        if (o.GetComponent<Canvas>() && o.activeInHierarchy()) canvases.push_back(&o);
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Object* a, const Object* b) {
        return a->GetComponent<Canvas>()->sortOrder < b->GetComponent<Canvas>()->sortOrder;
    });
    for (const Object* c : canvases) Walk(*c, visit);
}

} // namespace ff::ui_layout
