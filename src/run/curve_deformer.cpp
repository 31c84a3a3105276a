/*
 * Bends a private copy of the object's mesh along a curve. Start makes the copy and saves its
 * unbent positions; DeformMesh rebuilds the shape from those and updates the normals and the
 * collider, and does nothing until Start has made the copy.
 */
#include "run/curve_deformer.h"

#include <algorithm>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"

namespace pl {

void CurveDeformer::Start() {
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) {
        Log::Warning("CurveDeformer on '" + gameObject().name + "': no mesh to bend");
        return;
    }
    meshFilter = filter;
    // Other objects may show the same shared mesh; bending it directly would bend them all.
    deformedMesh = std::make_shared<Mesh>(*filter->sharedMesh);
    filter->sharedMesh = deformedMesh;
    originalVertices = deformedMesh->vertices();
    DeformMesh();
}

void CurveDeformer::DeformMesh() {
    if (!deformedMesh) return;
    const auto along = [this](const Vector3& v) { return deformationAxis == Axis::X ? v.x : v.z; };
    std::vector<Vector3> bent = originalVertices;
    if (!bent.empty()) {
        const auto [lo, hi] = std::minmax_element(
            bent.begin(), bent.end(), [&](const Vector3& a, const Vector3& b) { return along(a) < along(b); });
        const float min = along(*lo);
        const float span = along(*hi) - min;
        // The test avoids dividing by zero on a flat mesh. With coordinates from -2 to 2, a vertex
        // at 1 gets t = 3/4. Only y changes, so the measured range along x or z stays valid during
        // the loop.
        if (span > 0.f)
            for (Vector3& v : bent) v.y += deformationCurve.Evaluate((along(v) - min) / span) * curveScale;
    }
    deformedMesh->SetVertices(std::move(bent));
    deformedMesh->RecalculateNormals();
    if (MeshCollider* collider = GetComponent<MeshCollider>()) {
        collider->ClearMesh();
        collider->SetMesh(deformedMesh->vertices(), deformedMesh->triangles());
    }
}

}  // namespace pl
