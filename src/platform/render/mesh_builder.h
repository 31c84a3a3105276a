#pragma once
// MeshBuilder: small low-poly meshes made in code, each flat-shaded (faces share no vertices, so every face
// shows its own normal) with one vertex colour. Every shape is centred on its bounding box's centre at the
// origin, with y up; sizes are world units. Segment counts below their minimum are raised to it.
#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/color.h"
#include "platform/render/mesh.h"

namespace pl {

class MeshBuilder {
public:
    // Box of the given edge lengths.
    [[nodiscard]] static MeshPtr Box(const Vector3& size, const Color& color = Color::white());
    // Flat grid in the xz plane facing +y, `segmentsX` x `segmentsZ` cells (min 1). With `height`, each grid
    // point is lifted to y = height(x, z) (x, z in the plane's own coordinates), for low-poly ground; the
    // bounds then follow the lifted points.
    [[nodiscard]] static MeshPtr Plane(float width, float depth, int segmentsX = 1, int segmentsZ = 1,
                                       const Color& color = Color::white(),
                                       const std::function<float(float, float)>& height = {});
    // Upright cylinder (axis y), `segments` sides (min 3), with caps.
    [[nodiscard]] static MeshPtr Cylinder(float radius, float height, int segments = 8,
                                          const Color& color = Color::white());
    // Upright cone (axis y): base of `radius` at the bottom, tip at the top, `segments` sides (min 3).
    [[nodiscard]] static MeshPtr Cone(float radius, float height, int segments = 8,
                                      const Color& color = Color::white());
    // Flat disc in the xz plane facing +y, `segments` sides (min 3), for marks lying on a surface seen from
    // above (a cylinder's top without its side and bottom).
    [[nodiscard]] static MeshPtr Disc(float radius, int segments = 8, const Color& color = Color::white());
    // Latitude-longitude sphere: `rings` bands (min 2) from pole to pole, `segments` around (min 3).
    [[nodiscard]] static MeshPtr Sphere(float radius, int rings = 4, int segments = 8,
                                        const Color& color = Color::white());
    // Ramp: a box of `size` cut diagonally so that its top rises from the bottom edge at -z to full height at
    // +z (a rider travelling along +z rides up it); a vertical back face at +z.
    [[nodiscard]] static MeshPtr Wedge(const Vector3& size, const Color& color = Color::white());

    // Adds `source`'s faces to `target`, positions and normals taken through `transform` (normals with its
    // inverse transpose), colours kept (white where `source` has none). For models made of several shapes.
    static void Append(Mesh& target, const Mesh& source, const Matrix4& transform = Matrix4(1.f));
};

}  // namespace pl
