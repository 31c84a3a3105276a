/*
 * Filters a triangle list down to usable triangles, stores it and exposes it to the physics shape
 * by pointer. Replacing or clearing the mesh ends in ShapeChanged, after both arrays are updated.
 */
#include "platform/physics/mesh_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    // With 8 indices, 2 are trailing and the loop below reads two triangles, at t = 0 and t = 3.
    const std::size_t trailing = indices.size() % 3;
    std::size_t dropped = 0;
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size() - trailing);
    // The range test comes first because it guards the element access. Unusable vertices stay in
    // the array, as removing them would shift the indices of the others.
    const auto usable = [&](std::uint32_t i) {
        if (i >= vertices.size()) return false;
        const Vector3& v = vertices[i];
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (usable(indices[t]) && usable(indices[t + 1]) && usable(indices[t + 2])) {
            kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
        } else {
            ++dropped;
        }
    }
    if (trailing || dropped)
        Log::Warning("MeshCollider on '" + gameObject().name + "': dropped " + std::to_string(dropped) +
                     " triangles with an index past the vertices or a vertex that is not finite, and " +
                     std::to_string(trailing) + " trailing indices");
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    ShapeChanged();
}

void MeshCollider::ClearMesh() {
    vertices_.clear();
    indices_.clear();
    ShapeChanged();
}

detail::ShapeDesc MeshCollider::shapeDesc() const {
    detail::ShapeDesc s;
    s.kind = detail::ShapeDesc::Kind::Mesh;
    // Points at the members without copying, so the description must not outlive this collider.
    s.vertices = &vertices_;
    s.indices = &indices_;
    return s;
}

}  // namespace pl
