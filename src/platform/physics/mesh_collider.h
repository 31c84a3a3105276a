#pragma once
// MeshCollider: a static triangle mesh in the object's local space (vertices scaled by the lossy scale). It never
// becomes part of a body's shape: with a Rigidbody on the object it moves with the body as a one-way surface.
// Rays see a triangle from the side of cross(b - a, c - a) only (see RaycastOptions::hitBackfaces). A body that
// touches a triangle's edge or corner from the front at a shallow angle (within 30 degrees of the face normal) is
// pushed along the face normal, so bodies slide smoothly over the joins between triangles and between
// neighbouring mesh colliders (track slots laid end to end); steeper contacts keep the edge's normal.
#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace pl {

class MeshCollider : public Collider {
public:
    // Replaces the mesh (an empty mesh leaves the collider without a shape). Indices come three per
    // triangle; a trailing partial triangle and triangles with an index past the vertices are dropped with a
    // warning, as are vertices that are not finite.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    void ClearMesh();
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
    [[nodiscard]] std::size_t triangleCount() const { return indices_.size() / 3; }

protected:
    [[nodiscard]] detail::ShapeDesc shapeDesc() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace pl
