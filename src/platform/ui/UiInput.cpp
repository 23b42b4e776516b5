/*
 * Decides which UI object a screen point reaches, and turns touch events into scrolling and
 * clicks. HitTest finds the topmost target, ButtonOf climbs from it to a button, and
 * IsInteractable decides whether that button answers. TouchRouter keeps one press per touch id
 * from down to up and runs the same hit test at both ends. It holds plain object pointers, so
 * ForgetDestroyed has to run before those objects are freed. The last click it records drives the
 * spring in PressScale.
 */
#include "platform/ui/UiInput.hpp"

#include "platform/input/Input.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/schedule/Easing.hpp"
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
Object* ScrollOf(Object* hit) {
    for (Object* o = hit; o; o = o->parent())
        if (o->GetComponent<ScrollView>()) return o;
    return nullptr;
}

// Starts at the parent, so a scroll view is not clipped by itself; with nested views the point
// must lie inside every enabled one.
bool InsideEnclosingViews(const Object& object, glm::vec2 point, glm::vec2 screenSize) {
    for (const Object* o = object.parent(); o; o = o->parent())
        if (const auto* scroll = o->GetComponent<ScrollView>(); scroll && scroll->enabled())
            if (!ui_layout::ScreenRect(*o, screenSize).Contains(point)) return false;
    return true;
}

} // namespace

Object* HitTest(const Engine& engine, glm::vec2 point) {
    Object* top = nullptr;
    // Objects arrive back to front, so each match replaces the one before and the last is on top.
    // A target without a button still covers the buttons behind it.
    ui_layout::ForEachDrawn(engine, [&](const Object& o) {
        if (!IsRaycastTarget(o) || !GroupsBlockRaycasts(o)) return;
        if (ui_layout::ScreenRect(o, engine.screenSize).Contains(point) &&
            InsideEnclosingViews(o, point, engine.screenSize))
            top = const_cast<Object*>(&o);
    });
    return top;
}

// A disabled Button is passed over and the climb goes on, so a press may land on a button further
// up.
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

void TouchRouter::Route(Engine& engine, const InputEvent& event) {
    using Type = InputEvent::Type;
    if (event.type == Type::TouchDown) {
        Object* hit = HitTest(engine, event.position);
        // The button is remembered even if it is not interactable now, since that is checked at
        // release. A second down with the same id replaces the first press.
        presses_[event.touchId] = {ButtonOf(hit), ScrollOf(hit), event.position};
        return;
    }
    auto it = presses_.find(event.touchId);
    // Moves and releases of a touch whose press was not recorded are ignored.
    if (it == presses_.end()) return;
    if (event.type == Type::TouchMove) {
        Press& press = it->second;
        // Drag takes canvas units: at a scale of 0.5, a finger step of 10 pixels moves the content
        // by 20.
        if (press.scroll)
            if (auto* scroll = press.scroll->GetComponent<ScrollView>())
                scroll->Drag((event.position.y - press.last.y) / ui_layout::Scale(engine.screenSize));
        press.last = event.position;
        return;
    }
    if (event.type != Type::TouchUp) return;
    // Copied out first, because erasing the press invalidates the iterator. The press is gone
    // before Click runs, so PressedButton no longer reports it by then.
    Object* pressed = it->second.button;
    presses_.erase(it);
    // A click needs the release over the same button as the press.
    if (!pressed || pressed != ButtonOf(HitTest(engine, event.position)) || !IsInteractable(*pressed)) return;
    // It was drawn held down: it springs back as it clicks.
    release_ = {pressed, engine.time().realtimeSinceStartup};
    pressed->GetComponent<Button>()->Click();
}

Object* TouchRouter::PressedButton(int touchId) const {
    auto it = presses_.find(touchId);
    return it == presses_.end() ? nullptr : it->second.button;
}

void TouchRouter::ForgetDestroyed() {
    if (release_.button && release_.button->destroyed()) release_ = {};
    // Only the dead pointer is cleared and the press stays, so a touch whose button is gone can
    // still drag its scroll view.
    for (auto& [id, press] : presses_) {
        if (press.button && press.button->destroyed()) press.button = nullptr;
        if (press.scroll && press.scroll->destroyed()) press.scroll = nullptr;
    }
}

TouchRouter& TouchesOf(const Engine& engine) { return engine.Extension<TouchRouter>(); }

float PressScale(const Engine& engine, const Object& button, bool held) {
    if (held) return kPressedScale;
    const TouchRouter::Release& release = TouchesOf(engine).lastRelease();
    // One release is remembered, so clicking a second button ends the first one's spring at once.
    if (release.button != &button) return 1.0f;
    const double t = (engine.time().realtimeSinceStartup - release.at) / kSpringSeconds;
    // Past the spring time the size is exactly 1, not the curve's rounded end value.
    if (t >= 1.0 || t < 0.0) return 1.0f;
    // Maps the curve's 0 to 1 onto 0.94 to 1; 0.075 seconds after the release, t is 0.5.
    return kPressedScale + (1.0f - kPressedScale) * static_cast<float>(ease::OutBack(t));
}

} // namespace ff::ui
