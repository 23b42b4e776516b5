#pragma once
#include <map>

#include <glm/vec2.hpp>

#include "platform/scene/EngineExtension.hpp"

namespace ff {

class Engine;
class Object;
struct InputEvent;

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

/// Routes touches to the UI, one event at a time in the order they came: a
/// press remembers the button (ButtonOf the hit) and the scroll view under
/// it; a move drags that scroll view by the finger's vertical step; a release
/// clicks the pressed button when it is released over that same button and is
/// interactable then. Each touch id is followed on its own.
class TouchRouter final : public EngineExtension {
public:
    /// Handles one queued event of `engine` (events other than touches are ignored).
    void Route(Engine& engine, const InputEvent& event);
    /// The engine's turn for each input event of a frame: Route.
    void OnInput(Engine& engine, const InputEvent& event) override { Route(engine, event); }
    /// The button object the touch pressed and has not released yet, or
    /// nullptr: what the window draws in its pressed look (while the pointer
    /// is still over it).
    Object* PressedButton(int touchId) const;
    /// The button a touch last clicked and when, in real seconds since the
    /// engine started: the start of its spring back (PressScale).
    struct Release {
        Object* button = nullptr;
        double at = 0.0;
    };
    const Release& lastRelease() const { return release_; }
    /// Drops every press whose button or scroll view is being destroyed; the
    /// engine calls it before such objects are freed.
    void ForgetDestroyed() override;

private:
    struct Press {
        Object* button = nullptr;
        Object* scroll = nullptr;
        glm::vec2 last{0.0f}; // where the finger was at its previous event, pixels
    };
    std::map<int, Press> presses_; // by touch id
    Release release_;
};

/// A held button is drawn at this fraction of its size.
inline constexpr float kPressedScale = 0.94f;
/// Seconds a released button takes to spring back to its size.
inline constexpr double kSpringSeconds = 0.15;

/// The size a button is drawn at, as a fraction of its own: kPressedScale
/// while `held` (pressed, the pointer still on it), then back to 1 over
/// kSpringSeconds of real time after its release, eased out with a slight
/// overshoot (about 1.006 at most); 1 otherwise. Settles on exactly 1, so an
/// idle screen stops changing.
float PressScale(const Engine& engine, const Object& button, bool held);

/// The engine's touch router, made on first use (every Button and ScrollView
/// makes it as it wakes, so touches reach the UI from the first frame).
TouchRouter& TouchesOf(const Engine& engine);

} // namespace ui
} // namespace ff
