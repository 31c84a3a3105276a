// The run's mesh helpers: a copy without the faces another part covers keeps the other faces whole (their
// corners, normals and colours) and none of the dropped faces' vertices.
#include <gtest/gtest.h>

#include "platform/render/mesh_builder.h"
#include "scenes/run/run_parts.h"

namespace pl {
namespace {

TEST(RunMeshes, WithoutFacesKeepsTheOtherFacesWholeAndDropsTheirVertices) {
    const MeshPtr box = MeshBuilder::Box({2.f, 4.f, 6.f}, Color::red());
    struct Case {
        const char* what;
        float minY;  // faces whose normal's y is above this are dropped
        std::size_t triangles;
    };
    const Case cases[] = {{"the top", 0.99f, 10}, {"top and sides", -0.5f, 2}, {"nothing", 2.f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshPtr cut = scenes::run::WithoutFaces(box, [&](const Vector3& n) { return n.y > c.minY; });
        ASSERT_TRUE(cut->IsValid());
        EXPECT_EQ(cut->triangleCount(), c.triangles);
        EXPECT_EQ(cut->vertexCount(), 3 * c.triangles);
        ASSERT_EQ(cut->normals().size(), cut->vertexCount());
        ASSERT_EQ(cut->colors().size(), cut->vertexCount());
        const auto& v = cut->vertices();
        const auto& t = cut->triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 face = glm::normalize(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
            EXPECT_LE(face.y, c.minY);
            EXPECT_GT(glm::dot(face, cut->normals()[t[i]]), 0.999f);  // winding and normals still agree
            EXPECT_EQ(cut->colors()[t[i]], Color::red());
        }
    }
}

}  // namespace
}  // namespace pl
