#pragma once
#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class Engine;

/// A perspective camera looking along its object's +z. The main camera is the
/// first active one on an object tagged "MainCamera".
class Camera final : public Component {
    FF_COMPONENT(Camera)
public:
    /// Vertical field of view on a 16:9 screen or a wider one, degrees (a
    /// narrower screen keeps the horizontal view of 16:9; see ProjectionMatrix).
    FF_FIELD(float, fieldOfView) = 60.0f;
    /// Distances of the clipping planes, scene units.
    FF_FIELD(float, nearClip) = 0.1f;
    FF_FIELD(float, farClip) = 100.0f;
    FF_FIELD(Color, background){0.18f, 0.2f, 0.26f, 1.0f};
};

/// The camera on the first active object tagged "MainCamera" whose camera is
/// enabled, or nullptr.
Camera* MainCamera(const Engine& engine);

} // namespace ff
