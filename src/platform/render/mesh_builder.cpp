/*
 * Generates the corners of simple shapes and turns them into meshes, and merges finished meshes
 * into one. Each shape hands its triangles to a Faces collector with a rough outward direction, so
 * the shape code need not care about winding; Finish then moves the arrays into a Mesh and derives
 * the normals. Append works on copies of the target's arrays and writes them back at the end. Both
 * set the vertices before the triangles, because SetTriangles drops indices that lie outside the
 * current vertices.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pl {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Collects unshared triangles; each is wound so that its normal points along `outward`.
struct Faces {
    // Given to every vertex that Tri adds.
    Color color;
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;

    void Tri(Vector3 a, Vector3 b, Vector3 d, const Vector3& outward) {
        // With a at the origin, b = (1, 0, 0) and d = (0, 0, 1), n is (0, -1, 0). For an upward
        // face the dot product is then negative, and swapping b and d turns the normal to +y. Only
        // the sign counts, so `outward` needs neither unit length nor the exact face normal.
        const Vector3 n = glm::cross(b - a, d - a);
        if (glm::dot(n, n) < 1e-20f) return;  // degenerate (pole of a sphere, zero size)
        if (glm::dot(n, outward) < 0.f) std::swap(b, d);
        // Taken before the insert, so it is the index of the first new vertex: after three
        // triangles the next one uses 9, 10 and 11.
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {a, b, d});
        c.insert(c.end(), {color, color, color});
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    // Corners in cyclic order (either direction).
    void Quad(const Vector3& a, const Vector3& b, const Vector3& d, const Vector3& e, const Vector3& outward) {
        // The halves share the diagonal a-d. Each is wound and tested for zero area on its own, so
        // a quad with two coinciding neighbours still yields one triangle.
        Tri(a, b, d, outward);
        Tri(a, d, e, outward);
    }
    // Moves the collected arrays out, so it is called once, after the last face.
    MeshPtr Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetColors(std::move(c));
        m->SetTriangles(std::move(t));
        // No vertex is shared between faces, so each one simply receives its face's normal.
        m->RecalculateNormals();
        return m;
    }
};

// Angle 0 lies on +x and a quarter turn on +z. With other values for radius and y it also serves
// to build outward directions.
Vector3 Ring(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

}  // namespace

MeshPtr MeshBuilder::Box(const Vector3& size, const Color& color) {
    // The absolute value makes a negative edge length give the same box as a positive one.
    const Vector3 h = glm::abs(size) * 0.5f;
    Faces f{color, {}, {}, {}};
    for (int axis = 0; axis < 3; ++axis) {
        // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (float s : {-1.f, 1.f}) {
            Vector3 corner[4];
            // Read in pairs, these walk around the face, (-, -), (+, -), (+, +), (-, +), which is
            // the cyclic order Quad needs.
            const float du[4] = {-1.f, 1.f, 1.f, -1.f}, dw[4] = {-1.f, -1.f, 1.f, 1.f};
            for (int i = 0; i < 4; ++i) {
                corner[i][axis] = s * h[axis];
                corner[i][u] = du[i] * h[u];
                corner[i][w] = dw[i] * h[w];
            }
            Vector3 out{0.f};
            out[axis] = s;
            f.Quad(corner[0], corner[1], corner[2], corner[3], out);
        }
    }
    return f.Finish("Box");
}

MeshPtr MeshBuilder::Plane(float width, float depth, int segmentsX, int segmentsZ, const Color& color,
                           const std::function<float(float, float)>& height) {
    segmentsX = std::max(segmentsX, 1);
    segmentsZ = std::max(segmentsZ, 1);
    // Maps grid indices to positions centred on the origin: with width 8 and 4 segments, i = 0
    // gives x = -4 and i = 4 gives x = 4. The cast keeps the division from being done in integers.
    auto point = [&](int i, int k) {
        const float x = (static_cast<float>(i) / segmentsX - 0.5f) * width;
        const float z = (static_cast<float>(k) / segmentsZ - 0.5f) * depth;
        return Vector3{x, height ? height(x, z) : 0.f, z};
    };
    Faces f{color, {}, {}, {}};
    // Corners are computed anew for each cell, so `height` is called four times per cell and must
    // return the same value for the same x and z, or neighbouring cells would come apart.
    for (int k = 0; k < segmentsZ; ++k)
        for (int i = 0; i < segmentsX; ++i)
            f.Quad(point(i, k), point(i + 1, k), point(i + 1, k + 1), point(i, k + 1), Vec3::up);
    return f.Finish("Plane");
}

MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments, const Color& color) {
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    Faces f{color, {}, {}, {}};
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // The radial direction through the middle of this side.
        const Vector3 out = Ring(1.f, (a0 + a1) * 0.5f, 0.f);
        f.Quad(Ring(radius, a0, y0), Ring(radius, a1, y0), Ring(radius, a1, y1), Ring(radius, a0, y1), out);
        // The caps are fans around the axis. With its two side triangles, each segment makes four,
        // so 8 segments give 32 triangles and 96 vertices.
        f.Tri({0.f, y1, 0.f}, Ring(radius, a0, y1), Ring(radius, a1, y1), Vec3::up);
        f.Tri({0.f, y0, 0.f}, Ring(radius, a0, y0), Ring(radius, a1, y0), Vec3::down);
    }
    return f.Finish("Cylinder");
}

MeshPtr MeshBuilder::Cone(float radius, float height, int segments, const Color& color) {
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const Vector3 tip{0.f, y1, 0.f};
    Faces f{color, {}, {}, {}};
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // Outward across the slanted side: radial by the height, up by the radius.
        const Vector3 out = Ring(height, (a0 + a1) * 0.5f, radius);
        // For radius 1 and height 2 the slant runs 1 inward and 2 up, while `out` has 2 outward
        // and 1 up: -2 + 2 = 0, so they are perpendicular.
        f.Tri(Ring(radius, a0, y0), Ring(radius, a1, y0), tip, out);
        f.Tri({0.f, y0, 0.f}, Ring(radius, a0, y0), Ring(radius, a1, y0), Vec3::down);
    }
    return f.Finish("Cone");
}

MeshPtr MeshBuilder::Disc(float radius, int segments, const Color& color) {
    segments = std::max(segments, 3);
    Faces f{color, {}, {}, {}};
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // Faces are made for the upper side only.
        f.Tri(Vector3{0.f}, Ring(radius, a0, 0.f), Ring(radius, a1, 0.f), Vec3::up);
    }
    return f.Finish("Disc");
}

MeshPtr MeshBuilder::Sphere(float radius, int rings, int segments, const Color& color) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ring, int seg) {
        // The poles exactly on the axis: cos(+-pi/2) in floats is not 0, and the faces meeting there would
        // not come out degenerate (each a sliver drawn for nothing).
        if (ring == 0) return Vector3{0.f, -radius, 0.f};
        if (ring == rings) return Vector3{0.f, radius, 0.f};
        // Latitude climbs from -90 to 90 degrees: with 4 rings, ring 1 lies at -45 and ring 2 on
        // the equator.
        const float lat = -kTwoPi * 0.25f + kTwoPi * 0.5f * ring / rings;
        const float lon = kTwoPi * seg / segments;
        return Vector3{radius * std::cos(lat) * std::cos(lon), radius * std::sin(lat),
                       radius * std::cos(lat) * std::sin(lon)};
    };
    Faces f{color, {}, {}, {}};
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // In the lowest band a and b are both the pole, in the highest d and e are, so those
            // bands give one triangle per segment. That makes 2 * segments * (rings - 1)
            // triangles: 48 for 4 rings and 8 segments.
            const Vector3 a = point(r, s), b = point(r, s + 1), d = point(r + 1, s + 1), e = point(r + 1, s);
            // The sphere is centred on the origin, so the sum of the corners already points
            // outward.
            const Vector3 out = a + b + d + e;
            // At the poles two corners coincide; the degenerate half is skipped.
            f.Quad(a, b, d, e, out);
        }
    return f.Finish("Sphere");
}

MeshPtr MeshBuilder::Wedge(const Vector3& size, const Color& color) {
    const Vector3 h = glm::abs(size) * 0.5f;
    const Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z};  // low front edge
    const Vector3 bbl{-h.x, -h.y, h.z}, bbr{h.x, -h.y, h.z};  // bottom back edge
    const Vector3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};      // high back edge
    Faces f{color, {}, {}, {}};
    f.Quad(bl, br, bbr, bbl, Vec3::down);
    f.Quad(bbl, bbr, tr, tl, Vec3::forward);
    // Perpendicular to the ramp: for size (1, 2, 4) the slope runs along (0, 2, 4) and this is (0,
    // 4, -2), giving 8 - 8 = 0.
    f.Quad(bl, br, tr, tl, Vector3{0.f, size.z, -size.y});
    f.Tri(bl, bbl, tl, Vec3::left);
    f.Tri(br, bbr, tr, Vec3::right);
    return f.Finish("Wedge");
}

void MeshBuilder::Append(Mesh& target, const Mesh& source, const Matrix4& transform) {
    // Keeps normals perpendicular to their faces under uneven scaling, which the plain matrix
    // would not. The 3x3 part of `transform` has to be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Since the target stays unchanged until the setters at the end, `source` may be the same
    // mesh.
    std::vector<Vector3> v = target.vertices();
    std::vector<Vector3> n = target.normals();
    std::vector<Color> c = target.colors();
    std::vector<std::uint32_t> t = target.triangles();
    const std::size_t oldCount = v.size();
    // Arrays the target lacks are filled so that they stay of the vertex count.
    if (n.size() != oldCount) {
        // Recalculated on a copy, which leaves the target itself alone for now.
        Mesh tmp = target;
        tmp.RecalculateNormals();
        n = tmp.normals();
    }
    if (c.size() != oldCount) c.assign(oldCount, Color::white());
    const bool srcNormals = source.normals().size() == source.vertexCount();
    const bool srcColors = source.colors().size() == source.vertexCount();
    // Declared outside the branch because `sn` may refer to its normals throughout the loop below.
    Mesh recalculated;
    if (!srcNormals) {
        recalculated = source;
        recalculated.RecalculateNormals();
    }
    const std::vector<Vector3>& sn = srcNormals ? source.normals() : recalculated.normals();
    for (std::size_t i = 0; i < source.vertexCount(); ++i) {
        v.push_back(Vector3(transform * Vector4(source.vertices()[i], 1.f)));
        const Vector3 tn = normalMatrix * sn[i];
        const float len = glm::length(tn);
        // Transformed normals lose their unit length under scaling; one too short to normalise
        // becomes +y.
        n.push_back(len > 1e-20f ? tn / len : Vec3::up);
        c.push_back(srcColors ? source.colors()[i] : Color::white());
    }
    // A transform that mirrors (negative determinant) would turn faces inside out: reverse their winding.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    // Source indices shift past the target's old vertices: with 24 of them, triangle 0, 1, 2
    // becomes 24, 25, 26.
    const auto base = static_cast<std::uint32_t>(oldCount);
    const auto& st = source.triangles();
    for (std::size_t i = 0; i + 2 < st.size(); i += 3) {
        if (mirrored)
            t.insert(t.end(), {st[i] + base, st[i + 2] + base, st[i + 1] + base});
        else
            t.insert(t.end(), {st[i] + base, st[i + 1] + base, st[i + 2] + base});
    }
    // UVs survive only if both meshes have a full set; otherwise the empty list clears the
    // target's. An empty target counts as full (0 == 0) and so takes over the source's UVs.
    std::vector<Vector2> uv;
    if (target.uv().size() == oldCount && source.uv().size() == source.vertexCount()) {
        uv = target.uv();
        uv.insert(uv.end(), source.uv().begin(), source.uv().end());
    }
    target.SetVertices(std::move(v));
    target.SetNormals(std::move(n));
    target.SetColors(std::move(c));
    target.SetUVs(std::move(uv));
    target.SetTriangles(std::move(t));
}

}  // namespace pl
