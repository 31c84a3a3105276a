#pragma once
// MeshFilter: which mesh its object shows. The mesh is shared: changing it changes every filter (and collider)
// that holds the same pointer; a component that bends its own copy makes one (std::make_shared<Mesh>(*mesh))
// and sets it here.
#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace pl {

class MeshFilter : public Component {
public:
    MeshPtr sharedMesh;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
