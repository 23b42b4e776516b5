#pragma once
#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

/// A perspective camera looking along its object's +z. The main camera is the
/// first active one on an object tagged "MainCamera".
class Camera final : public Component {
    FF_COMPONENT(Camera)
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 100.0f;
    Color background{0.18f, 0.2f, 0.26f, 1.0f};

    void Describe(FieldList& f) override {
        f.Add("fieldOfView", fieldOfView);
        f.Add("background", background);
    }
};

} // namespace ff
