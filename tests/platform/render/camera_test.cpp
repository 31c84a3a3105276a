// Camera maths in the game's left-handed, y-up, z-forward world: projection, rays, and view-volume tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/render/camera.h"

namespace pl {
namespace {

// Holds one camera on a 1280 × 720 screen. SetUp merely registers the builder; it runs in Load(),
// which reads position and euler at that moment. A test must therefore set both before calling
// Load(), and cam is null until then.
class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        engine.RegisterScene(0, "T", [this](Scene& s) {
            GameObject& go = s.CreateObject("Cam");
            go.transform().SetPosition(position);
            go.transform().SetEulerAngles(euler);
            cam = &go.AddComponent<Camera>();
        });
    }
    void Load() { engine.LoadSceneNow(0); }

    Engine engine;
    Vector3 position{0.f};
    Vector3 euler{0.f};
    Camera* cam = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, PointAheadProjectsToTheCentreAndAxesKeepTheirSides) {
    position = {5.f, 2.f, -3.f};
    Load();
    // The screen centre is (640, 360), and z carries the depth along the camera's forward axis,
    // here 10.
    ExpectNear(cam->WorldToScreenPoint(position + Vector3{0, 0, 10}), {640, 360, 10});
    const Vector3 right = cam->WorldToScreenPoint(position + Vector3{1, 0, 10});
    const Vector3 up = cam->WorldToScreenPoint(position + Vector3{0, 1, 10});
    EXPECT_GT(right.x, 640.f);
    EXPECT_NEAR(right.y, 360.f, 1e-3f);
    EXPECT_GT(up.y, 360.f);
    // A point on the top edge of the 60-degree vertical view lands on the top row.
    const float edge = 10.f * std::tan(30.f * kDeg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint(position + Vector3{0, edge, 10}).y, 720.f, 1e-2f);
    // A point behind the camera is still projected; the negative z is how a caller can tell.
    EXPECT_LT(cam->WorldToScreenPoint(position + Vector3{0, 0, -10}).z, 0.f);
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsForward) {
    euler = {0.f, 90.f, 0.f};  // clockwise from above: +z turns to +x
    Load();
    const Ray centre = cam->ScreenPointToRay({640, 360});
    ExpectNear(centre.direction, {1, 0, 0});
    EXPECT_NEAR(centre.origin.x, cam->nearClipPlane, 1e-4f);  // starts on the near plane
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {640, 360, 10});
}

// Sends pixels, corners included, out as rays and back through the projection, with the camera
// turned about two axes so that a mistake in one axis cannot hide.
TEST_F(CameraTest, RaysAndProjectionAreInverse) {
    position = {1.f, 3.f, 2.f};
    euler = {20.f, -35.f, 0.f};
    Load();
    for (Vector2 px : {Vector2{0, 0}, Vector2{1280, 720}, Vector2{100, 650}, Vector2{1000, 50}}) {
        const Ray r = cam->ScreenPointToRay(px);
        const Vector3 back = cam->WorldToScreenPoint(r.GetPoint(25.f));
        EXPECT_NEAR(back.x, px.x, 1e-2f);
        EXPECT_NEAR(back.y, px.y, 1e-2f);
        // The depth passed in is back.z, not 25: rays away from the centre slant, so 25 units
        // along the ray is less than 25 along forward.
        ExpectNear(cam->ScreenToWorldPoint({px.x, px.y, back.z}), r.GetPoint(25.f), 1e-2f);
    }
    // The right edge is half the horizontal view away from forward.
    const float halfH = std::atan(std::tan(30.f * kDeg2Rad) * 1280.f / 720.f);
    const Ray edge = cam->ScreenPointToRay({1280, 360});
    EXPECT_NEAR(std::acos(glm::dot(edge.direction, cam->transform().forward())), halfH, 1e-4f);
}

// Inside means that part of the box lies in the view, not all of it. The box from the right shows
// this: its centre at x = 21 is beyond the limit of about 20.5 at depth 20, but its near side at
// 19 is within it.
TEST_F(CameraTest, ViewVolumeTestsBoxes) {
    Load();  // at the origin, looking along +z; near 0.3, far 1000
    struct Case {
        const char* name;
        Bounds box;
        bool inside;
    };
    const Case cases[] = {
        {"ahead", Bounds{{0, 0, 20}, {2, 2, 2}}, true},
        {"behind", Bounds{{0, 0, -20}, {2, 2, 2}}, false},
        {"beyond the far plane", Bounds{{0, 0, 1100}, {2, 2, 2}}, false},
        {"straddling the far plane", Bounds{{0, 0, 1000}, {2, 2, 2}}, true},
        {"far to the left", Bounds{{-100, 0, 20}, {2, 2, 2}}, false},
        {"high above", Bounds{{0, 100, 20}, {2, 2, 2}}, false},
        {"partly in from the right", Bounds{{21, 0, 20}, {4, 4, 4}}, true},
        {"around the camera", Bounds{{0, 0, 0}, {50, 50, 50}}, true},
        {"just behind the near plane", Bounds{{0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}}, false},
    };
    const Camera::FrustumPlanes planes = cam->CalculateFrustumPlanes();
    // The point (0, 0, 10) is well inside the view, so a positive distance to each plane proves
    // the direction of its normal, on which the box test depends.
    for (const Plane& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0.f) << "normals point inwards";
    for (const Case& c : cases) EXPECT_EQ(Camera::TestPlanesAABB(planes, c.box), c.inside) << c.name;
}

// The untagged camera is created first, so creation order alone would pick the wrong one. The
// steps then take the cameras away one by one: disabling the tagged component falls back to the
// plain camera, and deactivating that object leaves null.
TEST(CameraMain, PrefersTheTaggedEnabledCamera) {
    Engine engine;
    engine.RegisterScene(0, "T", [](Scene& s) {
        s.CreateObject("Plain").AddComponent<Camera>();
        GameObject& tagged = s.CreateObject("Main");
        tagged.tag = "MainCamera";
        tagged.AddComponent<Camera>();
    });
    engine.LoadSceneNow(0);
    Scene& s = engine.activeScene();
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->name(), "Main");
    s.Find("Main")->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::main()->name(), "Plain");
    s.Find("Plain")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace pl
