#pragma once
#include <glm/vec2.hpp>

namespace ff {

class Engine;
class Object;

/// What a finger reaches on the UI: the one hit test and the one rule for
/// "interactable", shared by the engine's tap dispatch, the renderers (dimmed
/// look, hand cursor, pressed look), the window and the driver.
namespace ui {

/// The topmost raycast target (an enabled Image or Label with raycastTarget)
/// under a screen point, in pixels. Content of a ScrollView counts only inside
/// the view's rectangle, and a CanvasGroup that does not block raycasts lets
/// taps through to what lies behind it. nullptr when nothing is hit.
Object* HitTest(const Engine& engine, glm::vec2 screenPoint);

/// The nearest object at or above `object` that carries an enabled Button:
/// the button a press on `object` would press. nullptr when there is none.
Object* ButtonOf(Object* object);

/// Whether the button on `buttonObject` answers taps: an enabled Button with
/// `interactable` set, active in the hierarchy, and every enabled CanvasGroup
/// on it and its ancestors interactable. false when it carries no Button.
bool IsInteractable(const Object& buttonObject);

/// The button a tap at this point would click, or nullptr (nothing there,
/// or the button under it is not interactable).
Object* TapTarget(const Engine& engine, glm::vec2 screenPoint);

} // namespace ui
} // namespace ff
