#pragma once
// GlMeshCache: the GPU copies of meshes, keyed by the Mesh object and uploaded again when its version()
// changes. Entries that were not asked for during kKeepFrames frames, or whose mesh was freed, are dropped
// in EndFrame. Needs a current GL context for every call, including destruction.
//
// Each entry has two vertex arrays:
//  - lit: the mesh's own vertices (location 0 position, 1 normal, recalculated when the mesh has none, 2
//    colour as RGBA8, white when the mesh has none) for the lit pass;
//  - shared: one vertex per distinct position (location 0 position, 3 "hull normal": the normalised sum of
//    the normals of all the mesh's vertices at that position), indexed so that faces share corners. The
//    passes that need only positions draw it (shadow depth, outline shells): a flat-shaded mesh, whose faces
//    share no vertices, shrinks there to a few vertices per corner, and its shell extrudes without cracks.
// Locations 4 to 11 are per-instance attributes (divisor 1) that the renderer points at its instance buffer
// before each draw (see GlInstance).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/mesh.h"

namespace pl {

// Per-instance data of a mesh draw, as the lit, shadow and outline shaders read it (96 bytes).
struct GlInstance {
    float modelRows[12];    // locations 4..6: the rows of the object-to-world matrix's upper 3x4 part
    float normalMatrix[9];  // locations 7..9: columns of the inverse transpose of its 3x3 part
    std::uint8_t color[4];  // location 10: the renderer's colour (outline pass: the outline's), RGBA8
    float params[2];        // location 11: x receive shadows (0/1), y outline width in pixels
};
static_assert(sizeof(GlInstance) == 96);

class GlMeshCache {
public:
    static constexpr std::uint64_t kKeepFrames = 240;

    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned sharedVao = 0, sharedVbo = 0, sharedIbo = 0;
        int indexCount = 0;
        int vertexCount = 0, sharedVertexCount = 0;  // lit and shared vertex arrays
        std::uint64_t lastUsed = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded copy of the mesh (uploading it now if new or changed); null for a mesh without triangles.
    const Entry* Get(const std::shared_ptr<const Mesh>& mesh);
    // Binds `entry`'s lit or shared vertex array and points its instance attributes (locations 4..11) at
    // `instanceBuffer`, starting at instance `first`.
    static void BindInstances(const Entry& entry, bool shared, unsigned instanceBuffer, std::size_t first);
    // Drops stale entries; call once per frame.
    void EndFrame();

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] std::uint64_t uploads() const { return uploads_; }

private:
    void Upload(Entry& e, const Mesh& mesh);
    static void Release(Entry& e);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::uint64_t frame_ = 1;
    std::uint64_t uploads_ = 0;
};

}  // namespace pl
