/*
 * Fits an orthographic box around what the camera sees, measured in axes turned to the light. The
 * corners of the camera's view slice give the box, the receivers may narrow it across the light,
 * and the result becomes a square aligned to the map's texels. The rounding and the snapping work
 * together: the texel size has to hold still before snapping to it can steady the shadows.
 */
#include "platform/render/gl/shadow_projection.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace pl {

ShadowProjection ShadowProjection::Fit(const Camera& camera, const Vector3& lightDirection, float distance,
                                       int resolution, const std::optional<Bounds>& receivers, float casterReach) {
    ShadowProjection out;
    const float nearZ = std::max(camera.nearClipPlane, 1e-3f);
    // The factor 1.001 keeps the slice from collapsing and the lower clamp bound from passing the
    // upper one. With near 0.3 and far 1000, a distance of 50 stays 50, while 0 becomes 0.3003.
    const float farZ = std::clamp(distance, nearZ * 1.001f, std::max(camera.farClipPlane, nearZ * 1.001f));
    out.distance = farZ;

    Vector3 dir = lightDirection;
    // Normalising a zero vector would fill the matrices with NaN.
    if (glm::dot(dir, dir) < 1e-12f) dir = Vec3::down;
    dir = glm::normalize(dir);
    // A light running almost along y would be parallel to the usual up vector, leaving lookAtLH no
    // sideways axis.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vec3::forward : Vec3::up;
    // Rotation only: light space axes x right, y up, z along the light's travel (left-handed, like the world).
    const Matrix4 view = glm::lookAtLH(Vector3{0.f}, dir, up);

    const Transform& t = camera.transform();
    const Quaternion rot = glm::normalize(t.rotation());
    const float tanHalf = std::tan(std::clamp(camera.fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad);
    const float aspect = camera.aspect();
    Vector3 lo{1e30f}, hi{-1e30f};
    for (float z : {nearZ, farZ}) {
        for (float sx : {-1.f, 1.f}) {
            for (float sy : {-1.f, 1.f}) {
                // At depth z the view is tanHalf * z high to each side: with a 90 degree field of
                // view, 10 units at z = 10.
                const Vector3 local{sx * tanHalf * aspect * z, sy * tanHalf * z, z};
                const Vector3 world = t.position() + rot * local;
                const Vector3 ls = Vector3(view * Vector4(world, 1.f));
                lo = glm::min(lo, ls);
                hi = glm::max(hi, ls);
            }
        }
    }
    if (receivers) {
        Vector3 rlo{1e30f}, rhi{-1e30f};
        const Vector3 bmin = receivers->min(), bmax = receivers->max();
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner{(k & 1) ? bmax.x : bmin.x, (k & 2) ? bmax.y : bmin.y, (k & 4) ? bmax.z : bmin.z};
            const Vector3 ls = Vector3(view * Vector4(corner, 1.f));
            rlo = glm::min(rlo, ls);
            rhi = glm::max(rhi, ls);
        }
        // Across the light: only where both the view and the receivers are. Along it: the view's range, which
        // the caster reach extends towards the light.
        const Vector2 xyLo = glm::max(Vector2(lo), Vector2(rlo)), xyHi = glm::min(Vector2(hi), Vector2(rhi));
        // Without an overlap the narrowed box would be inverted, so the view's own range stays.
        if (xyLo.x < xyHi.x && xyLo.y < xyHi.y) {
            lo.x = xyLo.x, lo.y = xyLo.y;
            hi.x = xyHi.x, hi.y = xyHi.y;
        }
    }
    const int res = std::max(resolution, 1);
    // An extent of 13.2 gives ceil(6.6) * 2 = 14; the smallest side is one step.
    const float side = std::max(std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / kSideStep), 1.f) * kSideStep;
    const float texel = side / static_cast<float>(res);
    const Vector2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    Vector2 origin = centre - Vector2{side * 0.5f};
    origin = glm::floor(origin / texel) * texel;
    // z grows along the light's travel, so subtracting the reach moves the near plane towards the
    // light.
    const Matrix4 proj =
        glm::orthoLH_NO(origin.x, origin.x + side, origin.y, origin.y + side, lo.z - casterReach, hi.z);
    out.viewProjection = proj * view;
    out.texelSize = texel;
    return out;
}

}  // namespace pl
