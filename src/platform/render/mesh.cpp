/*
 * Holds the geometry arrays and replaces each one whole through its setter. The setters, Clear and
 * RecalculateNormals end in Touch, which is how holders of the mesh notice a change. Vertices
 * should be set before triangles, which are checked against them, and both before recalculating
 * normals.
 */
#include "platform/render/mesh.h"

#include "platform/core/log.h"

namespace pl {

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    // Eight indices give whole = 6 and dropped = 2.
    const std::size_t whole = indices.size() - indices.size() % 3;
    std::size_t dropped = indices.size() - whole;
    // The check uses the vertices present now, so triangles set first on an empty mesh would all
    // be dropped. A later SetVertices with fewer vertices does not repeat the check; IsValid
    // reports the stale indices.
    const std::size_t n = vertices_.size();
    std::vector<std::uint32_t> kept;
    kept.reserve(whole);
    for (std::size_t i = 0; i < whole; i += 3) {
        if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) {
            dropped += 3;
            continue;
        }
        kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped > 0)
        Log::Warning("Mesh '" + name + "': dropped " + std::to_string(dropped) +
                     " triangle indices that were out of range or incomplete");
    triangles_ = std::move(kept);
    RecalculateBounds();
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    // The name stays, and the version still goes up rather than being reset, so a cleared mesh is
    // seen as changed.
    bounds_ = Bounds();
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(vertices_.size(), Vector3{0.f});
    // Indices are used without a range check, so the triangles must fit the current vertices.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // The cross product's length is twice the face's area: summing it weights by area.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sum[a] += face;
        sum[b] += face;
        sum[c] += face;
    }
    for (Vector3& n : sum) {
        const float len = glm::length(n);
        // Besides unused vertices, this catches faces whose normals cancel out, where a division
        // would give NaN or infinity.
        n = len > 1e-20f ? n / len : Vector3{0.f, 1.f, 0.f};
    }
    normals_ = std::move(sum);
    Touch();
}

bool Mesh::IsValid() const {
    const std::size_t n = vertices_.size();
    auto fits = [n](std::size_t s) { return s == 0 || s == n; };
    if (!fits(normals_.size()) || !fits(colors_.size()) || !fits(uv_.size())) return false;
    if (triangles_.size() % 3 != 0) return false;
    for (std::uint32_t i : triangles_)
        if (i >= n) return false;
    return true;
}

}  // namespace pl
