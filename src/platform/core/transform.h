#pragma once
// Transform: an object's position, rotation and scale relative to its parent, and the world values derived
// from the parent chain. Every change bumps a process-wide stamp, so systems that mirror transforms (physics)
// can tell cheaply whether a transform or one of its ancestors moved since they last looked.
#include <cstdint>

#include "platform/core/math.h"

namespace pl {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    [[nodiscard]] GameObject& gameObject() const { return owner_; }
    [[nodiscard]] Transform* parent() const;

    [[nodiscard]] const Vector3& localPosition() const { return localPosition_; }
    [[nodiscard]] const Quaternion& localRotation() const { return localRotation_; }
    [[nodiscard]] const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    [[nodiscard]] Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    [[nodiscard]] Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    [[nodiscard]] Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

    [[nodiscard]] Vector3 right() const { return rotation() * Vec3::right; }
    [[nodiscard]] Vector3 up() const { return rotation() * Vec3::up; }
    [[nodiscard]] Vector3 forward() const { return rotation() * Vec3::forward; }

    [[nodiscard]] Matrix4 localToWorldMatrix() const;
    [[nodiscard]] Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    [[nodiscard]] Vector3 TransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by `delta` in world space.
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    // Turns by Euler angles (degrees) about the object's own axes.
    void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }

    // The newest change stamp of this transform and its ancestors.
    [[nodiscard]] std::uint64_t hierarchyStamp() const;
    // The newest change stamp of any transform: while it stays the same, no transform anywhere has changed.
    [[nodiscard]] static std::uint64_t latestStamp();

private:
    void Touch();

    GameObject& owner_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    std::uint64_t stamp_ = 0;
};

}  // namespace pl
