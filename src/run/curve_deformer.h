#pragma once
// CurveDeformer: when its object starts, shows a bent copy of its mesh: each vertex is lifted (local y) by
// deformationCurve(t) × curveScale, t running from 0 at the lowest to 1 at the highest coordinate along
// deformationAxis; normals are recomputed and a mesh collider on the object takes the bent shape. A mesh that
// is flat along the axis (every vertex at one coordinate) is left unbent.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/curve.h"
#include "platform/render/mesh.h"

namespace pl {

class MeshFilter;

class CurveDeformer : public Component {
public:
    enum class Axis { X = 0, Z = 1 };

    Curve deformationCurve = Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // Height of the bend, local units.
    float curveScale = 1.f;
    Axis deformationAxis = Axis::X;
    // Set at start: the object's filter, the copy it shows, and the copy's positions before bending.
    Ref<MeshFilter> meshFilter;
    MeshPtr deformedMesh;
    std::vector<Vector3> originalVertices;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Bends the copy from `originalVertices` (so bending again gives the same mesh) and hands it to the mesh
    // collider, if any.
    void DeformMesh();
};

}  // namespace pl
