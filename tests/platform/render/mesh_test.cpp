// Meshes: bounds, normals and winding of the procedural shapes, bad triangle lists, and a renderer's world box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace pl {
namespace {

// Checks procedural meshes and bounding boxes by their numbers alone, with nothing drawn. A
// parameterised test walks the faces of each listed convex solid, while plain tests cover planes,
// fans, rejected indices, appending and the box operations. The renderer test needs a loaded scene
// in an Engine, because a world box comes from an object's transform as well as its mesh. Vectors
// are compared one component at a time within an absolute tolerance, since trigonometry leaves
// small float errors.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The shape is held as a function, so its mesh is built when the test runs and not while the cases
// are being listed. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct ShapeCase {
    const char* name;
    std::function<MeshPtr()> make;
    Vector3 size;
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

// Every shape is convex and centred on its box, so each face must point away from a point inside (the mean
// of its vertices), and its stored normals must agree with its winding.
TEST_P(Shapes, AreClosedOutwardFacingAndSized) {
    const ShapeCase& c = GetParam();
    const MeshPtr m = c.make();
    ASSERT_TRUE(m->IsValid());
    // With no triangles the loop below would check nothing and pass.
    ASSERT_GT(m->triangleCount(), 0u);
    ExpectNear(m->bounds().center, Vector3{0.f});
    ExpectNear(m->bounds().size, c.size, 1e-3f);
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    Vector3 inside{0.f};
    // The mean of a convex solid's vertices lies inside it. Vertices repeated for flat shading
    // shift the mean but cannot move it outside.
    for (const Vector3& p : v) inside += p / static_cast<float>(v.size());
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // The length of this cross product is twice the face's area, so the 1e-3 floor asks for an
        // area above 0.0005.
        const Vector3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
        // No slivers: a face that covers nothing still costs its vertices and its setup when drawn.
        EXPECT_GT(glm::length(glm::cross(b - a, d - a)), 1e-3f) << "face " << i / 3 << " is degenerate";
        // By the right-hand rule this points towards the side from which a, b, d run
        // counterclockwise. A face without area gives NaN here, which fails both comparisons
        // below.
        const Vector3 face = glm::normalize(glm::cross(b - a, d - a));
        // The dot product is the distance from the inside point to the face's plane, positive when
        // the face looks outwards. For the 2 x 4 x 6 box, a face at x = 1 gives 1.
        EXPECT_GT(glm::dot(face, (a + b + d) / 3.f - inside), 1e-4f) << "face " << i / 3 << " faces inwards";
        // 0.999 allows about 2.5 degrees between stored normal and winding. The face's first
        // corner stands for the whole face.
        EXPECT_GT(glm::dot(face, m->normals()[t[i]]), 0.999f) << "flat normal of face " << i / 3;
    }
    EXPECT_EQ(m->colors().size(), m->vertexCount());
    EXPECT_EQ(m->colors().front(), Color::red());
}

// Sizes are those of the faceted shape, not of the ideal round one. With 8 segments there are
// vertices on both axes, so radius 1 gives 2 by 2. With 6 there are vertices at x = +-1 but z
// reaches just sin 60 = 0.866, hence 1.732.
INSTANTIATE_TEST_SUITE_P(
    Render, Shapes,
    testing::Values(ShapeCase{"Box",
                              [] {
                                  return MeshBuilder::Box({2, 4, 6}, Color::red());
                              },
                              {2, 4, 6}},
                    ShapeCase{"Cylinder", [] { return MeshBuilder::Cylinder(1, 3, 8, Color::red()); }, {2, 3, 2}},
                    ShapeCase{"Cone", [] { return MeshBuilder::Cone(1, 2, 6, Color::red()); }, {2, 2, 1.7320508f}},
                    ShapeCase{"Sphere", [] { return MeshBuilder::Sphere(1, 4, 8, Color::red()); }, {2, 2, 2}},
                    ShapeCase{"SphereOfTwoRings",
                              [] { return MeshBuilder::Sphere(1, 2, 6, Color::red()); },
                              {2, 2, 1.7320508f}},  // two fans meeting at the equator
                    ShapeCase{"Wedge",
                              [] {
                                  return MeshBuilder::Wedge({2, 1, 4}, Color::red());
                              },
                              {2, 1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, PlaneFacesUpAndItsBoundsFollowTheHeights) {
    // 2 x 4 cells of two triangles each make 16.
    const MeshPtr flat = MeshBuilder::Plane(10, 20, 2, 4);
    EXPECT_EQ(flat->triangleCount(), 16u);
    ExpectNear(flat->bounds().size, {10, 0, 20});
    for (const Vector3& n : flat->normals()) ExpectNear(n, Vec3::up);
    // The height function returns x, which runs from -5 to 5 over a plane 10 wide, so y must cover
    // the same range.
    const MeshPtr hills = MeshBuilder::Plane(10, 10, 2, 2, Color::white(), [](float x, float) { return x; });
    ExpectNear(hills->bounds().min(), {-5, -5, -5});
    ExpectNear(hills->bounds().max(), {5, 5, 5});
}

// A sphere's bands at the poles are fans of single triangles (the quads' other halves would be slivers); a
// disc is one fan facing up.
TEST(Mesh, SpherePolesAndDiscsAreFans) {
    struct Case {
        MeshPtr mesh;
        std::size_t triangles;
        Vector3 size;
    };
    // Each pole is a fan of one triangle per segment, and each band between has two. Sphere(1, 4,
    // 8) has 8 + 16 + 16 + 8 = 48. In Sphere(0.5, 3, 6) the rings have radius 0.5 * sin 60 =
    // 0.433, so x spans 0.866 and z spans 0.866 * sin 60 = 0.75. The three-sided disc has corners
    // at x = 1 and x = -0.5, so it is 1.5 wide.
    const Case cases[] = {
        {MeshBuilder::Sphere(1, 4, 8), 2 * 8 * (4 - 1), {2, 2, 2}},
        {MeshBuilder::Sphere(0.5f, 3, 6), 2 * 6 * (3 - 1), {0.8660254f, 1, 0.75f}},
        {MeshBuilder::Disc(2, 12, Color::red()), 12, {4, 0, 4}},
        {MeshBuilder::Disc(1, 2), 3, {1.5f, 0, 1.7320508f}},  // segments raised to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name + " of " + std::to_string(c.triangles));
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        ExpectNear(c.mesh->bounds().size, c.size, 1e-3f);
    }
    const MeshPtr disc = MeshBuilder::Disc(2, 12, Color::red());
    for (const Vector3& n : disc->normals()) ExpectNear(n, Vec3::up);
    EXPECT_EQ(disc->colors().front(), Color::red());
}

TEST(Mesh, BadTriangleIndicesAreDroppedWithAWarning) {
    // Warnings left by earlier tests would otherwise satisfy the check below.
    Log::Clear();
    Mesh m("bad");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const auto before = m.version();
    // Three vertices allow indices 0 to 2. The first triple is kept, the second goes because of
    // its 7, and the trailing 2, 1 is not a whole triangle.
    m.SetTriangles({0, 1, 2, 0, 1, 7, 2, 1});
    EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_GT(m.version(), before);
    ASSERT_FALSE(Log::Warnings().empty());
    EXPECT_NE(Log::Warnings().back().find("bad"), std::string::npos);
    ExpectNear(m.bounds().max(), {1, 1, 0});
}

TEST(Mesh, AppendMergesShapesUnderATransform) {
    Mesh tree("tree");
    // Shapes are centred on the origin, so the trunk covers y from -0.5 to 0.5. The cone, 2 high
    // and raised by 1.5, continues from 0.5 to 2.5.
    MeshBuilder::Append(tree, *MeshBuilder::Cylinder(0.2f, 1, 6));
    MeshBuilder::Append(tree, *MeshBuilder::Cone(1, 2, 6, Color::green()),
                        glm::translate(Matrix4(1.f), Vector3{0, 1.5f, 0}));
    EXPECT_TRUE(tree.IsValid());
    ExpectNear(tree.bounds().min(), {-1, -0.5f, -0.8660254f});
    ExpectNear(tree.bounds().max(), {1, 2.5f, 0.8660254f});
    // Appended vertices follow those already there, so the first colour is the cylinder's default
    // white and the last is the cone's green.
    EXPECT_EQ(tree.colors().front(), Color::white());
    EXPECT_EQ(tree.colors().back(), Color::green());
}

TEST(MeshRendererBounds, FollowTheTransform) {
    Engine engine;
    engine.RegisterScene(0, "T", [](Scene& s) {
        GameObject& go = s.CreateObject("Crate");
        go.transform().SetPosition({10, 0, 5});
        go.transform().SetEulerAngles({0, 45, 0});
        go.transform().SetLocalScale({1, 3, 1});
        go.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Box({2, 2, 2});
        go.AddComponent<MeshRenderer>();
        s.CreateObject("Empty").AddComponent<MeshRenderer>();
    });
    engine.LoadSceneNow(0);
    const Bounds b = engine.activeScene().Find("Crate")->GetComponent<MeshRenderer>()->bounds();
    ExpectNear(b.center, {10, 0, 5});
    // The scaled box has half sizes 1, 3, 1. Turned 45 degrees about y, its half width along x and
    // z becomes cos 45 + sin 45 = sqrt(2), while the height stays 3.
    ExpectNear(b.extents(), {std::sqrt(2.f), 3, std::sqrt(2.f)});
    // Without a MeshFilter there is no mesh to measure, and the box must come back with size zero.
    const Bounds none = engine.activeScene().Find("Empty")->GetComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(none.size, Vector3{0.f});
}

TEST(BoundsOps, EncapsulateContainsIntersectsTransform) {
    // The second argument is the full size, so this box runs from -1 to 1 on each axis.
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    Encapsulate(b, Vector3{3, 0, 0});
    ExpectNear(b.min(), {-1, -1, -1});
    ExpectNear(b.max(), {3, 1, 1});
    // The grown box ends at x = 3. A box 2 wide centred at 4 starts exactly there and counts as
    // meeting it; centred at 4.5 it starts at 3.5 and does not.
    EXPECT_TRUE(Intersects(b, Bounds{{4, 0, 0}, {2, 2, 2}}));  // touching
    EXPECT_FALSE(Intersects(b, Bounds{{4.5f, 0, 0}, {2, 2, 2}}));
    Encapsulate(b, Bounds{{0, 5, 0}, {1, 1, 1}});
    EXPECT_FLOAT_EQ(b.max().y, 5.5f);
    // A quarter turn about up carries +x to -z, so the centre moves from (1, 0, 0) to (0, 0, -1)
    // while the cube keeps its size.
    const Bounds turned = TransformBounds(Bounds{{1, 0, 0}, {2, 2, 2}}, glm::mat4_cast(AngleAxis(90, Vec3::up)));
    ExpectNear(turned.center, {0, 0, -1});
    ExpectNear(turned.size, {2, 2, 2});
    // The corners may come in any order: the minimum is taken per axis, giving -1, 0 and 1.
    ExpectNear(BoundsFromCorners({1, 1, 1}, {-1, 0, 3}).min(), {-1, 0, 1});
}

}  // namespace
}  // namespace pl
