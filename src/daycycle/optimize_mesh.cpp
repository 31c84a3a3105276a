/*
 * Caches the object's MeshFilter and its shared mesh at start; without a filter the mesh is null.
 */
#include "daycycle/optimize_mesh.h"

#include "platform/core/game_object.h"

namespace pl {

void OptimizeMesh::Start() {
    _renderer = GetComponent<MeshFilter>();
    _mesh = _renderer ? _renderer->sharedMesh : nullptr;
}

}  // namespace pl
