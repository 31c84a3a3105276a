#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object while the renderer component is enabled and
// its object active. The material is one colour that multiplies the mesh's vertex colours (alpha below 1 is
// drawn blended, after the opaque meshes).
#include <memory>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/color.h"

namespace pl {

class Mesh;

class MeshRenderer final : public Component {
public:
    Color color = Color::white();
    bool castShadows = true;
    bool receiveShadows = true;
    // A simpler look for afar: drawn (and cast) instead of the MeshFilter's mesh while the centre of the
    // renderer's bounds lies farther than `farDistance` (world units, > 0) from the camera drawing it. Only the
    // drawing changes: bounds, culling and everything else go by the MeshFilter's mesh, so the far mesh should
    // lie within its bounds.
    std::shared_ptr<const Mesh> farMesh;
    float farDistance = 0.f;
    // A simpler shape cast into the sun's shadow map instead of the MeshFilter's mesh (the far mesh, where it is
    // drawn, casts instead of both): for a small caster whose shadow shows its outline only. It should lie
    // within the mesh's bounds and have the mesh's outline as the sun sees it.
    std::shared_ptr<const Mesh> shadowMesh;

    // The mesh drawn: the shared mesh of the MeshFilter on this object, or null.
    [[nodiscard]] const Mesh* mesh() const;
    // World-space axis-aligned box around the drawn mesh: the mesh's bounds taken through the object's
    // transform. Without a mesh, a zero box at the object's position.
    [[nodiscard]] Bounds bounds() const;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
