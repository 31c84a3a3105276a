/*
 * Looks the mesh up through the MeshFilter on the same object at each call and caches nothing, so
 * a swapped sharedMesh shows in the next mesh() or bounds().
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

namespace pl {

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m) return Bounds{transform().position(), Vector3{0.f}};
    return TransformBounds(m->bounds(), transform().localToWorldMatrix());
}

}  // namespace pl
