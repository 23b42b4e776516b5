#pragma once
#include <functional>

#include <glm/vec2.hpp>

#include "platform/ui/RectTransform.hpp"

namespace ff {

class Engine;

/// Lays the UI out on the reference canvas of 1920 × 1080 scaled to the
/// screen: the scale keeps the whole reference area visible, and the canvas
/// grows in the other direction to fill the screen.
namespace ui_layout {

constexpr float kReferenceWidth = 1920.0f;
constexpr float kReferenceHeight = 1080.0f;

/// Screen pixels per canvas unit.
float Scale(glm::vec2 screenSize);
/// The rectangle of a UI object in canvas units (the canvas root fills the
/// screen); an object without a RectTransform takes its parent's rectangle.
Rect CanvasRect(const Object& object, glm::vec2 screenSize);
/// The same rectangle in screen pixels.
Rect ScreenRect(const Object& object, glm::vec2 screenSize);
/// Product of the alphas of every CanvasGroup on the object and its ancestors.
float GroupAlpha(const Object& object);
/// Visits every active object under the canvases, in drawing order (back to front).
void ForEachDrawn(const Engine& engine, const std::function<void(const Object&)>& visit);

} // namespace ui_layout
} // namespace ff
