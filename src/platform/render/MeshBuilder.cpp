/*
 * Generates the unit shapes as indexed triangles with normals and picture coordinates. BuildMesh
 * picks a shape function, which fills a fresh MeshData through two helpers: AddVertex appends a
 * corner and hands back its index, and AddTriangle turns three such indices into a triangle.
 * Vertices must be added before the triangles that use them, because AddTriangle reads their
 * positions and normals to settle the winding. The shape code may therefore list corners in either
 * direction.
 */
#include "platform/render/MeshBuilder.hpp"

#include <cmath>

#include <glm/geometric.hpp>

namespace ff {

namespace {

constexpr float kPi = 3.14159265358979f;

// The first corner's normal stands for the whole triangle; on a curved shape it need only lie on
// the outward side.
void AddTriangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    // Wind the triangle to agree with its normal, whichever way it was listed.
    const glm::vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                                   m.vertices[c].position - m.vertices[a].position);
    // For the box's +y face, x × (x + z) gives (0, -1, 0) against a normal of (0, 1, 0): the dot
    // product is -1, so b and c trade places.
    if (glm::dot(n, m.vertices[a].normal) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint16_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    // Indices are 16 bits wide, so they wrap past 65536 vertices. The 16 × 32 sphere needs 17 × 33
    // = 561.
    return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// A flat square face with outward normal `n`; `u` and `v` span it and name the
// picture's right and down directions.
void AddFace(MeshData& m, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 c = n * 0.5f;
    const auto i0 = AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0.0f, 0.0f});
    const auto i1 = AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1.0f, 0.0f});
    const auto i2 = AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1.0f, 1.0f});
    const auto i3 = AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0.0f, 1.0f});
    AddTriangle(m, i0, i1, i2);
    AddTriangle(m, i0, i2, i3);
}

MeshData Box() {
    MeshData m;
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // On the four upright sides the picture's down direction is -y, which puts its top row at the
    // top of the box.
    AddFace(m, -z, x, -y);
    AddFace(m, z, -x, -y);
    AddFace(m, x, z, -y);
    AddFace(m, -x, -z, -y);
    AddFace(m, y, x, z);
    AddFace(m, -y, x, -z);
    return m;
}

MeshData Quad() {
    MeshData m;
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    const auto tl = AddVertex(m, {-0.5f, 0.5f, 0.0f}, n, {0.0f, 0.0f});
    const auto tr = AddVertex(m, {0.5f, 0.5f, 0.0f}, n, {1.0f, 0.0f});
    const auto br = AddVertex(m, {0.5f, -0.5f, 0.0f}, n, {1.0f, 1.0f});
    const auto bl = AddVertex(m, {-0.5f, -0.5f, 0.0f}, n, {0.0f, 1.0f});
    AddTriangle(m, tl, tr, br);
    AddTriangle(m, tl, br, bl);
    return m;
}

// `segments` must be at least 1, since the angles divide by it. With 40, the side takes 41 pairs
// and each cap a centre and 41 rim vertices: 82 + 84 = 166.
MeshData Cylinder(int segments) {
    MeshData m;
    // The side: a ring of vertex pairs, the seam duplicated for the picture.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(m, n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 0.0f});
        AddVertex(m, n * 0.5f - glm::vec3(0, 0.5f, 0), n, {u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Top vertices have even indices and bottom ones odd, so segment 0 makes the triangles 0,
        // 1, 3 and 0, 3, 2.
        const auto t0 = static_cast<std::uint16_t>(2 * i), b0 = static_cast<std::uint16_t>(2 * i + 1);
        const auto t1 = static_cast<std::uint16_t>(2 * i + 2), b1 = static_cast<std::uint16_t>(2 * i + 3);
        AddTriangle(m, t0, b0, b1);
        AddTriangle(m, t0, b1, t1);
    }
    // The two caps as fans around their centres.
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 n{0.0f, side, 0.0f};
        const auto centre = AddVertex(m, n * 0.5f, n, {0.5f, 0.5f});
        // The caps get rim vertices of their own because their normals point along y, while the
        // side's point outwards.
        const auto first = static_cast<std::uint16_t>(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec2 d{std::cos(a), std::sin(a)};
            // Maps the unit circle from -1..1 to 0..1, so the cap shows a round cut of the
            // picture.
            AddVertex(m, glm::vec3(d.x * 0.5f, side * 0.5f, d.y * 0.5f), n, d * 0.5f + 0.5f);
        }
        for (int i = 0; i < segments; ++i)
            AddTriangle(m, centre, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + i + 1));
    }
    return m;
}

MeshData Sphere(int rings, int segments) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        // Row 0 is the +y pole and the last row the -y pole, so v grows downwards.
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
            AddVertex(m, n * 0.5f, n,
                      {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    // A row holds one vertex more than there are segments, as the seam is doubled. With 32
    // segments, r = 1 and s = 0 give a = 33, b = 34, c = 66 and d = 67.
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(r * row + s), b = static_cast<std::uint16_t>(r * row + s + 1);
            const auto c = static_cast<std::uint16_t>((r + 1) * row + s), d = static_cast<std::uint16_t>((r + 1) * row + s + 1);
            // The pole rows collapse to points; skip their degenerate halves.
            if (r != 0) AddTriangle(m, a, c, b);
            if (r != rings - 1) AddTriangle(m, b, c, d);
        }
    return m;
}

} // namespace

MeshData BuildMesh(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Quad: return Quad();
    case MeshKind::Cylinder: return Cylinder(40);
    case MeshKind::Sphere: return Sphere(16, 32);
    }
    // Reached only by a value that is none of the enumerators.
    return Box();
}

} // namespace ff
