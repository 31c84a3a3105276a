/*
 * Turns meshes into GL buffers and keeps them while they are in use. Get finds or creates the
 * entry for a mesh, calls Upload when the entry is new, belongs to another mesh or has an old
 * version, and stamps it with frame_. Upload builds two vertex sets from the same triangles, one
 * as authored and one merged by position. The renderer then calls BindInstances before a draw to
 * attach its per-instance data. EndFrame releases stale entries and advances frame_, so it must
 * run once per frame for ages to count in frames.
 */
#include "platform/render/gl/gl_mesh_cache.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace pl {
namespace {

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
// The struct is copied to the GPU as raw bytes with its size as the stride: 12 + 12 + 4, without
// padding.
static_assert(sizeof(Vertex) == 28);

struct SharedVertex {
    float position[3];
    float hull[3];
};
static_assert(sizeof(SharedVertex) == 24);

// Clamps first, since colours may leave [0, 1] and would wrap in 8 bits, then rounds to nearest:
// 0.5 gives 127.5 and so 128.
std::uint8_t Byte(float v) {
    const float c = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<std::uint8_t>(std::lround(c * 255.f));
}

struct PositionKey {
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    std::size_t operator()(const PositionKey& k) const {
        std::uint32_t a, b, c;
        std::memcpy(&a, &k.x, 4);
        std::memcpy(&b, &k.y, 4);
        std::memcpy(&c, &k.z, 4);
        return (static_cast<std::size_t>(a) * 73856093u) ^ (static_cast<std::size_t>(b) * 19349663u) ^
               (static_cast<std::size_t>(c) * 83492791u);
    }
};

// Face normals summed by area per vertex (the mesh's own normals when it has them).
std::vector<Vector3> NormalsOf(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    // A normal count that differs from the vertex count is treated as having no normals.
    if (mesh.normals().size() == v.size()) return mesh.normals();
    std::vector<Vector3> n(v.size(), Vector3{0.f});
    const auto& t = mesh.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // Left unnormalised on purpose of weighting: the cross product's length is twice the
        // triangle's area, so large faces pull a shared vertex's normal more than small ones.
        const Vector3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        for (int k = 0; k < 3; ++k) n[t[i + k]] += f;
    }
    for (Vector3& x : n) {
        const float len = glm::length(x);
        // A vertex used by no triangle, or only by degenerate ones, has a zero sum; it gets up
        // instead of a division by zero.
        x = len > 0.f ? x / len : Vec3::up;
    }
    return n;
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) Release(e);
}

// Zeroing the names marks the entry as having no GL objects, which is what Upload tests before
// generating new ones.
void GlMeshCache::Release(Entry& e) {
    for (unsigned* vao : {&e.vao, &e.sharedVao})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (unsigned* buffer : {&e.vbo, &e.ibo, &e.sharedVbo, &e.sharedIbo})
        if (*buffer) glDeleteBuffers(1, buffer);
    e.vao = e.vbo = e.ibo = e.sharedVao = e.sharedVbo = e.sharedIbo = 0;
}

const GlMeshCache::Entry* GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->triangleCount() == 0 || mesh->vertexCount() == 0) return nullptr;
    // The map keeps entries at fixed addresses, so the returned pointer survives later insertions
    // and stays valid until EndFrame drops the entry.
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    // A freed mesh's address may be reused by a new one: the weak pointer tells them apart.
    const bool sameMesh = !fresh && !e.mesh.owner_before(mesh) && !mesh.owner_before(e.mesh) && !e.mesh.expired();
    // When an address is reused, the version number alone could match by chance, so ownership is
    // checked as well. The entry's GL objects are kept and only refilled.
    if (fresh || !sameMesh || e.version != mesh->version()) {
        e.mesh = mesh;
        e.version = mesh->version();
        Upload(e, *mesh);
    }
    e.lastUsed = frame_;
    return e.indexCount > 0 ? &e : nullptr;
}

namespace {

// Acts on the vertex array bound at the time, so Upload calls it once for each of the two. The
// buffer and offsets for these locations come later, from BindInstances.
void EnableInstanceAttributes() {
    for (GLuint loc = 4; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
}

}  // namespace

void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
    ++uploads_;
    const auto& pos = mesh.vertices();
    const auto& tri = mesh.triangles();
    const std::vector<Vector3> normals = NormalsOf(mesh);
    const bool hasColors = mesh.colors().size() == pos.size();

    std::vector<Vertex> verts(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        Vertex& v = verts[i];
        std::memcpy(v.position, &pos[i], sizeof v.position);
        std::memcpy(v.normal, &normals[i], sizeof v.normal);
        const Color c = hasColors ? mesh.colors()[i] : Color::white();
        v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
    }

    // One shared vertex per distinct position, its hull normal summed from every vertex there.
    std::unordered_map<PositionKey, std::uint32_t, PositionHash> slot;
    slot.reserve(pos.size());
    std::vector<SharedVertex> shared;
    std::vector<Vector3> hullSum;
    std::vector<std::uint32_t> remap(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // The index offered is the one the new vertex will get from the push_back below. For a
        // position already seen it is ignored and the existing slot is returned.
        auto [it, fresh] =
            slot.try_emplace(PositionKey{pos[i].x, pos[i].y, pos[i].z}, static_cast<std::uint32_t>(shared.size()));
        if (fresh) {
            SharedVertex sv{};
            std::memcpy(sv.position, &pos[i], sizeof sv.position);
            shared.push_back(sv);
            hullSum.emplace_back(0.f);
        }
        remap[i] = it->second;
        // A cube with 24 vertices, four per face, ends up with 8 shared ones. Each sums three face
        // normals, such as (1, 1, 1), which is normalised to about (0.577, 0.577, 0.577).
        hullSum[it->second] += normals[i];
    }
    for (std::size_t k = 0; k < shared.size(); ++k) {
        const float len = glm::length(hullSum[k]);
        // Opposite normals at one position, as on a two-sided sheet, cancel out; the threshold
        // keeps a near-zero sum from being blown up into a random direction.
        const Vector3 h = len > 1e-6f ? hullSum[k] / len : Vec3::up;
        std::memcpy(shared[k].hull, &h, sizeof shared[k].hull);
    }
    std::vector<std::uint32_t> sharedTri(tri.size());
    // Same length and triangle order as the mesh's own indices, so the single indexCount serves
    // both vertex arrays.
    for (std::size_t i = 0; i < tri.size(); ++i) sharedTri[i] = remap[tri[i]];

    const bool fresh = !e.vao;
    if (fresh) {
        glGenVertexArrays(1, &e.vao);
        glGenVertexArrays(1, &e.sharedVao);
        for (unsigned* buffer : {&e.vbo, &e.ibo, &e.sharedVbo, &e.sharedIbo}) glGenBuffers(1, buffer);
    }

    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    // The index buffer binding is part of the vertex array's state, so the vertex array has to be
    // bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(std::uint32_t)), tri.data(),
                 GL_STATIC_DRAW);
    // Attribute pointers remember the buffer's name, and glBufferData replaces its contents under
    // that name. A later upload therefore needs no new layout, even when the vertex count changes.
    if (fresh) {
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        // The normalise flag turns bytes 0..255 into 0..1 in the shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        EnableInstanceAttributes();
    }

    glBindVertexArray(e.sharedVao);
    glBindBuffer(GL_ARRAY_BUFFER, e.sharedVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.sharedIbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.size() * sizeof(SharedVertex)), shared.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sharedTri.size() * sizeof(std::uint32_t)),
                 sharedTri.data(), GL_STATIC_DRAW);
    if (fresh) {
        const auto stride = static_cast<GLsizei>(sizeof(SharedVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SharedVertex, position)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SharedVertex, hull)));
        EnableInstanceAttributes();
    }
    e.indexCount = static_cast<int>(tri.size());
    e.vertexCount = static_cast<int>(verts.size());
    e.sharedVertexCount = static_cast<int>(shared.size());
    // Unbound so that a later index buffer binding elsewhere does not change this entry's vertex
    // array.
    glBindVertexArray(0);
}

// The starting instance is applied as a byte offset in every pointer. With first = 3 the base is 3
// * 96 = 288, so the second model row, at location 5, begins at byte 304. The vertex array stays
// bound for the draw that follows.
void GlMeshCache::BindInstances(const Entry& entry, bool shared, unsigned instanceBuffer, std::size_t first) {
    glBindVertexArray(shared ? entry.sharedVao : entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(GlInstance));
    const std::size_t base = first * sizeof(GlInstance);
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (int r = 0; r < 3; ++r)
        glVertexAttribPointer(4 + r, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlInstance, modelRows) + r * 16));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlInstance, normalMatrix) + c * 12));
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GlInstance, color)));
    glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlInstance, params)));
}

void GlMeshCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // An entry last used in frame 10 is kept through the call that ends frame 250 (a
        // difference of 240) and dropped by the one that ends frame 251.
        if (e.mesh.expired() || frame_ - e.lastUsed > kKeepFrames) {
            Release(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace pl
