#pragma once
// Low-poly models of the economy's scenes: a model assembled from placed parts (one mesh, one draw), and the
// snowboard that the shop shows and the rider stands on.
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/color.h"
#include "platform/render/mesh.h"

namespace pl::scenes {

// Where a part sits in its model: translation, then rotation (Euler degrees), then scale.
[[nodiscard]] Matrix4 PartAt(const Vector3& position, const Vector3& eulerDegrees = Vector3(0.f),
                             const Vector3& scale = Vector3(1.f));
// One mesh made of the parts, each taken through its matrix.
[[nodiscard]] MeshPtr Assemble(const std::vector<std::pair<MeshPtr, Matrix4>>& parts);

// Size of the rider's board (world units): long axis along local x, thickness along y, centred at the origin.
inline constexpr float kBoardLength = 2.3f;
inline constexpr float kBoardWidth = 0.55f;
inline constexpr float kBoardThickness = 0.1f;

// A snowboard of that size: a deck with rounded nose and tail, a stripe along its top, two dark bindings and
// three bands printed on its base.
[[nodiscard]] MeshPtr BoardModelMesh(const Color& deck, const Color& stripe);

}  // namespace pl::scenes
