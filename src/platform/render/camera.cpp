/*
 * Turns the object's transform and the lens fields into matrices, screen and world conversions and
 * frustum planes, and keeps a list of enabled cameras. The conversions and the projection share
 * the same field of view and aspect limits, so a picked pixel matches the drawn image. Planes
 * taken from the view-projection matrix are what TestPlanesAABB checks boxes against. Cameras join
 * the registry in OnEnable and leave it in OnDisable; main() and allCameras() prune it before
 * filtering by active state.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/input/pointer.h"

namespace pl {
namespace {
// A function-local static is built on first use, so the list exists whichever camera asks first.
// Its order is the order of enabling.
std::vector<Ref<Camera>>& Registry() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// Drops references to cameras that are gone. main() and allCameras() dereference the entries
// without a null test and rely on this having run.
void Prune() {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Camera>& c) { return !c; }), r.end());
}

// At 180 degrees the tangent of the half angle blows up and at 0 the view has no height; the
// limits keep clear of both.
float FovRadians(float degrees) { return std::clamp(degrees, 1.f, 179.f) * kDeg2Rad; }

struct ClipRange {
    float nearZ, farZ;
};
// Guards against a near plane at or behind the eye and a far plane in front of the near one.
ClipRange Clip(float nearZ, float farZ) {
    const float n = std::max(nearZ, 1e-4f);
    // Far must stay strictly beyond near or the projection divides by zero: near 0.3 with far 0.1
    // gives a far plane of 0.30003.
    return {n, std::max(farZ, n * 1.0001f)};
}
}  // namespace

Vector2 Camera::screenSize() {
    // At least one pixel each way, because the screen conversions divide by this size.
    return {static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1))};
}

float Camera::aspect() const {
    if (Screen::height() <= 0 || Screen::width() <= 0) return 1.f;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The rotation is normalised because a quaternion of another length would bring scale into the
    // matrix.
    const Matrix4 pose = glm::translate(Matrix4(1.f), t.position()) * glm::mat4_cast(glm::normalize(t.rotation()));
    return glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const {
    const ClipRange c = Clip(nearClipPlane, farClipPlane);
    return glm::perspectiveLH_NO(FovRadians(fieldOfView), aspect(), c.nearZ, c.farZ);
}

Ray Camera::ScreenPointToRay(const Vector2& pixel) const {
    const Vector2 size = screenSize();
    const float halfH = std::tan(FovRadians(fieldOfView) * 0.5f);
    const float halfW = halfH * aspect();
    // Pixels to -1..1 across the screen: x = 600 on a width of 800 gives 0.5.
    const float nx = pixel.x / size.x * 2.f - 1.f, ny = pixel.y / size.y * 2.f - 1.f;
    const Vector3 local{nx * halfW, ny * halfH, 1.f};  // on the plane at depth 1
    const Transform& t = transform();
    const Quaternion rot = glm::normalize(t.rotation());
    const float n = Clip(nearClipPlane, farClipPlane).nearZ;
    // local has depth 1, so multiplying it by n puts the ray's origin on the near plane.
    return Ray(t.position() + rot * (local * n), rot * local);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    const Vector2 size = screenSize();
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w * 0.5f + 0.5f) * size.x, (clip.y / w * 0.5f + 0.5f) * size.y, view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    const Vector2 size = screenSize();
    const float halfH = std::tan(FovRadians(fieldOfView) * 0.5f);
    const float halfW = halfH * aspect();
    const float nx = p.x / size.x * 2.f - 1.f, ny = p.y / size.y * 2.f - 1.f;
    // Multiplying by depth undoes the perspective divide: at a 90 degree field of view, the top
    // edge at depth 10 lies 10 units up. Depth 0 gives the camera's position.
    const Vector3 local{nx * halfW * p.z, ny * halfH * p.z, p.z};
    const Transform& t = transform();
    return t.position() + glm::normalize(t.rotation()) * local;
}

Camera::FrustumPlanes Camera::CalculateFrustumPlanes() const { return CalculateFrustumPlanes(viewProjectionMatrix()); }

Camera::FrustumPlanes Camera::CalculateFrustumPlanes(const Matrix4& m) {
    // Gribb and Hartmann: with clip = m * x, the inside is -w <= x, y, z <= w. glm is column-major: m[col][row].
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    FrustumPlanes planes;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(raw[i]);
        const float len = glm::length(n);
        // Normal and offset are divided by the same length, which keeps the plane and makes
        // distances to it true world units. A zero normal gets a fixed fallback plane instead of a
        // division by zero.
        planes[i] = len > 0.f ? Plane(n / len, raw[i].w / len) : Plane(Vector3{0.f, 1.f, 0.f}, 0.f);
    }
    return planes;
}

bool Camera::TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The corner furthest along the plane's normal: if even that one is outside, the whole box is.
        const Vector3 e = b.extents();
        const Vector3 far = b.center + Vector3(p.normal.x >= 0.f ? e.x : -e.x, p.normal.y >= 0.f ? e.y : -e.y,
                                               p.normal.z >= 0.f ? e.z : -e.z);
        // A corner exactly on the plane still counts as inside.
        if (p.GetDistanceToPoint(far) < 0.f) return false;
    }
    return true;
}

Camera* Camera::main() {
    Prune();
    Camera* first = nullptr;
    for (const Ref<Camera>& r : Registry()) {
        Camera* c = r.get();
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera wins wherever it stands in the list, so the first enabled one is only
        // remembered until the loop ends.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    Prune();
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : Registry())
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    // The sort has to be stable, or cameras of equal depth could lose their enable order and draw
    // over each other differently.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() {
    Prune();
    Registry().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
            r.end());
}

}  // namespace pl
