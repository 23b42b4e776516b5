#pragma once
#include <string>

#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

/// The surface of a 3D shape: a colour and an optional picture multiplied by
/// it. A renderer lists these two fields as its own.
struct Material {
    FF_MEMBER_LIST()
    FF_FIELD(Color, color){1.0f, 1.0f, 1.0f, 1.0f};
    FF_FIELD(const Texture*, mainTexture) = nullptr;
};

/// The simple shapes the renderer draws, each of unit size before the object's
/// scale: a box, a flat card (quad facing -z, picture on it), a disc-like
/// cylinder along y, a sphere.
enum class MeshKind { Box, Quad, Cylinder, Sphere };

/// Draws its object's transform as a shape with a material.
class Renderer final : public Component {
    FF_COMPONENT(Renderer)
public:
    FF_FIELD(MeshKind, mesh) = MeshKind::Box;
    FF_FIELD(Material, material);
};

} // namespace ff
