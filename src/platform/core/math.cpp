/*
 * Converts between Euler angles and quaternions and builds rotations from directions. Angles are
 * degrees at the interface and radians inside. Euler and EulerAngles rest on the same axis order,
 * so a change to one needs the matching change in the other. Direction and axis arguments are
 * normalized and must not have zero length.
 */
#include "platform/core/math.h"

#include <cmath>

namespace pl {

Quaternion Euler(const Vector3& d) {
    const Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vec3::right);
    const Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vec3::up);
    const Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vec3::forward);
    // Applied to a vector, this turns about z first, then x, then y.
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition and is brought back
    // to 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    const float sx = glm::clamp(-R(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Gimbal lock: fold the roll into the yaw.
        z = 0.f;
        // At x = 90 only y - z is determined: y = 30, z = 10 reads back as y = 20, z = 0.
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = glm::normalize(from), t = glm::normalize(to);
    const float d = glm::dot(f, t);
    if (d >= 1.f - 1e-6f) return kIdentity;
    if (d <= -1.f + 1e-6f) {
        // Opposite directions leave the axis open, so any perpendicular one serves; up steps in
        // when f lies along right.
        Vector3 axis = glm::cross(Vec3::right, f);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3::up, f);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vector3 c = glm::cross(f, t);
    // (1 + cos, sin * axis) normalizes to the half-angle quaternion, without trigonometric calls.
    return glm::normalize(Quaternion(1.f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With up parallel to f the cross product vanishes; right is the last resort when f also lies
    // along forward.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3::forward, f);
    if (glm::dot(r, r) < 1e-12f) r = Vec3::right;
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace pl
