#include "platform/physics/physics_world.h"

// The world's setup, its step and the scene-facing PhysicsWorld. The rest of WorldImpl is split by concern:
// physics_world_shapes.cpp (membership, shapes, body settings, transform sync), physics_world_contacts.cpp
// (contact and trigger enters, material combination) and physics_world_queries.cpp (ray casts, bounds).
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/rigidbody.h"

namespace pl {
namespace detail {
namespace {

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

// Number of ancestors, 0 for a root. Pull sorts by it.
int Depth(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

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
    InstallContactCallbacks();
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

// --- stepping --------------------------------------------------------------------------------------------

void WorldImpl::Step(float dt) {
    if (!(dt > 0.f) || stepping) return;
    // Bullet skips a step too short to tell from zero, and with it its refresh of the bounds.
    Sync(!btFuzzyZero(dt));
    if (dt != dampingDt) {
        dampingDt = dt;
        for (auto& b : bodies) ApplyDamping(*b);
    }
    for (auto& b : bodies) b->preStepVelocity = b->body->getLinearVelocity();
    stepping = true;
    world.stepSimulation(dt, 0, dt);
    stepping = false;
    Pull();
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

}  // namespace detail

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

}  // namespace pl
