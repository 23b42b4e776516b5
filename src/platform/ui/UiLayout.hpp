#pragma once
#include <functional>

#include <glm/vec2.hpp>

#include "platform/ui/RectTransform.hpp"

namespace ff {

class Engine;

/// Lays the UI out on the reference canvas of 1920 × 1080 scaled to the
/// screen. The scale keeps the whole reference area visible; on a screen of
/// another shape the surface is wider (a phone held sideways) or taller (a
/// 4:3 tablet) than it, and the reference area sits in its middle as the safe
/// area. Canvases lay their UI out in the safe area, so panels and buttons
/// never reach past it; an image that covers the whole safe area (a
/// full-screen background or a dimming veil) is drawn and caught taps over
/// the whole surface instead, so no bars show beside the picture.
namespace ui_layout {

constexpr float kReferenceWidth = 1920.0f;
constexpr float kReferenceHeight = 1080.0f;

/// Screen pixels per canvas unit (1 at 1920 × 1080, 0.361 at 844 × 390).
float Scale(glm::vec2 screenSize);
/// The whole screen in canvas units: {0, 0} to screenSize / Scale (2338 ×
/// 1080 at 844 × 390, 1920 × 1440 at 1024 × 768).
Rect SurfaceRect(glm::vec2 screenSize);
/// The 1920 × 1080 reference area centred on the surface, canvas units
/// (min.x is 209 at 844 × 390, min.y is 180 at 1024 × 768, 0 at 16:9).
Rect SafeArea(glm::vec2 screenSize);
/// The rectangle a UI object is laid out in, canvas units: a canvas (or a
/// root without one) is the safe area, the rest follow their RectTransform
/// inside their parent; an object without a RectTransform takes its
/// parent's rectangle. Children are laid out inside this rectangle.
Rect CanvasRect(const Object& object, glm::vec2 screenSize);
/// Where the object is drawn and taken taps, screen pixels: its CanvasRect
/// scaled, grown to the whole surface when the object is an image that
/// covers the safe area (its children stay in the safe area).
Rect ScreenRect(const Object& object, glm::vec2 screenSize);
/// Whether the object is a full-screen image, grown over the whole surface:
/// it has an Image and its CanvasRect holds the whole safe area.
bool CoversSurface(const Object& object, glm::vec2 screenSize);
/// Product of the alphas of every CanvasGroup on the object and its ancestors.
float GroupAlpha(const Object& object);
/// Visits every active object under the canvases, in drawing order (back to front).
void ForEachDrawn(const Engine& engine, const std::function<void(const Object&)>& visit);

} // namespace ui_layout
} // namespace ff
