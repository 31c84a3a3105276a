#pragma once
// Vectors, quaternions and the rotation convention of the whole game: x right, y up, z forward (left-handed);
// a positive turn about y is clockwise seen from above; Euler angles are degrees applied about z, then x,
// then y, each about the world axes (q = qy * qx * qz).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pl {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace Vec3 {
inline constexpr Vector3 zero{0.f, 0.f, 0.f};
inline constexpr Vector3 one{1.f, 1.f, 1.f};
inline constexpr Vector3 up{0.f, 1.f, 0.f};
inline constexpr Vector3 down{0.f, -1.f, 0.f};
inline constexpr Vector3 right{1.f, 0.f, 0.f};
inline constexpr Vector3 left{-1.f, 0.f, 0.f};
inline constexpr Vector3 forward{0.f, 0.f, 1.f};
inline constexpr Vector3 back{0.f, 0.f, -1.f};
}  // namespace Vec3

inline const Quaternion kIdentity{1.f, 0.f, 0.f, 0.f};

// Rotation from Euler angles in degrees (z first, then x, then y, about world axes).
[[nodiscard]] Quaternion Euler(const Vector3& degrees);
[[nodiscard]] inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Euler angles in degrees, each in [0, 360), that Euler() turns back into `q`.
[[nodiscard]] Vector3 EulerAngles(const Quaternion& q);
[[nodiscard]] Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that turns `from` onto `to` along the shortest arc.
[[nodiscard]] Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
[[nodiscard]] Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);

[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.f, 1.f); }
[[nodiscard]] inline float Clamp01(float v) { return glm::clamp(v, 0.f, 1.f); }

}  // namespace pl
