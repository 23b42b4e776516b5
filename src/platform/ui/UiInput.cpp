#include "platform/ui/UiInput.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff::ui {

namespace {

bool IsRaycastTarget(const Object& o) {
    const auto* image = o.GetComponent<Image>();
    const auto* label = o.GetComponent<Label>();
    return (image && image->enabled() && image->raycastTarget) || (label && label->enabled() && label->raycastTarget);
}

// A group that does not block raycasts lets taps pass through everything in
// it, while a non-interactable one still catches them (its buttons just do not click).
bool GroupsBlockRaycasts(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

// Scroll content is drawn clipped to its view, so it can only be reached there.
bool InsideEnclosingViews(const Object& object, glm::vec2 point, glm::vec2 screenSize) {
    for (const Object* o = object.parent(); o; o = o->parent())
        if (const auto* scroll = o->GetComponent<ScrollView>(); scroll && scroll->enabled())
            if (!ui_layout::ScreenRect(*o, screenSize).Contains(point)) return false;
    return true;
}

} // namespace

Object* HitTest(const Engine& engine, glm::vec2 point) {
    Object* top = nullptr;
    ui_layout::ForEachDrawn(engine, [&](const Object& o) {
        if (!IsRaycastTarget(o) || !GroupsBlockRaycasts(o)) return;
        if (ui_layout::ScreenRect(o, engine.screenSize).Contains(point) &&
            InsideEnclosingViews(o, point, engine.screenSize))
            top = const_cast<Object*>(&o);
    });
    return top;
}

Object* ButtonOf(Object* object) {
    for (Object* o = object; o; o = o->parent())
        if (const auto* b = o->GetComponent<Button>(); b && b->enabled()) return o;
    return nullptr;
}

bool IsInteractable(const Object& buttonObject) {
    const auto* b = buttonObject.GetComponent<Button>();
    if (!b || !b->enabled() || !b->interactable || !buttonObject.activeInHierarchy()) return false;
    for (const Object* o = &buttonObject; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

Object* TapTarget(const Engine& engine, glm::vec2 point) {
    Object* button = ButtonOf(HitTest(engine, point));
    return button && IsInteractable(*button) ? button : nullptr;
}

} // namespace ff::ui
