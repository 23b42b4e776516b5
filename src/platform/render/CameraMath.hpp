#pragma once
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ff {
class Camera;
class Object;

/// World to eye space in the GL convention (the eye looks along -z, +x to the
/// right): the camera object's +z becomes the viewing direction and its +x the
/// screen's right. The camera object's scale is ignored.
glm::mat4 ViewMatrix(const Object& camera);
/// The screen shape the scenes are framed for (16:9, the UI's reference canvas).
constexpr float kReferenceAspect = 16.0f / 9.0f;
/// Perspective projection with the camera's clip distances; `aspect` is
/// width / height. At kReferenceAspect or wider the camera's vertical field
/// of view (degrees) holds and a wider screen sees more at the sides; on a
/// narrower screen (a 4:3 tablet) the view keeps the width it has at 16:9
/// and sees more above and below, so nothing framed at 16:9 is cut off.
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);
/// Where a world point lands on a screen of `screenSize` pixels (origin at the
/// top-left, y down), or nothing when it is behind the eye.
std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, const glm::mat4& viewProjection, glm::vec2 screenSize);

} // namespace ff
