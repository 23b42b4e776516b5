#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Renderer.hpp"

namespace ff {

/// One corner of a triangle: object-space position and normal, and the
/// picture coordinate (u to the right, v down from the picture's top row).
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
};

/// Indexed triangles. Every triangle winds so that (b - a) × (c - a) points
/// along its vertices' normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

/// The shape of `kind` at unit size, centred on the origin: the box is 1 × 1 × 1;
/// the quad is 1 × 1 in the xy plane, facing -z, so that a viewer on the -z side
/// looking along +z sees its picture upright with u growing along +x; the
/// cylinder is 1 across and 1 tall along y; the sphere is 1 across.
MeshData BuildMesh(MeshKind kind);

} // namespace ff
