#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object while the renderer component is enabled and
// its object active. The material is one colour that multiplies the mesh's vertex colours (alpha below 1 is
// drawn blended, after the opaque meshes).
#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/color.h"

namespace pl {

class Mesh;

class MeshRenderer : public Component {
public:
    Color color = Color::white();
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh drawn: the shared mesh of the MeshFilter on this object, or null.
    [[nodiscard]] const Mesh* mesh() const;
    // World-space axis-aligned box around the drawn mesh: the mesh's bounds taken through the object's
    // transform. Without a mesh, a zero box at the object's position.
    [[nodiscard]] Bounds bounds() const;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
