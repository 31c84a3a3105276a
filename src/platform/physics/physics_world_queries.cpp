// WorldImpl, queries: ray casts (our own ray tests against each primitive, Bullet's for meshes, over the
// broadphase), collider poses and bounds.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pl::detail {
namespace {

// Unbounded rays end here (world units from their origin).
constexpr float kRayLimit = 1e6f;

// --- ray against primitives, in the shape's own frame (unit direction) -----------------------------------
// Each returns false on a miss, beyond maxT, or when the origin is strictly inside the shape.

bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar maxT, btScalar& t, btVector3& n) {
    // With a unit d, the distances solve t² + 2bt + c = 0. From o = (0, 0, -5) along +z with r =
    // 1: c = 24, b = -5, disc = 1, so hit = 4 and n = (0, 0, -1).
    const btScalar c = o.length2() - r * r;
    if (c < 0) return false;
    const btScalar b = o.dot(d);
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    const btScalar hit = -b - std::sqrt(disc);
    // An origin outside the sphere has both roots on the same side, so a negative near root means
    // the sphere lies behind the ray.
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit).normalized();
    return true;
}

// Slab test: the entry is the latest of the three axis entries, and that axis gives the normal.
// With h = (1, 1, 1), o = (-3, 0, 0) and d = +x, the x slab spans 2 to 4, so t = 2 and n = (-1, 0,
// 0).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar maxT, btScalar& t, btVector3& n) {
    if (std::abs(o.x()) < h.x() && std::abs(o.y()) < h.y() && std::abs(o.z()) < h.z()) return false;
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its planes: it misses if it starts outside,
        // otherwise this axis sets no limit. Skipping also avoids dividing by about zero.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // The axis stays -1 only if no component of d was usable; a negative tNear means the entry
    // plane was passed before the origin.
    if (axis < 0 || tNear < 0 || tFar <= 0 || tNear > maxT) return false;
    t = tNear;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// A capsule is the union of a cylinder side and two cap spheres. The parts are tried in turn, with
// best shrinking from maxT to the nearest entry so far.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, btScalar hs, btScalar r, btScalar maxT, btScalar& t,
                btVector3& n) {
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::clamp(o[axis], -hs, hs);
    // The caps alone can't tell that the origin is inside the capsule: with hs = 2 and r = 0.5, a
    // ray from the centre along the axis would enter a cap sphere at 1.5 and report a hit on an
    // inner surface.
    if ((o - nearest).length2() < r * r) return false;
    bool hit = false;
    btScalar best = maxT;
    // The side: an infinite cylinder clipped to the segment.
    btVector3 q = o, w = d;
    q[axis] = 0;
    w[axis] = 0;
    const btScalar a = w.length2();
    // A ray along the axis has no sideways part and can enter only through a cap.
    if (a > btScalar(1e-12)) {
        const btScalar b = q.dot(w);
        const btScalar c = q.length2() - r * r;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            // The sideways part w is not normalised, so s is still a distance along the full ray
            // and compares directly with the cap distances.
            const btScalar s = (-b - std::sqrt(disc)) / a;
            const btScalar along = o[axis] + s * d[axis];
            if (s >= 0 && s <= best && std::abs(along) <= hs) {
                hit = true;
                best = s;
                n = (q + w * s).normalized();
            }
        }
    }
    // The caps (the first entry into the union is the nearest entry into any of its parts).
    for (const btScalar side : {btScalar(-1), btScalar(1)}) {
        btVector3 cap(0, 0, 0);
        cap[axis] = side * hs;
        btScalar s;
        btVector3 cn;
        // On a tie the side's normal is kept; at the seam both describe the same surface point.
        if (RaySphere(o - cap, d, r, best, s, cn) && (!hit || s < best)) {
            hit = true;
            best = s;
            n = cn;
        }
    }
    if (hit) t = best;
    return hit;
}

// Clips the ray to an AABB (slabs); false when it misses the box within [0, maxT].
bool ClipToBox(const btVector3& o, const btVector3& d, const btVector3& lo, const btVector3& hi, btScalar maxT,
               btScalar& t0, btScalar& t1) {
    // Starting at 0 makes an origin inside the box valid, unlike in RayBox: the clipped range then
    // begins at the origin.
    t0 = 0;
    t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar a = (lo[i] - o[i]) * inv, b = (hi[i] - o[i]) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// The broadphase offers each object whose box the ray crosses; process finds the colliders behind
// it and Test keeps the nearest hit. best_ is both the result and the limit for later tests, and
// hit_ stays null on a miss. The options are held by reference and must outlive the query.
class RayQuery : public btBroadphaseRayCallback {
public:
    RayQuery(const btVector3& origin, const btVector3& dir, btScalar maxT, const RaycastOptions& options)
        : origin_(origin), dir_(dir), options_(options), best_(maxT) {
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge finite inverse instead of infinity, which could turn
            // into NaN in the tree's slab test.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxT;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            // A member's local pose is relative to the Bullet body, not to the Rigidbody's
            // transform; for a body with a single member it is the identity.
            for (ColliderRec* m : b->members) Test(*m, o->getWorldTransform() * m->local, o);
        } else if (o->getUserIndex() == kColliderObject) {
            Test(*static_cast<ColliderRec*>(o->getUserPointer()), o->getWorldTransform(), o);
        }
        return true;
    }

    [[nodiscard]] const ColliderRec* hit() const { return hit_; }
    [[nodiscard]] btScalar distance() const { return best_; }
    [[nodiscard]] const btVector3& normal() const { return normal_; }

private:
    void Test(const ColliderRec& r, const btTransform& pose, btCollisionObject* o) {
        if (!r.shape) return;
        if (r.trigger && !options_.hitTriggers) return;
        const int layer = r.collider->gameObject().layer;
        // Layers outside 0 to 31 have no bit, and shifting by them would be undefined, so they are
        // hit only with the full mask. Layer 3 passes mask 8, as 8 >> 3 is 1.
        const bool layerOk = (layer >= 0 && layer < 32) ? ((options_.layerMask >> layer) & 1u) != 0
                                                        : options_.layerMask == RaycastOptions::kAllLayers;
        if (!layerOk) return;
        btScalar t = 0;
        btVector3 n(0, 0, 0);
        bool found = false;
        if (r.geom.kind == ShapeDesc::Kind::Mesh) {
            found = TestMesh(r, pose, o, t, n);
        } else {
            // The pose holds only rotation and translation, so the ray's direction stays a unit
            // vector and t is the same distance in both frames. The transpose of a rotation is its
            // inverse.
            const btVector3 lo = pose.invXform(origin_);
            const btVector3 ld = pose.getBasis().transpose() * dir_;
            switch (r.geom.kind) {
                case ShapeDesc::Kind::Box:
                    found = RayBox(lo, ld, r.geom.half, best_, t, n);
                    break;
                case ShapeDesc::Kind::Sphere:
                    found = RaySphere(lo, ld, r.geom.radius, best_, t, n);
                    break;
                case ShapeDesc::Kind::Capsule:
                    found = RayCapsule(lo, ld, r.geom.axis, r.geom.halfSegment, r.geom.radius, best_, t, n);
                    break;
                case ShapeDesc::Kind::Mesh:
                    break;
            }
            if (found) n = pose.getBasis() * n;
        }
        // An equal distance has to get past this line, so that the tie rule below can decide.
        if (!found || t > best_) return;
        // Equal distances go to the older collider, so the answer does not depend on the tree's order.
        if (hit_ && t == best_ && hit_->id < r.id) return;
        best_ = t;
        normal_ = n.normalized();
        hit_ = &r;
    }

    bool TestMesh(const ColliderRec& r, const btTransform& pose, btCollisionObject* o, btScalar& t, btVector3& n) {
        // Clip to the mesh's box first: fractions of a very long ray lose too much precision.
        btVector3 lo, hi;
        r.shape->getAabb(pose, lo, hi);
        // The padding moves the segment's ends off the box's faces, so a flat mesh is crossed by
        // the segment rather than just touched at its end.
        const btVector3 pad(0.01f, 0.01f, 0.01f);
        btScalar t0, t1;
        if (!ClipToBox(origin_, dir_, lo - pad, hi + pad, best_, t0, t1)) return false;
        const btVector3 from = origin_ + dir_ * t0, to = origin_ + dir_ * t1;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = options_.hitBackfaces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), o, r.shape.get(), pose, cb);
        if (!cb.hasHit()) return false;
        // The fraction counts along the clipped segment: with t0 = 10, t1 = 14 and a fraction of
        // 0.25, the hit is at 11 from the ray's origin.
        t = t0 + cb.m_closestHitFraction * (t1 - t0);
        n = cb.m_hitNormalWorld;
        // A zero normal is refused because Test normalises what it gets.
        return n.length2() > 0;
    }

    btVector3 origin_, dir_;
    const RaycastOptions& options_;
    btScalar best_;
    btVector3 normal_{0, 0, 0};
    const ColliderRec* hit_ = nullptr;
};

}  // namespace

std::optional<RaycastHit> WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                             const RaycastOptions& options) {
    // Written as a negated comparison so that a NaN distance is refused too. An infinite one
    // passes and is cut to kRayLimit below.
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.f)) return std::nullopt;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    const Vector3 dir = direction / length;
    const float reach = std::min(maxDistance, kRayLimit);
    // Transforms may have moved since the last step; without this the tree and the poses would
    // answer for the old places.
    Sync();
    RayQuery query(ToBt(origin), ToBt(dir), reach, options);
    broadphase.rayTest(ToBt(origin), ToBt(origin + dir * reach), query);
    const ColliderRec* r = query.hit();
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.distance = float(query.distance());
    hit.point = origin + dir * hit.distance;
    hit.normal = ToGlm(query.normal());
    hit.collider = r->collider;
    hit.gameObject = &r->collider->gameObject();
    hit.rigidbody = r->collider->attachedRigidbody();
    return hit;
}

// A member has no object of its own and follows its body; a collider that is not placed falls back
// to its transform.
btTransform WorldImpl::PoseOf(const ColliderRec& r) const {
    if (r.member && r.body) return r.body->body->getWorldTransform() * r.local;
    if (r.object) return r.object->getWorldTransform();
    return ColliderPose(r);
}

Bounds WorldImpl::BoundsOf(const ColliderRec& r) const {
    // A collider without a shape, or not placed, gets an empty box at its transform's position.
    if (!r.shape || (!r.member && !r.object)) return Bounds{r.collider->transform().position(), Vector3(0.f)};
    btVector3 lo, hi;
    // Nothing is synced here, so for a placed collider the box matches the pose last handed to
    // Bullet.
    r.shape->getAabb(PoseOf(r), lo, hi);
    return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

}  // namespace pl::detail
