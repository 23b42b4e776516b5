/*
 * Builds each mesh kind in a table and measures the result: its size and centre along each axis,
 * the length and direction of its normals, and the winding of its triangles. A second test ties
 * the quad's texture coordinates to its corner positions. The kind names serve only the failure
 * messages, so that a failing row can be told apart.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.hpp"

namespace ff {
namespace {

const char* Name(MeshKind k) {
    switch (k) {
    case MeshKind::Box: return "box";
    case MeshKind::Quad: return "quad";
    case MeshKind::Cylinder: return "cylinder";
    case MeshKind::Sphere: return "sphere";
    }
    return "?";
}

TEST(MeshBuilder, EveryShapeIsUnitSizedWithOutwardNormalsAndMatchingWinding) {
    struct Case {
        MeshKind kind;
        glm::vec3 extent; // full size along x, y, z
        // Set for shapes that enclose a volume. The quad lies in the plane z = 0 with its normals
        // along z, so the dot product of normal and position is 0 there and the outward check
        // would fail.
        bool closed;
    };
    const Case cases[] = {
        {MeshKind::Box, {1, 1, 1}, true},
        {MeshKind::Quad, {1, 1, 0}, false},
        {MeshKind::Cylinder, {1, 1, 1}, true},
        {MeshKind::Sphere, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        const MeshData m = BuildMesh(c.kind);
        ASSERT_FALSE(m.indices.empty()) << Name(c.kind);
        ASSERT_EQ(m.indices.size() % 3, 0u) << Name(c.kind);
        // Starts inside out so that the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << Name(c.kind);
            if (c.closed) {
                EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << Name(c.kind) << " normal points inwards";
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], c.extent[axis], 1e-3f) << Name(c.kind) << " axis " << axis;
            // The sum is twice the centre: -0.5 and 0.5 give 0.
            EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 1e-3f) << Name(c.kind) << " is not centred on axis " << axis;
        }
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& d = m.vertices[m.indices[i + 2]];
            // Its length is twice the triangle's area, so 0 means a degenerate one, and its
            // direction follows the index order: swapping two indices turns it against the vertex
            // normals.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 0.0f) << Name(c.kind) << " has a degenerate triangle at " << i;
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << Name(c.kind) << " triangle " << i;
        }
    }
}

TEST(MeshBuilder, QuadShowsItsPictureUprightToAViewerOnTheMinusZSide) {
    // Looking along +z from the -z side, +x is on the viewer's right and +y up:
    // the picture's top-left texel must sit at the top-left corner.
    const MeshData quad = BuildMesh(MeshKind::Quad);
    for (const MeshVertex& v : quad.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0.0f, 0.0f, -1.0f));
        EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-6f) << "u must grow to the viewer's right";
        EXPECT_NEAR(v.uv.y, 0.5f - v.position.y, 1e-6f) << "v must grow downwards from the top row";
    }
}

} // namespace
} // namespace ff
