// The sun's shadow view covers the camera's view out to the shadow distance and keeps its texel grid.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl/shadow_projection.h"

namespace pl {
namespace {

TEST(ShadowProjection, CoversTheViewOutToTheDistanceOnAStableTexelGrid) {
    Engine engine;
    Camera* cam = nullptr;
    engine.RegisterScene(0, "Shadow", [&](Scene& s) {
        GameObject& go = s.CreateObject("Camera");
        go.transform().SetPosition({3.f, 6.f, -10.f});
        go.transform().SetRotation(Euler(20.f, 10.f, 0.f));
        cam = &go.AddComponent<Camera>();
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    const Vector3 sun = glm::normalize(Vector3{0.4f, -0.8f, 0.45f});
    const float distance = 50.f;
    const int resolution = 1024;
    const ShadowProjection p = ShadowProjection::Fit(*cam, sun, distance, resolution);

    // Points across the view out to the distance fall inside the light's clip volume.
    const Vector2 screen = Camera::screenSize();
    for (float depth : {cam->nearClipPlane, 10.f, distance * 0.999f})
        for (float fx : {0.f, 0.5f, 1.f})
            for (float fy : {0.f, 0.5f, 1.f}) {
                const Vector3 w = cam->ScreenToWorldPoint({fx * screen.x, fy * screen.y, depth});
                const Vector4 c = p.viewProjection * Vector4(w, 1.f);
                EXPECT_LE(std::abs(c.x), 1.0001f);
                EXPECT_LE(std::abs(c.y), 1.0001f);
                EXPECT_LE(std::abs(c.z), 1.0001f);
            }
    // A caster above the view towards the sun (within the reach) is inside too.
    const Vector3 above = cam->ScreenToWorldPoint({screen.x * 0.5f, screen.y * 0.5f, 20.f}) - sun * 100.f;
    const Vector4 ca = p.viewProjection * Vector4(above, 1.f);
    EXPECT_LE(std::abs(ca.z), 1.0001f);

    // The covered side is whole steps; moving the camera a little keeps the texel size and shifts the map by
    // whole texels (no crawling edges).
    const float side = p.texelSize * static_cast<float>(resolution);
    EXPECT_NEAR(std::fmod(side, ShadowProjection::kSideStep), 0.f, 1e-3f);
    cam->transform().SetPosition(cam->transform().position() + Vector3{0.013f, 0.f, 0.021f});
    const ShadowProjection q = ShadowProjection::Fit(*cam, sun, distance, resolution);
    EXPECT_FLOAT_EQ(q.texelSize, p.texelSize);
    const Vector4 o1 = p.viewProjection * Vector4(0.f, 0.f, 0.f, 1.f),
                  o2 = q.viewProjection * Vector4(0.f, 0.f, 0.f, 1.f);
    const float texelsMoved = (o2.x - o1.x) * 0.5f * static_cast<float>(resolution);
    EXPECT_NEAR(texelsMoved, std::round(texelsMoved), 1e-2f);
}

}  // namespace
}  // namespace pl
