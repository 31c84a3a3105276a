/*
 * Stores local values and works out world values on demand by walking up the parent chain, so a
 * read costs more the deeper the object sits. World setters convert into the parent's space and
 * then go through the local setters, which stamp the change from one shared counter.
 */
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace pl {
namespace {
std::uint64_t changeCounter = 0;
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Touch() { stamp_ = ++changeCounter; }

std::uint64_t Transform::latestStamp() { return changeCounter; }

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Keeps the rotation at unit length, which repeated products such as those in Rotate would
    // slowly lose.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies per axis and ignores rotation: under a parent scaled (2, 1, 1), a child of scale
    // 1 turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the stretched
    // one.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* par = parent();
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}

std::uint64_t Transform::hierarchyStamp() const {
    std::uint64_t s = stamp_;
    // A parent's move leaves its children's stamps alone, so the ancestors count too: own stamp 3
    // under a parent at 7 gives 7.
    for (const Transform* p = parent(); p; p = p->parent()) s = std::max(s, p->stamp_);
    return s;
}

}  // namespace pl
