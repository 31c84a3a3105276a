#pragma once
// OptimizeMesh: holds a mesh-simplification quality for its object's mesh. When its object starts it takes the
// object's MeshFilter and that filter's shared mesh; nothing reads them or the quality, so nothing that is
// drawn changes.
#include "platform/core/component.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

namespace pl {

class OptimizeMesh : public Component {
public:
    // 0 (coarsest) to 1 (unchanged).
    float _quality = 0.5f;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    [[nodiscard]] MeshFilter* filter() const { return _renderer.get(); }
    [[nodiscard]] const MeshPtr& mesh() const { return _mesh; }

private:
    Ref<MeshFilter> _renderer;
    MeshPtr _mesh;
};

}  // namespace pl
