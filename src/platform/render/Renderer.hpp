#pragma once
#include <string>

#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

class Texture;

/// The surface of a 3D shape: a colour and an optional picture multiplied by it.
struct Material {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    const Texture* mainTexture = nullptr;
};

/// The simple shapes the renderer draws, each of unit size before the object's
/// scale: a box, a flat card (quad facing -z, picture on it), a disc-like
/// cylinder along y, a sphere.
enum class MeshKind { Box, Quad, Cylinder, Sphere };

/// Draws its object's transform as a shape with a material.
class Renderer final : public Component {
    FF_COMPONENT(Renderer)
public:
    MeshKind mesh = MeshKind::Box;
    Material material;

    void Describe(FieldList& f) override;
};

} // namespace ff
