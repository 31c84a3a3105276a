#pragma once
// Mesh: triangle geometry in its object's local space, shared by reference (std::shared_ptr) between mesh
// filters, mesh colliders and the renderer. The per-vertex arrays (normals, colours, uvs) are used only when
// their length equals the vertex count; the renderer takes missing normals as recalculated ones and missing
// colours as white.
//
// Triangles list three vertex indices each. A face is the front face when its vertices run clockwise seen
// from the front; its normal is normalize(cross(v1 - v0, v2 - v0)) (left-handed world, see math.h).
//
// Every change bumps version(), so a renderer or a collider can tell that it must upload or rebuild. Setting
// the vertices or the triangles recalculates the bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bounds.h"
#include "platform/render/color.h"

namespace pl {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;

    [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<Vector3>& normals() const { return normals_; }
    [[nodiscard]] const std::vector<Color>& colors() const { return colors_; }
    [[nodiscard]] const std::vector<Vector2>& uv() const { return uv_; }
    [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    [[nodiscard]] std::size_t vertexCount() const { return vertices_.size(); }
    [[nodiscard]] std::size_t triangleCount() const { return triangles_.size() / 3; }
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    // One colour for every vertex.
    void SetColor(const Color& c) { SetColors(std::vector<Color>(vertices_.size(), c)); }
    void SetUVs(std::vector<Vector2> uv);
    // A list whose length is not a multiple of three loses its tail; triangles with an index outside the
    // vertices are dropped. Either is logged as a warning.
    void SetTriangles(std::vector<std::uint32_t> indices);
    // Drops all geometry.
    void Clear();

    // Bounds of all vertices (an empty mesh gives a zero box at the origin).
    void RecalculateBounds();
    // Per vertex: the normalised sum of the area-weighted normals of the faces using it (flat shading when
    // faces share no vertices); a vertex in no face gets +y.
    void RecalculateNormals();

    // True when the arrays are consistent: every per-vertex array empty or of the vertex count, triangles a
    // multiple of three and in range.
    [[nodiscard]] bool IsValid() const;

private:
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace pl
