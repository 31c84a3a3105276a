#pragma once
// ShadowProjection: the orthographic view of the sun that the shadow map is rendered with. It covers the
// part of the camera's view volume from the near plane out to `distance` world units (the pipeline's shadow
// distance, at most the far plane), seen along the light's direction, and reaches `casterReach` units
// further towards the light so that casters outside the view still throw their shadows into it.
//
// With `receivers` (the world box around the visible meshes that receive shadows), the covered square
// shrinks to the part of the view that holds them, so that a small room gets a finer map than its view's
// whole depth would.
//
// Stability: the covered square's side is rounded up to whole multiples of kSideStep and its origin is
// snapped to whole texels of the map, so that shadow edges do not crawl while the camera moves.
#include <optional>

#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace pl {

class Camera;

struct ShadowProjection {
    static constexpr float kSideStep = 2.f;

    Matrix4 viewProjection{1.f};  // world to the light's clip space (x, y, z in [-1, 1] inside)
    float texelSize = 0.f;        // world units per shadow-map texel
    float distance = 0.f;         // the covered depth from the camera

    [[nodiscard]] static ShadowProjection Fit(const Camera& camera, const Vector3& lightDirection, float distance,
                                              int resolution, const std::optional<Bounds>& receivers = {},
                                              float casterReach = 150.f);
};

}  // namespace pl
