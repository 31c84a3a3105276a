/*
 * Keeps a Bullet world in step with the scene's transforms and reports its contacts. A step brings
 * moved transforms into Bullet (Sync), simulates once, writes awake dynamic bodies back (Pull) and
 * turns contact points into one enter event per new pair (CollectAndDispatch). A collider sits in
 * Bullet either as a member of a body's shape or as a collision object of its own; Place and
 * Unplace move it in and out. Hierarchy stamps show which transforms changed since the last look.
 * Raycasts sync first, then run the exact tests written here on what the broadphase finds.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/rigidbody.h"

namespace pl {
namespace detail {
namespace {

// A pair enters when one of its points comes this close (world units); it stays while any point remains.
constexpr btScalar kEnterSlop = 0.001f;
// A pair that lost its contact points stays in contact while its colliders are this close (world units).
constexpr btScalar kStaySlack = 0.03f;
// Mesh contacts whose normal lies within this angle of the triangle's face normal are pushed along the face
// normal (cosine of 30 degrees).
constexpr btScalar kFaceNormalCos = 0.8660254f;
// Unbounded rays end here (world units from their origin).
constexpr float kRayLimit = 1e6f;
// Smallest shape dimension (world units); thinner shapes are held at it.
constexpr btScalar kMinDimension = 1e-4f;
// Bullet rounds box corners by this margin (inside the box's size).
constexpr btScalar kBoxMargin = 0.04f;
// Sleep thresholds (units/s, rad/s) below which a body may fall asleep after Bullet's two seconds.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;

btDefaultCollisionConstructionInfo PoolInfo() {
    btDefaultCollisionConstructionInfo info;
    // A scene holds a few hundred objects at most; larger needs fall back to the heap.
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

// What the pair filter needs to know about a Bullet object. body is null for a collider that
// belongs to no body.
struct ObjectInfo {
    const BodyRec* body;
    Motion motion;
    bool trigger;
};

// The user index tells which record the user pointer holds, so it must be checked before the cast.
// A body reports trigger = false because Place never makes a trigger a member; triggers have
// collision objects of their own.
ObjectInfo Describe(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return {b, b->motion(), false};
    }
    const auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
    return {r->body, r->body ? r->body->motion() : Motion::Static, r->trigger};
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The tolerance grows with the scale: at 1000 a change must exceed 0.001, at 1 or less 0.000001.
// Rounding in a recomputed lossy scale therefore does not cause a rebuild.
bool ScaleChanged(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    const Vector3 m = glm::max(glm::abs(a), glm::abs(b));
    return d.x > 1e-6f * std::max(1.f, m.x) || d.y > 1e-6f * std::max(1.f, m.y) || d.z > 1e-6f * std::max(1.f, m.z);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    const btScalar eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation, so a dot product near -1 counts as equal too.
    return std::abs(std::abs(qa.dot(qb)) - 1) <= eps;
}

// Number of ancestors, 0 for a root. Pull sorts by it.
int Depth(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

// --- ray against primitives, in the shape's own frame (unit direction) -----------------------------------
// Each returns false on a miss, beyond maxT, or when the origin is strictly inside the shape.

bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar maxT, btScalar& t, btVector3& n) {
    // Solves |o + t·d| = r for the nearer t; d must have unit length. With o = (-5, 0, 0), d = (1,
    // 0, 0) and r = 2: c = 21, b = -5, disc = 4, so hit = 3 and the normal is (-1, 0, 0).
    const btScalar c = o.length2() - r * r;
    if (c < 0) return false;
    const btScalar b = o.dot(d);
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    const btScalar hit = -b - std::sqrt(disc);
    // A negative root means the sphere is behind the origin. An origin exactly on the surface and
    // heading inwards gives 0 and counts as a hit.
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit).normalized();
    return true;
}

// Slab test: on each axis the ray is between the two faces from t1 to t2, and it is in the box
// while the three intervals overlap. The axis entered last gives the face that was hit. With half
// size 1, o = (-3, 0, 0) and d = (1, 0, 0), x gives 2..4 and the other axes do not limit it, so t
// = 2 and n = (-1, 0, 0).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar maxT, btScalar& t, btVector3& n) {
    if (std::abs(o.x()) < h.x() && std::abs(o.y()) < h.y() && std::abs(o.z()) < h.z()) return false;
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, and dividing by its component would
        // blow up. It misses unless the origin lies between the faces.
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
    // axis is still -1 when no component of the direction was usable. A negative tNear means the
    // entry lies behind the origin.
    if (axis < 0 || tNear < 0 || tFar <= 0 || tNear > maxT) return false;
    t = tNear;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Treats the capsule as a cylinder of half length hs plus a sphere at each end, and keeps the
// nearest entry. best shrinks with each hit, so later parts are tested no further than that.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, btScalar hs, btScalar r, btScalar maxT,
                btScalar& t, btVector3& n) {
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::clamp(o[axis], -hs, hs);
    // Inside means closer than r to the nearest point of the core segment, which covers the
    // cylinder and both caps in one test.
    if ((o - nearest).length2() < r * r) return false;
    bool hit = false;
    btScalar best = maxT;
    // The side: an infinite cylinder clipped to the segment.
    btVector3 q = o, w = d;
    // Dropping the axis component leaves a ray against a circle. w is then no longer of unit
    // length, which is why the quadratic below carries a.
    q[axis] = 0;
    w[axis] = 0;
    const btScalar a = w.length2();
    // A ray along the axis cannot enter through the side, so the caps decide.
    if (a > btScalar(1e-12)) {
        const btScalar b = q.dot(w);
        const btScalar c = q.length2() - r * r;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar s = (-b - std::sqrt(disc)) / a;
            const btScalar along = o[axis] + s * d[axis];
            // The cylinder is infinite in this test; an entry beyond the segment's ends belongs to
            // a cap or is a miss.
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
        // A cap replaces an earlier hit when it is strictly nearer. For hs = 1, r = 0.5 and a ray
        // down the axis from 5 units above the center, the lower cap gives 5.5 first, then the
        // upper one gives 3.5 and wins.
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
    // Starts with the whole ray and narrows it on each axis. An origin inside the box keeps t0 =
    // 0, where RayBox would report a miss.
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

// A body touching a triangle's edge or corner from the front, at a shallow angle, is pushed along the
// triangle's face normal: so it slides smoothly where triangles, or neighbouring mesh colliders, meet (Bullet
// would otherwise report the edge's normal and make it hop). Steeper contacts (a real corner) are left alone.
bool MeshContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // For a mesh, Bullet passes the single triangle under test as the shape. Exactly one side must
    // be a triangle to know which one gives the face normal.
    const bool meshIsB = w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    const bool meshIsA = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    if (meshIsA == meshIsB) return false;
    const btCollisionObjectWrapper* meshWrap = meshIsB ? w1 : w0;
    const auto* tri = static_cast<const btTriangleShape*>(meshWrap->getCollisionShape());
    const btTransform& mt = meshWrap->getWorldTransform();
    const btVector3 v0 = mt * tri->m_vertices1[0];
    // BuildShape has already scaled the vertices, so rotation alone takes the normal to world
    // space. The winding of the corners decides which side is the front.
    btVector3 face = mt.getBasis() * (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
    if (face.length2() < btScalar(1e-12)) return false;
    face.normalize();
    // The contact normal as seen from the mesh, pointing towards the body.
    const btVector3 towardsBody = meshIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btScalar c = towardsBody.dot(face);
    // A normal tilted 20 degrees from the face has c = 0.94 and is replaced; one tilted 40 degrees
    // has c = 0.77 and stays. A contact from behind has a negative c and stays as well. Above
    // 0.9999 the normal already matches the face.
    if (c < kFaceNormalCos || c > btScalar(0.9999)) return false;
    const btVector3 onBody = meshIsB ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    // The body's point is kept and the mesh's point becomes its projection onto the triangle's
    // plane, so that the distance, the normal and both points still describe one contact.
    const btScalar depth = (onBody - v0).dot(face);
    const btVector3 onPlane = onBody - face * depth;
    cp.m_distance1 = depth;
    if (meshIsB) {
        cp.m_normalWorldOnB = face;
        cp.m_positionWorldOnB = onPlane;
        // Bullet recomputes the world points and the distance from the local points when it
        // refreshes a manifold, so without this the old contact would come back.
        cp.m_localPointB = mt.invXform(onPlane);
    } else {
        cp.m_normalWorldOnB = -face;
        cp.m_positionWorldOnA = onPlane;
        cp.m_localPointA = mt.invXform(onPlane);
    }
    return true;
}

const PhysicsMaterial& MaterialOf(const btCollisionObject* o) {
    static const PhysicsMaterial kDefault;
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        // members is in joining order. Unplace followed by Place puts a collider at the back, so
        // rebuilding the first member of several hands the body's surface to the next one.
        return b->members.empty() ? kDefault : b->members.front()->collider->material();
    }
    if (o->getUserIndex() == kColliderObject)
        return static_cast<const ColliderRec*>(o->getUserPointer())->collider->material();
    return kDefault;
}

btScalar Combine(PhysicsCombine mode, btScalar a, btScalar b) {
    switch (mode) {
    case PhysicsCombine::Average: return (a + b) * btScalar(0.5);
    case PhysicsCombine::Minimum: return std::min(a, b);
    case PhysicsCombine::Multiply: return a * b;
    case PhysicsCombine::Maximum: return std::max(a, b);
    }
    // Reached only by a value outside the enum.
    return a;
}

btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial& a = MaterialOf(o0);
    const PhysicsMaterial& b = MaterialOf(o1);
    // std::max relies on the enum being declared from weakest to strongest. Average with friction
    // 0.6 against Maximum with friction 0.2 uses Maximum and gives 0.6.
    return Combine(std::max(a.frictionCombine, b.frictionCombine), a.friction, b.friction);
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial& a = MaterialOf(o0);
    const PhysicsMaterial& b = MaterialOf(o1);
    return Combine(std::max(a.bounceCombine, b.bounceCombine), a.bounciness, b.bounciness);
}

// Finds the nearest hit among the objects the broadphase offers. best_ starts at the ray's length
// and drops to each accepted hit, so it is both the answer and the limit for the tests that
// follow. The options are held by reference and must outlive the query.
class RayQuery : public btBroadphaseRayCallback {
public:
    RayQuery(const btVector3& origin, const btVector3& dir, btScalar maxT, const RaycastOptions& options)
        : origin_(origin), dir_(dir), options_(options), best_(maxT) {
        // The broadphase tests boxes with the inverse direction and its signs. A zero component
        // gets a huge finite value in place of a division by zero.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxT;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            // One Bullet body stands for several colliders, so each is tested at its own pose. For
            // a lone member local is the identity, because the Bullet body itself sits at the
            // collider's pose.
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
        // A layer outside 0..31 has no bit, and shifting by it would be undefined, so such an
        // object is hit only with the full mask. Layer 3 with mask 8 passes: 8 >> 3 is 1.
        const bool layerOk = (layer >= 0 && layer < 32) ? ((options_.layerMask >> layer) & 1u) != 0
                                                         : options_.layerMask == RaycastOptions::kAllLayers;
        if (!layerOk) return;
        btScalar t = 0;
        btVector3 n(0, 0, 0);
        bool found = false;
        if (r.geom.kind == ShapeSpec::Kind::Mesh) {
            found = TestMesh(r, pose, o, t, n);
        } else {
            const btVector3 lo = pose.invXform(origin_);
            // The transpose of a rotation is its inverse. Lengths do not change, so t holds in
            // both frames and the normal alone has to be turned back.
            const btVector3 ld = pose.getBasis().transpose() * dir_;
            switch (r.geom.kind) {
            case ShapeSpec::Kind::Box: found = RayBox(lo, ld, r.geom.half, best_, t, n); break;
            case ShapeSpec::Kind::Sphere: found = RaySphere(lo, ld, r.geom.radius, best_, t, n); break;
            case ShapeSpec::Kind::Capsule:
                found = RayCapsule(lo, ld, r.geom.axis, r.geom.halfSegment, r.geom.radius, best_, t, n);
                break;
            case ShapeSpec::Kind::Mesh: break;
            }
            if (found) n = pose.getBasis() * n;
        }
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
        const btVector3 pad(0.01f, 0.01f, 0.01f);
        btScalar t0, t1;
        // The pad gives the box of a flat mesh some thickness, so the clipped ray keeps a usable
        // length.
        if (!ClipToBox(origin_, dir_, lo - pad, hi + pad, best_, t0, t1)) return false;
        const btVector3 from = origin_ + dir_ * t0, to = origin_ + dir_ * t1;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = options_.hitBackfaces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), o, r.shape.get(), pose, cb);
        if (!cb.hasHit()) return false;
        // The fraction refers to the clipped piece: with t0 = 90, t1 = 110 and a fraction of 0.5,
        // the hit is at 100.
        t = t0 + cb.m_closestHitFraction * (t1 - t0);
        n = cb.m_hitNormalWorld;
        // Test normalizes n, which a zero vector would not survive.
        return n.length2() > 0;
    }

    btVector3 origin_, dir_;
    const RaycastOptions& options_;
    btScalar best_;
    btVector3 normal_{0, 0, 0};
    const ColliderRec* hit_ = nullptr;
};

} // namespace

// Read from the component on each call, so the pair rules see a change at once; the Bullet flags
// follow in ApplyMotion.
Motion BodyRec::motion() const { return rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic; }

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Static objects are put to sleep in Place, so a sleeping body resting on one costs no contact
    // work. Kinematic objects are kept awake and pass this test.
    if (!a->isActive() && !b->isActive()) return false;
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

// Colliders of one body never pair, including a trigger or mesh that moves with it. A trigger
// needs one side that can move. Two solid colliders need a dynamic side, since nothing else can be
// pushed. Bullet asks this when a pair forms, so an object must leave the world and return after
// its body, motion or trigger flag changes.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ObjectInfo ia = Describe(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectInfo ib = Describe(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (ia.body && ia.body == ib.body) return false;
    if (ia.trigger || ib.trigger) return ia.motion != Motion::Static || ib.motion != Motion::Static;
    return ia.motion == Motion::Dynamic || ib.motion == Motion::Dynamic;
}

// --- WorldImpl -------------------------------------------------------------------------------------------

WorldImpl::WorldImpl(PhysicsWorld& o)
    : owner(o),
      scene(o.scene()),
      config(PoolInfo()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep and are updated by hand when they move; only awake objects are refreshed per step.
    world.setForceUpdateAllAabbs(false);
    // Process-wide Bullet hooks; every world installs the same functions.
    gContactAddedCallback = &MeshContactAdded;  // only objects flagged CF_CUSTOM_MATERIAL_CALLBACK (meshes) call it
    // Contacts take their values from the colliders' materials through these two, found by user
    // index and user pointer. Both must therefore be set on an object before it joins the world.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    // Damping coefficients depend on the step length, so bodies registered before the first step
    // need a likely one. Step recomputes them when the real dt differs.
    dampingDt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
}

WorldImpl::~WorldImpl() {
    *alive = false;
    // Live components that now belong to another scene (moved there by DontDestroyOnLoad) move to its world.
    std::vector<Ref<Rigidbody>> strayBodies;
    // Refs rather than plain pointers, and registered after both lists are empty: by then this
    // world holds nothing that the new one could collide with or find.
    std::vector<Ref<Collider>> strayColliders;
    for (auto& r : colliders) {
        Collider& c = *r->collider;
        if (r->object) world.removeCollisionObject(r->object.get());
        // Cleared on the component so that a later disable or destroy does not reach into freed
        // records.
        c.world_ = nullptr;
        c.rec_ = nullptr;
        if (c.isActiveAndEnabled() && &c.gameObject().scene() != &scene) strayColliders.emplace_back(&c);
    }
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
        rb.world_ = nullptr;
        rb.rec_ = nullptr;
        if (rb.isActiveAndEnabled() && &rb.gameObject().scene() != &scene) strayBodies.emplace_back(&rb);
    }
    bodies.clear();
    colliders.clear();
    // Bodies first, so that a collider registered after them finds its body in NearestBody and
    // joins it directly.
    for (auto& rb : strayBodies)
        if (rb) rb->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*rb);
    for (auto& c : strayColliders)
        if (c && !c->rec_) c->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*c);
}

// --- membership ------------------------------------------------------------------------------------------

void WorldImpl::Register(Collider& c) {
    // A collider that already has a record is left as it is, so a repeated call does no harm.
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& r = *rec;
    r.collider = &c;
    r.id = c.GetInstanceID();
    r.trigger = c.isTrigger_;
    // The list holds pointers, so records keep their address as it grows. byId, rec_ and Bullet's
    // user pointers depend on that.
    colliders.push_back(std::move(rec));
    byId[r.id] = &r;
    c.world_ = &owner;
    c.rec_ = &r;
    BuildShape(r);
    Place(r);
}

void WorldImpl::Unregister(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // Unplace needs the record and its body, so it runs first. Forgetting the pairs means a
    // collider that is enabled again beside the same neighbour reports a new enter.
    Unplace(*r);
    ForgetPairsOf(r->id);
    byId.erase(r->id);
    c.rec_ = nullptr;
    c.world_ = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == r; }));
}

void WorldImpl::Rebuild(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // The old shape must be out of Bullet before BuildShape frees it. Unlike Unregister, this
    // keeps the id in the pair lists, so a pair that still touches at the next step counts as
    // continuing.
    Unplace(*r);
    r->trigger = c.isTrigger_;
    BuildShape(*r);
    Place(*r);
}

void WorldImpl::Register(Rigidbody& rb) {
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>(false);
    const Transform& t = rb.transform();
    // No motion state is given: Sync, Teleport and Pull move poses in and out directly. The
    // inertia is a placeholder until ApplyMass runs.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(t.position(), t.rotation());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    bodies.push_back(std::move(rec));
    rb.world_ = &owner;
    // Must be set before the loop below, since NearestBody skips bodies without a record.
    rb.rec_ = &b;
    ApplyMotion(b);
    // Colliders already in the world for which this is now the nearest body join it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        // A collider below a nested body that is also registered stays with that nearer body.
        // Place works out the owner again, so taking the collider out and placing it is enough to
        // move it over.
        if (!c->rec_ || c->world_ != &owner || NearestBody(*c) != &rb) continue;
        Unplace(*c->rec_);
        Place(*c->rec_);
    }
    if (!rb.isKinematic_) {
        // Values kept in the component go to Bullet once the mass is final. Velocities are
        // multiplied by the factors here because Bullet's setters do not do it; applyCentralForce
        // applies the linear factor itself.
        b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
        b.body->applyCentralForce(ToBt(rb.pendingForce_));
    }
    // Handed over, so they must not be applied a second time if the body is registered again.
    rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = Vector3(0.f);
    RecordStamps(b);
}

void WorldImpl::Unregister(Rigidbody& rb, bool replaceColliders) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    // A copy, because Unplace edits both lists of the body.
    std::vector<ColliderRec*> mine = b->members;
    mine.insert(mine.end(), b->attached.begin(), b->attached.end());
    for (ColliderRec* r : mine) Unplace(*r);
    if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
    // Cleared before the colliders are placed again, so NearestBody passes over this body and
    // finds the next one up, or none, which makes them static.
    rb.rec_ = nullptr;
    rb.world_ = nullptr;
    rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = Vector3(0.f);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; }));
    // MigrateStrays passes false: it unregisters the stray colliders next and registers them in
    // their new world.
    if (!replaceColliders) return;
    for (ColliderRec* r : mine) {
        const Collider& c = *r->collider;
        // Colliders that are being torn down along with the body must not go back into the world.
        if (c.isActiveAndEnabled() && !c.isMarkedForDestroy() && c.gameObject().activeInHierarchy() &&
            !c.gameObject().isMarkedForDestroy())
            Place(*r);
    }
}

// Walks from the collider's own object to the root. A body without a record in this world is
// passed over, and the search goes on upwards.
Rigidbody* WorldImpl::NearestBody(const Collider& c) const {
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && rb->world_ == &owner) return rb;
    return nullptr;
}

// Bullet poses carry no scale. BuildShape has put the scale into the shape and into r.center, so
// position and rotation are all that is left to apply.
btTransform WorldImpl::ColliderPose(const ColliderRec& r) {
    const Transform& t = r.collider->transform();
    const Quaternion q = t.rotation();
    return ToBt(t.position() + q * r.center, q);
}

// Turns the owner's description into a Bullet shape plus the Geom that raycasts use, both in world
// units. The record must be out of Bullet, because its old shape is destroyed here.
void WorldImpl::BuildShape(ColliderRec& r) {
    const ShapeSpec s = r.collider->shapeSpec();
    const Vector3 ls = r.collider->transform().lossyScale();
    const Vector3 as = glm::abs(ls);
    // Kept so that Sync can tell a scale change, which needs a new shape, from a plain move.
    r.scale = ls;
    r.center = s.center * ls;
    r.geom = Geom{};
    r.geom.kind = s.kind;
    // The mesh shape points to meshData, which points to the two arrays, so they are released in
    // that order.
    r.shape.reset();
    r.meshData.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    switch (s.kind) {
    case ShapeSpec::Kind::Box: {
        // Size (2, 1, 4) at scale (1, 3, -1) gives half extents (1, 1.5, 2). The absolute values
        // keep a mirrored box from getting a negative extent.
        const Vector3 half = glm::max(glm::abs(s.size) * as * 0.5f, Vector3(kMinDimension));
        r.geom.half = ToBt(half);
        auto box = std::make_unique<btBoxShape>(r.geom.half);
        // The margin lies inside the box and must stay below its thinnest half extent. A plate
        // 0.02 thick has a half extent of 0.01 and gets a margin of 0.005 in place of 0.04.
        box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * btScalar(0.5)));
        r.shape = std::move(box);
        break;
    }
    case ShapeSpec::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1,
        // 2, 1) becomes 1.
        r.geom.radius = std::max(std::abs(s.radius) * std::max({as.x, as.y, as.z}), kMinDimension);
        r.shape = std::make_unique<btSphereShape>(r.geom.radius);
        break;
    }
    case ShapeSpec::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        // The two other axes scale the radius, its own axis the height. Radius 0.5, height 2, axis
        // y and scale (1, 2, 1) give radius 0.5 and half segment 2 · 2 · 0.5 - 0.5 = 1.5, so 4
        // from end to end. A height below two radii gives a half segment of 0, which is a sphere.
        const float across = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
        r.geom.axis = axis;
        r.geom.radius = std::max(std::abs(s.radius) * across, kMinDimension);
        r.geom.halfSegment = std::max(std::abs(s.height) * as[axis] * btScalar(0.5) - r.geom.radius, btScalar(0));
        const btScalar length = 2 * r.geom.halfSegment;
        if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(r.geom.radius, length);
        else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(r.geom.radius, length);
        else r.shape = std::make_unique<btCapsuleShapeZ>(r.geom.radius, length);
        break;
    }
    case ShapeSpec::Kind::Mesh: {
        // The shape stays null. The collider keeps its record, but Place returns without putting
        // anything into Bullet.
        if (!s.vertices || !s.indices || s.indices->size() < 3 || s.vertices->empty()) break;
        r.meshVertices.reserve(s.vertices->size() * 3);
        // Bullet reads these arrays in place, so the record owns a scaled copy that must not
        // change while the shape lives. The signed scale is used here, so a mirrored mesh really
        // is mirrored.
        for (const Vector3& v : *s.vertices) {
            r.meshVertices.push_back(v.x * ls.x);
            r.meshVertices.push_back(v.y * ls.y);
            r.meshVertices.push_back(v.z * ls.z);
        }
        const std::size_t triangles = s.indices->size() / 3;
        r.meshIndices.reserve(triangles * 3);
        // A mirroring scale turns the winding over; swap two corners so the front stays the front.
        const bool mirrored = ls.x * ls.y * ls.z < 0;
        for (std::size_t i = 0; i < triangles; ++i) {
            const auto* tri = &(*s.indices)[i * 3];
            r.meshIndices.push_back(static_cast<int>(tri[0]));
            // With scale (-1, 1, 1), triangle 0, 1, 2 is stored as 0, 2, 1.
            r.meshIndices.push_back(static_cast<int>(mirrored ? tri[2] : tri[1]));
            r.meshIndices.push_back(static_cast<int>(mirrored ? tri[1] : tri[2]));
        }
        r.meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangles), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(s.vertices->size()), r.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true, true);
        break;
    }
    }
    // Resolve gets from a compound's child shape back to its collider through this pointer.
    if (r.shape) r.shape->setUserPointer(&r);
}

void WorldImpl::Place(ColliderRec& r) {
    // Expects a record that is not in Bullet: a new one, or one after Unplace. The stamp is taken
    // here so that the next Sync does not treat the current pose as a move.
    r.stamp = r.collider->transform().hierarchyStamp();
    if (!r.shape) return;
    Rigidbody* rb = NearestBody(*r.collider);
    BodyRec* b = rb ? rb->rec_ : nullptr;
    r.body = b;
    // Solid primitives become part of the body. Reshape then works out the shape, mass and
    // material anew and puts the result into Bullet.
    if (b && !r.trigger && r.geom.kind != ShapeSpec::Kind::Mesh) {
        b->members.push_back(&r);
        r.member = true;
        Reshape(*b);
        return;
    }
    if (b && r.geom.kind == ShapeSpec::Kind::Mesh && b->motion() == Motion::Dynamic && !r.trigger)
        Log::Warning("MeshCollider on '" + r.collider->gameObject().name +
                     "' moves with its dynamic body as a surface only; give the body primitive colliders");
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    const btTransform pose = ColliderPose(r);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    // An object that belongs to a body is kinematic: Sync moves it along with its transform.
    // Without a body it is static.
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.geom.kind == ShapeSpec::Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    obj->setCollisionFlags(flags);
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(&r);
    // Automatic bounds updates cover awake objects, so one that rides on a body must not fall
    // asleep. A static one sleeps and has its bounds refreshed by Sync.
    obj->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setFriction(r.collider->material().friction);
    obj->setRestitution(r.collider->material().bounciness);
    // Group and mask let everything through; with a filter callback installed, Bullet asks
    // PairFilter in their place.
    world.addCollisionObject(obj.get(), 1, -1);
    r.object = std::move(obj);
    if (b) b->attached.push_back(&r);
    // A new static collider may have appeared under a resting body.
    if (!b)
        for (auto& other : bodies)
            if (other->motion() == Motion::Dynamic) other->body->activate(true);
}

void WorldImpl::Unplace(ColliderRec& r) {
    // Undoes Place; a record that is not in Bullet passes through unchanged. The shape is kept, so
    // Place can follow directly.
    if (r.member && r.body) {
        BodyRec& b = *r.body;
        b.members.erase(std::remove(b.members.begin(), b.members.end(), &r), b.members.end());
        r.member = false;
        r.body = nullptr;
        // Runs after the record has left the list, so the body's new shape no longer refers to it.
        // When the last member goes, the body keeps an empty compound.
        Reshape(b);
    } else if (r.object) {
        world.removeCollisionObject(r.object.get());
        r.object.reset();
        if (r.body) r.body->attached.erase(std::remove(r.body->attached.begin(), r.body->attached.end(), &r),
                                           r.body->attached.end());
    }
    r.member = false;
    r.body = nullptr;
}

// --- body settings ---------------------------------------------------------------------------------------

void WorldImpl::ApplyMotion(BodyRec& b) {
    btRigidBody& body = *b.body;
    // Bullet sorts a body into its lists and forms its pairs when it is added, so it has to be out
    // of the world while its mass and flags change.
    if (body.isInWorld()) world.removeRigidBody(&body);
    if (b.rb->isKinematic_) {
        // Mass 0 gives an inverse mass of 0, so contacts cannot push the body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        ApplyMass(b);
        // The forced call is needed: the plain setter does not replace DISABLE_DEACTIVATION, which
        // a formerly kinematic body still has.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.setInterpolationWorldTransform(body.getWorldTransform());
    ApplyFactors(b);
    ApplyDamping(b);
    ApplyContinuous(b);
    world.addRigidBody(&body, 1, -1);
    // Adding a body can give it the world's gravity, so its own setting is applied afterwards.
    ApplyGravity(b);
    // Objects moving with the body carry its motion in their flags and in the pair rules.
    const std::vector<ColliderRec*> attached = b.attached;
    // Runs over the copy, since Unplace and Place both edit b.attached.
    for (ColliderRec* r : attached) {
        Unplace(*r);
        Place(*r);
    }
}

void WorldImpl::ApplyMass(BodyRec& b) {
    if (b.rb->isKinematic_) return;
    btRigidBody& body = *b.body;
    const btScalar m = b.rb->mass_;
    btVector3 inertia(0, 0, 0);
    // A lone member is the body's shape itself, so the compound is empty and has no inertia to
    // offer. With no member, mass 2 gets 0.2 on each axis; an inertia of 0 would stop Bullet from
    // turning the body at all.
    if (b.direct)
        b.members.front()->shape->calculateLocalInertia(m, inertia);
    else if (!b.members.empty())
        b.compound->calculateLocalInertia(m, inertia);
    else
        inertia = btVector3(1, 1, 1) * (m * btScalar(0.1));  // a point mass still needs to turn
    body.setMassProps(m, inertia);
    body.updateInertiaTensor();
    // Bullet keeps gravity as a force, mass times acceleration, so the two go together: a mass of
    // 2 under 9.81 weighs 19.62.
    ApplyGravity(b);
}

void WorldImpl::ApplyGravity(BodyRec& b) {
    btRigidBody& body = *b.body;
    if (b.rb->useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        // Without this flag, a gravity change on the world or adding the body again would
        // overwrite the zero.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void WorldImpl::ApplyDamping(BodyRec& b) {
    // Bullet damps by (1 - c)^dt per step; choose c so that a step multiplies by 1 / (1 + drag × dt).
    const auto coefficient = [dt = double(dampingDt)](float drag) {
        if (drag <= 0.f) return btScalar(0);
        // Solves (1 - c)^dt = 1 / (1 + drag · dt) for c. With drag 1 and dt 0.02 a step must
        // multiply by 1 / 1.02 = 0.980, so c = 1 - 1.02^-50, about 0.628.
        return btScalar(std::clamp(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt), 0.0, 1.0));
    };
    b.body->setDamping(coefficient(b.rb->drag_), coefficient(b.rb->angularDrag_));
}

void WorldImpl::ApplyFactors(BodyRec& b) {
    const RigidbodyConstraints c = b.rb->constraints_;
    // Bullet multiplies forces and impulses by these factors on each world axis, so 0 freezes the
    // axis and 1 leaves it free.
    const auto keep = [&](RigidbodyConstraints f) { return HasAny(c, f) ? btScalar(0) : btScalar(1); };
    b.body->setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                      keep(RigidbodyConstraints::FreezePositionY),
                                      keep(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                       keep(RigidbodyConstraints::FreezeRotationY),
                                       keep(RigidbodyConstraints::FreezeRotationZ)));
}

void WorldImpl::ApplyContinuous(BodyRec& b) {
    // inner becomes the smallest half thickness among the members. The swept sphere has to fit
    // inside the shape, and the sweep starts once a step moves the body further than the
    // threshold. A box with half extents of 0.5 and a sphere of radius 0.2 give inner = 0.2 and
    // both values 0.1.
    btScalar inner = BT_LARGE_FLOAT;
    for (const ColliderRec* m : b.members) {
        const Geom& g = m->geom;
        inner = std::min(inner, g.kind == ShapeSpec::Kind::Box ? g.half[g.half.minAxis()] : g.radius);
    }
    if (!b.rb->continuous_ || b.members.empty()) {
        // A threshold of 0 turns the sweep off.
        b.body->setCcdMotionThreshold(0);
        b.body->setCcdSweptSphereRadius(0);
        return;
    }
    b.body->setCcdMotionThreshold(inner * btScalar(0.5));
    b.body->setCcdSweptSphereRadius(inner * btScalar(0.5));
}

// Rebuilds the body's Bullet shape from its members and puts the body at its transform's current
// pose. frame is the Bullet body's pose relative to the transform, and local is each member's pose
// relative to the Bullet body.
void WorldImpl::Reshape(BodyRec& b) {
    btRigidBody& body = *b.body;
    const Transform& t = b.rb->transform();
    const btTransform tr = ToBt(t.position(), t.rotation());
    const btTransform toLocal = tr.inverse();
    // Goes backwards so that removing a child does not disturb the indices still to come.
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
    b.direct = b.members.size() == 1;
    btCollisionShape* shape = b.compound.get();
    if (b.direct) {
        ColliderRec& m = *b.members.front();
        // Bullet turns a body about its own origin, so with one collider the body is put at the
        // collider's center. A box centered at (0, 1, 0) on an unrotated object at (5, 0, 0) puts
        // it at (5, 1, 0). With several members the frame is the identity and the body turns about
        // the object's origin.
        b.frame = toLocal * ColliderPose(m);
        m.local = btTransform::getIdentity();
        shape = m.shape.get();
    } else {
        b.frame = btTransform::getIdentity();
        for (ColliderRec* m : b.members) {
            m->local = toLocal * ColliderPose(*m);
            b.compound->addChildShape(m->local, m->shape.get());
        }
    }
    // A new shape object needs new broadphase pairs: take the body out and put it back.
    const bool readd = body.isInWorld() && body.getCollisionShape() != shape;
    if (readd) world.removeRigidBody(&body);
    body.setCollisionShape(shape);
    const btTransform pose = tr * b.frame;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Comes after direct and members are settled, because the inertia is taken from them.
    ApplyMass(b);
    ApplyContinuous(b);
    ApplyBodyMaterial(b);
    if (readd) {
        world.addRigidBody(&body, 1, -1);
        ApplyGravity(b);
    } else if (body.isInWorld()) {
        // Same shape object, new size or place: the pairs can stay, but the broadphase box must
        // follow.
        world.updateSingleAabb(&body);
    }
    // What held the body at rest may have changed with its shape.
    body.activate(true);
}

void WorldImpl::ApplyMaterial(ColliderRec& r) {
    if (r.object) {
        r.object->setFriction(r.collider->material().friction);
        r.object->setRestitution(r.collider->material().bounciness);
    } else if (r.member && r.body) {
        ApplyBodyMaterial(*r.body);
    }
}

void WorldImpl::ApplyBodyMaterial(BodyRec& b) {
    const PhysicsMaterial& m = MaterialOf(b.body.get());
    b.body->setFriction(m.friction);
    b.body->setRestitution(m.bounciness);
}

void WorldImpl::Teleport(BodyRec& b) {
    const Transform& t = b.rb->transform();
    const btTransform pose = ToBt(t.position(), t.rotation()) * b.frame;
    b.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two poses.
    // Setting both makes this a jump without speed.
    b.body->setInterpolationWorldTransform(pose);
    if (b.body->isInWorld()) world.updateSingleAabb(b.body.get());
    b.body->activate(true);
    RecordStamps(b);
}

// Marks the current transforms as seen, so that Sync does not take this world's own writes for
// moves from outside.
void WorldImpl::RecordStamps(BodyRec& b) {
    b.stamp = b.rb->transform().hierarchyStamp();
    for (ColliderRec* m : b.members) m->stamp = m->collider->transform().hierarchyStamp();
}

// --- stepping --------------------------------------------------------------------------------------------

void WorldImpl::MigrateStrays() {
    // Collected first, because Unregister edits the lists being walked.
    std::vector<Rigidbody*> strayBodies;
    std::vector<Collider*> strayColliders;
    for (auto& b : bodies)
        if (&b->rb->gameObject().scene() != &scene) strayBodies.push_back(b->rb);
    for (auto& r : colliders)
        if (&r->collider->gameObject().scene() != &scene) strayColliders.push_back(r->collider);
    if (strayBodies.empty() && strayColliders.empty()) return;
    for (Rigidbody* rb : strayBodies) Unregister(*rb, false);
    for (Collider* c : strayColliders) Unregister(*c);
    // Everything has left this world before anything joins another, and bodies go in ahead of the
    // colliders that look for them.
    for (Rigidbody* rb : strayBodies) rb->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*rb);
    for (Collider* c : strayColliders) c->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*c);
}

void WorldImpl::Sync() {
    MigrateStrays();
    bool staticMoved = false;
    std::vector<ColliderRec*> rebuild;
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        // Members have no object of their own and are handled with their body below.
        if (!r.object) continue;
        const Transform& t = r.collider->transform();
        const std::uint64_t stamp = t.hierarchyStamp();
        if (stamp == r.stamp) continue;
        r.stamp = stamp;
        if (!r.body) staticMoved = true;
        if (ScaleChanged(t.lossyScale(), r.scale)) {
            // Put off until both loops are done: Unplace and Place change the member lists that
            // the second loop walks.
            rebuild.push_back(&r);
            continue;
        }
        const btTransform pose = ColliderPose(r);
        r.object->setWorldTransform(pose);
        if (!r.body) r.object->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(r.object.get());
    }
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        const Transform& t = b.rb->transform();
        const std::uint64_t stamp = t.hierarchyStamp();
        // Built from the transform, not from the Bullet body, because the transform is what others
        // may have moved.
        const btTransform tr = ToBt(t.position(), t.rotation());
        bool moved = false;
        if (stamp != b.stamp) {
            b.stamp = stamp;
            moved = true;
        }
        bool shapeMoved = false;
        for (ColliderRec* m : b.members) {
            const Transform& mt = m->collider->transform();
            const std::uint64_t ms = mt.hierarchyStamp();
            if (ms == m->stamp) continue;
            m->stamp = ms;
            if (ScaleChanged(mt.lossyScale(), m->scale)) {
                rebuild.push_back(m);
                continue;
            }
            if (&m->collider->gameObject() == &b.rb->gameObject()) continue;  // fixed on the body's object
            // A child's stamp also changes when just its parent moved. The pose relative to the
            // body tells whether the collider itself shifted, and the small tolerance absorbs
            // rounding.
            const btTransform rel = tr.inverse() * ColliderPose(*m);
            if (b.direct) {
                if (!SameTransform(rel, b.frame)) {
                    // A lone collider has no compound child to move, so the Bullet body itself
                    // goes to the new pose.
                    b.frame = rel;
                    moved = true;
                }
                continue;
            }
            if (SameTransform(rel, m->local)) continue;
            m->local = rel;
            // The false puts off the compound's bounds, which are recomputed once after all
            // members are done.
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                if (b.compound->getChildShape(i) == m->shape.get()) b.compound->updateChildTransform(i, rel, false);
            shapeMoved = true;
        }
        if (moved) {
            const btTransform pose = tr * b.frame;
            b.body->setWorldTransform(pose);
            // For a kinematic body the interpolation pose stays at the old place, and Bullet gets
            // the body's velocity from the gap. That is how a moving platform carries and pushes
            // what touches it.
            if (b.motion() == Motion::Dynamic) {
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
        }
        if (shapeMoved) {
            b.compound->recalculateLocalAabb();
            // The inertia depends on where the parts sit.
            ApplyMass(b);
            b.body->activate(true);
        }
        if (moved || shapeMoved) world.updateSingleAabb(b.body.get());
    }
    for (ColliderRec* r : rebuild) {
        Unplace(*r);
        BuildShape(*r);
        Place(*r);
    }
    // A static object wakes nobody by itself, so a sleeping body would otherwise hang in the air
    // after its floor moved away.
    if (staticMoved)
        for (auto& b : bodies)
            if (b->motion() == Motion::Dynamic) b->body->activate(true);
}

void WorldImpl::Step(float dt) {
    // Written this way round, the test rejects NaN as well as zero and negative values. stepping
    // blocks a nested call from inside the simulation.
    if (!(dt > 0.f) || stepping) return;
    Sync();
    if (dt != dampingDt) {
        dampingDt = dt;
        for (auto& b : bodies) ApplyDamping(*b);
    }
    // The solver changes the velocities during the step, so the approach speed for the enter
    // events has to be saved first.
    for (auto& b : bodies) b->preStepVelocity = b->body->getLinearVelocity();
    stepping = true;
    // With 0 substeps Bullet takes exactly one step of dt and keeps no leftover time.
    world.stepSimulation(dt, 0, dt);
    stepping = false;
    Pull();
    // Comes last, since a hook may free this object; no member may be used after it.
    CollectAndDispatch();
}

void WorldImpl::Pull() {
    pullOrder.clear();
    // Sleeping bodies have not moved, and kinematic ones take their pose from the transform, so
    // neither is written back.
    for (auto& b : bodies)
        if (b->motion() == Motion::Dynamic && b->body->isActive()) pullOrder.push_back(b.get());
    // Writing a parent's transform carries its children along. Parents go first so that a nested
    // body's own pose is written last and holds.
    if (pullOrder.size() > 1)
        std::stable_sort(pullOrder.begin(), pullOrder.end(), [](const BodyRec* x, const BodyRec* y) {
            return Depth(x->rb->gameObject()) < Depth(y->rb->gameObject());
        });
    for (BodyRec* b : pullOrder) {
        const btTransform pose = b->TransformPose();
        b->rb->transform().SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    }
    // After all writes: a child's stamp also moves when its parent body is written.
    for (BodyRec* b : pullOrder) RecordStamps(*b);
}

// Finds the collider behind a contact. For a compound, Bullet's index is the child's number;
// without a usable index the first member stands in. The result is null for an unknown object or a
// body without members.
ColliderRec* WorldImpl::Resolve(const btCollisionObject* o, int index) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    if (b->direct) return b->members.front();
    if (index >= 0 && index < b->compound->getNumChildShapes())
        return static_cast<ColliderRec*>(b->compound->getChildShape(index)->getUserPointer());
    return b->members.empty() ? nullptr : b->members.front();
}

namespace {

// A new contact copied out of the world's lists. The Refs show when an earlier hook has destroyed
// a collider, and the copied points stay valid if a hook steps or changes the world.
struct Enter {
    Ref<Collider> a, b;
    bool trigger = false;
    Vector3 velocityA{0.f}, velocityB{0.f};
    struct Point {
        Vector3 point, normal;  // normal from b towards a
        float separation;
    };
    std::vector<Point> points;
};

// Calls `hook` on every component of the receiving collider's object, and of its body's object when that is a
// different one. Returns false once the world has been freed by a hook.
bool Deliver(Collider& self, const std::shared_ptr<bool>& alive, const std::function<void(Component&)>& hook) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    // A list of Refs taken beforehand, so that hooks may add or remove components while it is
    // walked.
    std::vector<Ref<Component>> receivers;
    for (GameObject* g : objects)
        if (g)
            for (const auto& c : g->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        if (Component* c = r.get()) hook(*c);
        // The flag is shared and outlives the world, so it can still be read after a hook has
        // freed it.
        if (!*alive) return false;
    }
    return true;
}

// A collider without a body counts as standing still.
Vector3 PreStepVelocity(const ColliderRec& r) { return r.body ? ToGlm(r.body->preStepVelocity) : Vector3(0.f); }

} // namespace

// Works in three passes: contact points go into entries and are sorted by pair, each pair is
// judged once against the last step's lists, and then the hooks run.
void WorldImpl::CollectAndDispatch() {
    entries.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRec* c0 = Resolve(o0, pt.m_index0);
            ColliderRec* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            // The lower id goes first, so that both orders of a pair share one key. Bullet's
            // normal points from its second object to its first; it is negated along with the swap
            // and so always points from b to a.
            if (c0->id < c1->id)
                entries.push_back({{c0->id, c1->id}, c0, c1, mid, pt.m_normalWorldOnB, pt.getDistance()});
            else
                entries.push_back({{c1->id, c0->id}, c1, c0, mid, -pt.m_normalWorldOnB, pt.getDistance()});
        }
    }
    // Brings together the points of a pair that come from several manifolds, and keeps Bullet's
    // order among them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ContactEntry& x, const ContactEntry& y) { return x.key < y.key; });

    nowTouching.clear();
    nowApproaching.clear();
    std::vector<Enter> enters;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        btScalar nearest = BT_LARGE_FLOAT;
        while (j < entries.size() && entries[j].key == entries[i].key) nearest = std::min(nearest, entries[j++].distance);
        const ContactEntry& e = entries[i];
        // Works because touching is kept in key order, as is approaching for the search below.
        const bool was = std::binary_search(touching.begin(), touching.end(), e.key);
        // Bullet starts slowing a body as soon as a contact comes within its threshold, before the shapes meet:
        // the approach velocity is the one from the first step the pair had points.
        const auto near = std::lower_bound(approaching.begin(), approaching.end(), e.key,
                                           [](const Approach& x, const PairKey& k) { return x.key < k; });
        const bool wasNear = near != approaching.end() && near->key == e.key;
        const btVector3 va = wasNear ? near->velocityA : ToBt(PreStepVelocity(*e.a));
        const btVector3 vb = wasNear ? near->velocityB : ToBt(PreStepVelocity(*e.b));
        // A pair whose nearest point is 0.01 away goes to the approaching list with its first
        // velocities. When a point comes within 0.001 it enters with those saved velocities, and
        // from then on a point at 0.01 is enough to stay. Walking the entries in key order keeps
        // both new lists sorted.
        if (was || nearest <= kEnterSlop) nowTouching.push_back(e.key);
        else nowApproaching.push_back({e.key, va, vb});
        if (!was && nearest <= kEnterSlop) {
            Enter ev;
            ev.a = Ref<Collider>(e.a->collider);
            ev.b = Ref<Collider>(e.b->collider);
            ev.trigger = e.a->trigger || e.b->trigger;
            ev.velocityA = ToGlm(va);
            ev.velocityB = ToGlm(vb);
            for (std::size_t k = i; k < j; ++k)
                ev.points.push_back({ToGlm(entries[k].point), ToGlm(entries[k].normal), float(entries[k].distance)});
            enters.push_back(std::move(ev));
        }
        i = j;
    }
    // Pairs that lost their points (Bullet drops a compound child's contact when it rests a hair above the
    // surface) stay while their colliders are still within a hair of each other.
    const std::size_t found = nowTouching.size();
    for (const PairKey& k : touching)
        if (!std::binary_search(nowTouching.begin(), nowTouching.begin() + found, k) && StillTouching(k))
            nowTouching.push_back(k);
    if (nowTouching.size() != found) std::sort(nowTouching.begin(), nowTouching.end());
    // Swapping keeps the storage of both lists for the next step.
    touching.swap(nowTouching);
    approaching.swap(nowApproaching);
    if (enters.empty()) return;

    // Dispatch after collecting: hooks may change the world freely from here on.
    const std::shared_ptr<bool> token = alive;
    // token keeps the flag alive even if a hook frees this object. The loop therefore uses locals
    // alone and returns as soon as Deliver reports the end.
    for (const Enter& ev : enters) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a.get() : ev.b.get();
            Collider* other = side == 0 ? ev.b.get() : ev.a.get();
            // The hooks of the first side may have destroyed either collider; the second side then
            // gets no call.
            if (!self || !other) break;
            bool ok;
            if (ev.trigger) {
                ok = Deliver(*self, token, [other](Component& c) { c.OnTriggerEnter(*other); });
            } else {
                Collision col;
                col.gameObject = &other->gameObject();
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                // The other side minus the receiver: with a moving at 3 along x and b at -1, a is
                // told -4 and b is told 4. The normals are flipped for b in the same way.
                col.relativeVelocity = side == 0 ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
                col.contacts.reserve(ev.points.size());
                for (const auto& p : ev.points)
                    col.contacts.push_back({p.point, side == 0 ? p.normal : -p.normal, p.separation, self, other});
                ok = Deliver(*self, token, [&col](Component& c) { c.OnCollisionEnter(col); });
            }
            if (!ok) return;
        }
    }
}

bool WorldImpl::StillTouching(const PairKey& key) {
    // Looked up by id, so a collider that has left the world is simply not found.
    const auto ia = byId.find(key.a);
    const auto ib = byId.find(key.b);
    if (ia == byId.end() || ib == byId.end()) return false;
    const ColliderRec* a = ia->second;
    const ColliderRec* b = ib->second;
    const auto objectOf = [](const ColliderRec& r) -> btCollisionObject* {
        return r.member && r.body ? r.body->body.get() : r.object.get();
    };
    btCollisionObject* oa = objectOf(*a);
    btCollisionObject* ob = objectOf(*b);
    // Both colliders may belong to the same body by now, or be out of the broadphase; neither case
    // can count as contact.
    if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return false;
    struct Probe : btCollisionWorld::ContactResultCallback {
        const WorldImpl& w;
        const ColliderRec* a;
        const ColliderRec* b;
        bool found = false;
        Probe(const WorldImpl& world, const ColliderRec* x, const ColliderRec* y) : w(world), a(x), b(y) {}
        // Bullet tests whole objects, so points of the body's other members arrive here too. Just
        // those between the two colliders in question count, in either order.
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            const ColliderRec* c0 = w.Resolve(w0->getCollisionObject(), i0);
            const ColliderRec* c1 = w.Resolve(w1->getCollisionObject(), i1);
            if (cp.getDistance() <= kStaySlack && ((c0 == a && c1 == b) || (c0 == b && c1 == a))) found = true;
            return 0;
        }
    } probe(*this, a, b);
    // Makes Bullet look for points across gaps this wide; the callback then checks the distance
    // once more.
    probe.m_closestDistanceThreshold = kStaySlack;
    world.contactPairTest(oa, ob, probe);
    return probe.found;
}

void WorldImpl::ForgetPairsOf(std::uint64_t id) {
    // Removing entries this way keeps the rest in order, as the binary searches need.
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [id](const PairKey& k) { return k.a == id || k.b == id; }),
                   touching.end());
    approaching.erase(std::remove_if(approaching.begin(), approaching.end(),
                                     [id](const Approach& x) { return x.key.a == id || x.key.b == id; }),
                      approaching.end());
}

// --- queries ---------------------------------------------------------------------------------------------

std::optional<RaycastHit> WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                             const RaycastOptions& options) {
    // The comparison also rejects a NaN distance. Infinity passes and is cut to kRayLimit below.
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.f)) return std::nullopt;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    // With unit length, t is a distance in world units: directions (0, 0, 2) and (0, 0, 1) give
    // the same hit.
    const Vector3 dir = direction / length;
    const float reach = std::min(maxDistance, kRayLimit);
    // Makes transforms moved since the last step count. This can rebuild colliders or move strays
    // to another world, so a raycast is not a pure read.
    Sync();
    RayQuery query(ToBt(origin), ToBt(dir), reach, options);
    // Offers the query the objects whose boxes the ray may cross; the exact shape tests happen in
    // RayQuery.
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

btTransform WorldImpl::PoseOf(const ColliderRec& r) const {
    if (r.member && r.body) return r.body->body->getWorldTransform() * r.local;
    if (r.object) return r.object->getWorldTransform();
    return ColliderPose(r);
}

Bounds WorldImpl::BoundsOf(const ColliderRec& r) const {
    // Without a shape or a place in Bullet there is nothing to measure, so the box is a point at
    // the object's position.
    if (!r.shape || (!r.member && !r.object)) return Bounds{r.collider->transform().position(), Vector3(0.f)};
    btVector3 lo, hi;
    // Uses the pose Bullet last received and does not sync, so a moved transform shows here after
    // the next Sync.
    r.shape->getAabb(PoseOf(r), lo, hi);
    return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

} // namespace detail

// --- PhysicsWorld ----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<detail::WorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() { impl_.reset(); }

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

Vector3 PhysicsWorld::gravity() const { return detail::ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!detail::Finite(g)) {
        Log::Warning("PhysicsWorld: gravity must be finite; kept the old value");
        return;
    }
    impl_->world.setGravity(detail::ToBt(g));
    for (auto& b : impl_->bodies) {
        // Goes through ApplyGravity so that a body with gravity turned off keeps its zero. Waking
        // is needed because a sleeping body would not notice the change.
        impl_->ApplyGravity(*b);
        b->body->activate(true);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                const RaycastOptions& options) {
    return impl_->Raycast(origin, direction, maxDistance, options);
}

// Lets a caller have moved transforms take effect without waiting for a step or a raycast.
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

std::size_t PhysicsWorld::colliderCount() const {
    // A collider with an empty mesh keeps its record but is in neither state, so it is not
    // counted.
    return static_cast<std::size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                                  [](const auto& r) { return r->member || r->object; }));
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

} // namespace pl
