/*
 * Builds models by joining primitive meshes into one: PartAt places a primitive, Assemble appends
 * it through that matrix, and BoardModelMesh is a parts list that uses both. The board's outline
 * follows the size constants in the header, while the heights of its stripe, bands and bindings
 * are fixed numbers.
 */
#include "scenes/economy_models.h"

#include "platform/render/mesh_builder.h"

namespace pl::scenes {

// The product acts on a vertex from right to left: scale, rotation, translation. The position is
// therefore not scaled: a part at x = 2 with scale 3 still has its origin at 2.
Matrix4 PartAt(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
    return glm::translate(Matrix4(1.f), position) * glm::mat4_cast(Euler(eulerDegrees)) *
           glm::scale(Matrix4(1.f), scale);
}

// Null parts are skipped, and an empty list gives an empty mesh.
MeshPtr Assemble(const std::vector<std::pair<MeshPtr, Matrix4>>& parts) {
    auto mesh = std::make_shared<Mesh>("Assembled");
    for (const auto& [part, at] : parts)
        if (part) MeshBuilder::Append(*mesh, *part, at);
    return mesh;
}

MeshPtr BoardModelMesh(const Color& deck, const Color& stripe) {
    const Color binding{0.12f, 0.12f, 0.14f, 1.f};
    // Distance between the centres of the end cylinders: 2.3 - 0.55 = 1.75. Each centre sits at
    // 0.875, and the radius 0.275 brings the tip to 1.15, half the board's length.
    const float core = kBoardLength - kBoardWidth;
    // The deck is centred on y = 0, so its top is at 0.05. A strip 0.012 thick centred 0.006
    // further out rests on the surface instead of sharing its plane.
    const float top = kBoardThickness * 0.5f;
    return Assemble({
        {MeshBuilder::Box({core, kBoardThickness, kBoardWidth}, deck), PartAt(Vector3(0.f))},
        {MeshBuilder::Cylinder(kBoardWidth * 0.5f, kBoardThickness, 12, deck), PartAt({core * 0.5f, 0.f, 0.f})},
        {MeshBuilder::Cylinder(kBoardWidth * 0.5f, kBoardThickness, 12, deck), PartAt({-core * 0.5f, 0.f, 0.f})},
        {MeshBuilder::Box({core * 0.92f, 0.012f, kBoardWidth * 0.26f}, stripe), PartAt({0.f, top + 0.006f, 0.f})},
        // The base's print: a band across the middle and one near each end.
        {MeshBuilder::Box({0.3f, 0.012f, kBoardWidth * 0.98f}, stripe), PartAt({0.f, -top - 0.006f, 0.f})},
        {MeshBuilder::Box({0.1f, 0.012f, kBoardWidth * 0.98f}, stripe), PartAt({core * 0.38f, -top - 0.006f, 0.f})},
        {MeshBuilder::Box({0.1f, 0.012f, kBoardWidth * 0.98f}, stripe), PartAt({-core * 0.38f, -top - 0.006f, 0.f})},
        {MeshBuilder::Box({0.24f, 0.08f, kBoardWidth * 0.82f}, binding),
         PartAt({kBoardLength * 0.17f, top + 0.04f, 0.f})},
        {MeshBuilder::Box({0.24f, 0.08f, kBoardWidth * 0.82f}, binding),
         PartAt({-kBoardLength * 0.17f, top + 0.04f, 0.f})},
    });
}

}  // namespace pl::scenes
