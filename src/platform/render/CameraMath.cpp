#include "platform/render/CameraMath.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/Object.hpp"

namespace ff {

glm::mat4 ViewMatrix(const Object& camera) {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), camera.position()) * glm::mat4_cast(camera.rotation());
    // The scene looks along +z while GL eyes look along -z: mirror z after
    // moving into the camera's frame, which keeps +x on the right.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect) {
    const float nearClip = std::max(camera.nearClip, 1e-3f);
    const float farClip = std::max(camera.farClip, nearClip * 2.0f);
    aspect = std::max(aspect, 1e-3f);
    float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
    // Narrower than 16:9: widen the vertical angle until the horizontal one
    // is what 16:9 shows.
    if (aspect < kReferenceAspect)
        fov = std::min(2.0f * std::atan(std::tan(fov * 0.5f) * kReferenceAspect / aspect), glm::radians(179.0f));
    return glm::perspective(fov, aspect, nearClip, farClip);
}

std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, const glm::mat4& viewProjection, glm::vec2 screenSize) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y);
}

Camera* MainCamera(const Engine& engine) {
    for (Object* o : engine.FindGameObjectsWithTag("MainCamera"))
        if (auto* cam = o->GetComponent<Camera>(); cam && cam->enabled()) return cam;
    return nullptr;
}

} // namespace ff
