// Track decor that acts once when its object starts: distance signs, pods and the curve deformer.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/ui/text.h"
#include "run/curve_deformer.h"
#include "run/distance_display.h"
#include "run/pod_behaviour.h"

namespace pl {
namespace {

struct SignCase {
    float z;
    bool shown;
    const char* text;
};

class DistanceSign : public ::testing::TestWithParam<SignCase> {};

// Metres are a third of z, so 1500 is the 500 m sign. A sign a little past its mark still counts
// (1550 shows 500m, though a third of it is about 517), and so does one half a unit short
// (1499.5), but 2999 matches no mark and loses its canvas. Negative z gives the same with a minus
// sign.
TEST_P(DistanceSign, ShowsWholeMultiplesOf500MetresAndRemovesItsCanvasElsewhere) {
    const SignCase& c = GetParam();
    Engine engine;
    // Turns empty when the canvas is destroyed, which is how the removed case is seen. The text is
    // a child of that canvas, so its plain pointer is read just in the shown case.
    Ref<GameObject> canvas;
    Text* text = nullptr;
    engine.RegisterScene(0, "Sign", [&](Scene& s) {
        GameObject& sign = s.CreateObject("Sign");
        sign.transform().SetPosition({4.f, 2.f, c.z});
        GameObject& board = s.CreateObject("SignCanvas", &sign);
        text = &s.CreateObject("Text", &board).AddComponent<Text>();
        DistanceDisplay& d = sign.AddComponent<DistanceDisplay>();
        d.distText = text;
        d.canvas = &board;
        canvas = &board;
    });
    engine.LoadSceneNow(0);
    if (c.shown) {
        engine.Frame(1.f / 120.f);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(text->text, c.text);
    } else {
        engine.Frame(1.f / 120.f);
        EXPECT_FALSE(canvas);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceSign,
                         ::testing::Values(SignCase{0.f, true, "0m"}, SignCase{1500.f, true, "500m"},
                                           SignCase{1550.f, true, "500m"}, SignCase{2999.f, false, ""},
                                           SignCase{3000.f, true, "1000m"}, SignCase{1499.5f, true, "500m"},
                                           SignCase{-1550.f, true, "-500m"}),
                         [](const auto& info) {
                             // Test names may not hold a point or a minus, so z is scaled by ten
                             // to keep the half in 1499.5 (z14995), and a minus becomes m (-1550
                             // gives zm15500).
                             std::string n = std::to_string(static_cast<int>(info.param.z * 10.f));
                             for (char& ch : n)
                                 if (ch == '-') ch = 'm';
                             return "z" + n;
                         });

TEST(Pods, StandNearlyUprightTurnedByADrawnAngle) {
    Engine engine;
    PodBehaviour* pod = nullptr;
    engine.RegisterScene(0, "Pods", [&](Scene& s) {
        GameObject& go = s.CreateObject("Pod");
        pod = &go.AddComponent<PodBehaviour>();
        pod->podE = go;
    });
    // Seeding, drawing once and seeding again with the same number tells the test the angle the
    // pod will draw. This holds as long as the pod's draw is the first one after the second
    // seeding.
    Random::InitState(99);
    const float r = Random::Range(0.f, 360.f);
    Random::InitState(99);
    engine.LoadSceneNow(0);
    engine.Frame(1.f / 120.f);
    const Quaternion q = pod->transform().rotation();
    const Quaternion want = Euler(-89.98f, 0.f, r);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared.
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.f, 1e-5f);
    const Vector3 modelUp = q * Vec3::forward;
    EXPECT_NEAR(modelUp.y, 1.f, 1e-4f) << "a model built up along z stands upright";
}

// Three vertices at c = -5, 0 and 5 along the chosen axis (one triangle), and a mesh collider.
struct Bend {
    Engine engine;
    CurveDeformer* deformer = nullptr;
    MeshCollider* collider = nullptr;
    MeshPtr original;

    Bend(CurveDeformer::Axis axis, float scale, bool flat = false) {
        original = std::make_shared<Mesh>("Drift");
        // The flat shape has no extent along X, so its lowest and highest coordinates coincide and
        // there is no span to divide by. It is flat for axis X alone: along Z it still runs from
        // -5 to 5.
        if (flat)
            original->SetVertices({{0.f, 1.f, -5.f}, {0.f, 3.f, 0.f}, {0.f, 1.f, 5.f}});  // all at x = 0
        else if (axis == CurveDeformer::Axis::X)
            original->SetVertices({{-5.f, 1.f, 0.f}, {0.f, 1.f, 2.f}, {5.f, 1.f, 0.f}});
        else
            original->SetVertices({{0.f, 1.f, -5.f}, {2.f, 1.f, 0.f}, {0.f, 1.f, 5.f}});
        original->SetTriangles({0, 1, 2});
        engine.RegisterScene(0, "Bend", [&](Scene& s) {
            GameObject& go = s.CreateObject("Drift");
            go.AddComponent<MeshFilter>().sharedMesh = original;
            collider = &go.AddComponent<MeshCollider>();
            // The collider starts with the unbent shape, so that the test can tell when the
            // deformer has replaced it.
            collider->SetMesh(original->vertices(), original->triangles());
            deformer = &go.AddComponent<CurveDeformer>();
            deformer->deformationAxis = axis;
            deformer->curveScale = scale;
        });
        engine.LoadSceneNow(0);
        engine.Frame(1.f / 120.f);
    }
    [[nodiscard]] float Lift(int i) const {
        return deformer->deformedMesh->vertices()[i].y - original->vertices()[i].y;
    }
};

struct BendCase {
    const char* name;
    CurveDeformer::Axis axis;
    float scale;
    bool flat;
    float lifts[3];
};

class CurveBend : public ::testing::TestWithParam<BendCase> {};

// A vertex's coordinate is mapped to 0..1 between the lowest and the highest, and the curve's
// value there, times curveScale, is added to y. Coordinates -5, 0 and 5 map to 0, 0.5 and 1, so at
// scale 4 the lifts are 0, 2 and 4. A mesh without extent along the axis keeps its shape.
TEST_P(CurveBend, LiftsByTheCurveFromTheLowestToTheHighestCoordinate) {
    const BendCase& c = GetParam();
    Bend b(c.axis, c.scale, c.flat);
    ASSERT_TRUE(b.deformer->deformedMesh);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.Lift(i), c.lifts[i], 1e-5f) << "vertex " << i;
    EXPECT_EQ(b.deformer->meshFilter->sharedMesh, b.deformer->deformedMesh) << "the filter shows the copy";
    EXPECT_EQ(b.original->vertices()[2], b.deformer->originalVertices[2]) << "the original mesh is untouched";
    ASSERT_EQ(b.collider->vertices().size(), 3u);
    EXPECT_NEAR(b.collider->vertices()[2].y, b.original->vertices()[2].y + c.lifts[2], 1e-5f)
        << "the collider takes the bent shape";
    EXPECT_EQ(b.deformer->deformedMesh->normals().size(), 3u);

    // Bending must start from the stored original vertices; starting from the bent ones would
    // double the lifts, 4 becoming 8 in the scaled case.
    b.deformer->DeformMesh();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.Lift(i), c.lifts[i], 1e-5f) << "bending again gives the same mesh";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveBend,
    ::testing::Values(BendCase{"AlongXDefault", CurveDeformer::Axis::X, 1.f, false, {0.f, 0.5f, 1.f}},
                      BendCase{"AlongZScaled", CurveDeformer::Axis::Z, 4.f, false, {0.f, 2.f, 4.f}},
                      BendCase{"FlatAlongTheAxisIsLeftUnbent", CurveDeformer::Axis::X, 3.f, true, {0.f, 0.f, 0.f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pl
