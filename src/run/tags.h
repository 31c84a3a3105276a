#pragma once
// The object tags through which the run's components recognise each other's objects. Compared exactly.
namespace pl::tags {

inline constexpr const char* kPlayer = "Player";      // the rider
inline constexpr const char* kGround = "Ground";      // ridable ground
inline constexpr const char* kObstacle = "Obstacle";  // kills on a slow hit; removed near the rider on revive
inline constexpr const char* kRamp = "Ramp";          // jump pieces of the obstacle pools
inline constexpr const char* kDecal = "Decal";        // marks that belong to the obstacles (their shadows)

}  // namespace pl::tags
