#pragma once
// Camera: a perspective view from its object's transform, looking along the transform's +z with +y up
// (left-handed world, see math.h). The screen is the whole window: pixels from the bottom-left corner, y up
// (as Pointer reports them), sized by Screen::width/height.
//
// Matrices: worldToCameraMatrix() maps world points into camera space (x right, y up, z forward = depth);
// projectionMatrix() maps camera space to clip space with depth -1 at the near plane and +1 at the far plane
// (a left-handed projection, which is what OpenGL's clip space is), so projection * view can be handed to GL
// as is. The transform's scale is ignored.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/bounds.h"
#include "platform/render/color.h"
#include "platform/render/plane.h"
#include "platform/render/ray.h"

namespace pl {

class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, DepthOnly };

    // Vertical field of view in degrees (held in [1, 179] when used).
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color clearColor{0.19215687f, 0.3019608f, 0.4745098f, 1.f};

    // Screen width / height (1 when the screen has no height).
    [[nodiscard]] float aspect() const;
    [[nodiscard]] static Vector2 screenSize();

    [[nodiscard]] Matrix4 worldToCameraMatrix() const;
    [[nodiscard]] Matrix4 projectionMatrix() const;
    [[nodiscard]] Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen point in pixels to the ray from the near plane through it, in world space.
    [[nodiscard]] Ray ScreenPointToRay(const Vector2& pixel) const;
    // World point to (x, y) in pixels and z = depth along the camera's forward axis in world units. Points
    // behind the camera have a negative z (their x, y are mirrored and meaningless).
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Pixel (x, y) at depth z (world units along the forward axis) to a world point.
    [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& pixelAndDepth) const;

    // The six planes of the view volume, normals pointing inwards, in the order left, right, bottom, top,
    // near, far.
    using FrustumPlanes = std::array<Plane, 6>;
    [[nodiscard]] FrustumPlanes CalculateFrustumPlanes() const;
    [[nodiscard]] static FrustumPlanes CalculateFrustumPlanes(const Matrix4& viewProjection);
    // True when the box is at least partly inside: not wholly on the outer side of any one plane. (Boxes near a
    // corner of the volume may pass although outside; that errs on the side of drawing.)
    [[nodiscard]] static bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);

    // The enabled camera on an active object tagged "MainCamera"; else the first enabled camera; else null.
    // Valid for the current call only.
    [[nodiscard]] static Camera* main();
    // Enabled cameras on active objects, by increasing depth (enable order among equal depths).
    [[nodiscard]] static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
