/*
 * Solves dot(normal, point) + distance = 0 for distance, using the already normalised normal.
 */
#include "platform/render/plane.h"

namespace pl {

Plane::Plane(const Vector3& n, const Vector3& point) : normal(glm::normalize(n)) {
    distance = -glm::dot(normal, point);
}

}  // namespace pl
