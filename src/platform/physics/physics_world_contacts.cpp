// WorldImpl, contacts: the pairs in contact after each step, compared with the last step's to find the enters,
// which are dispatched after collecting; and the process-wide Bullet hooks for mesh contacts and materials.
#include <algorithm>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pl::detail {
namespace {

// A pair enters when one of its points comes this close (world units); it stays while any point remains.
constexpr btScalar kEnterSlop = 0.001f;
// A pair that lost its contact points stays in contact while its colliders are this close (world units).
constexpr btScalar kStaySlack = 0.03f;
// Mesh contacts whose normal lies within this angle of the triangle's face normal are pushed along the face
// normal (cosine of 30 degrees).
constexpr btScalar kFaceNormalCos = 0.8660254f;

// A body touching a triangle's edge or corner from the front, at a shallow angle, is pushed along the
// triangle's face normal: so it slides smoothly where triangles, or neighbouring mesh colliders, meet (Bullet
// would otherwise report the edge's normal and make it hop). Steeper contacts (a real corner) are left alone.
bool MeshContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const bool meshIsB = w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    const bool meshIsA = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    if (meshIsA == meshIsB) return false;
    const btCollisionObjectWrapper* meshWrap = meshIsB ? w1 : w0;
    const auto* tri = static_cast<const btTriangleShape*>(meshWrap->getCollisionShape());
    const btTransform& mt = meshWrap->getWorldTransform();
    const btVector3 v0 = mt * tri->m_vertices1[0];
    btVector3 face =
        mt.getBasis() * (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
    if (face.length2() < btScalar(1e-12)) return false;
    face.normalize();
    // The contact normal as seen from the mesh, pointing towards the body.
    const btVector3 towardsBody = meshIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btScalar c = towardsBody.dot(face);
    if (c < kFaceNormalCos || c > btScalar(0.9999)) return false;
    const btVector3 onBody = meshIsB ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    const btScalar depth = (onBody - v0).dot(face);
    const btVector3 onPlane = onBody - face * depth;
    cp.m_distance1 = depth;
    if (meshIsB) {
        cp.m_normalWorldOnB = face;
        cp.m_positionWorldOnB = onPlane;
        cp.m_localPointB = mt.invXform(onPlane);
    } else {
        cp.m_normalWorldOnB = -face;
        cp.m_positionWorldOnA = onPlane;
        cp.m_localPointA = mt.invXform(onPlane);
    }
    return true;
}

btScalar Combine(PhysicsCombine mode, btScalar a, btScalar b) {
    switch (mode) {
        case PhysicsCombine::Average:
            return (a + b) * btScalar(0.5);
        case PhysicsCombine::Minimum:
            return std::min(a, b);
        case PhysicsCombine::Multiply:
            return a * b;
        case PhysicsCombine::Maximum:
            return std::max(a, b);
    }
    return a;
}

btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial& a = MaterialOf(o0);
    const PhysicsMaterial& b = MaterialOf(o1);
    return Combine(std::max(a.frictionCombine, b.frictionCombine), a.friction, b.friction);
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial& a = MaterialOf(o0);
    const PhysicsMaterial& b = MaterialOf(o1);
    return Combine(std::max(a.bounceCombine, b.bounceCombine), a.bounciness, b.bounciness);
}

}  // namespace

const PhysicsMaterial& MaterialOf(const btCollisionObject* o) {
    static const PhysicsMaterial kDefault;
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return b->members.empty() ? kDefault : b->members.front()->collider->material();
    }
    if (o->getUserIndex() == kColliderObject)
        return static_cast<const ColliderRec*>(o->getUserPointer())->collider->material();
    return kDefault;
}

void InstallContactCallbacks() {
    gContactAddedCallback = &MeshContactAdded;  // only objects flagged CF_CUSTOM_MATERIAL_CALLBACK (meshes) call it
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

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
    std::vector<Ref<Component>> receivers;
    for (GameObject* g : objects)
        if (g)
            for (const auto& c : g->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        if (Component* c = r.get()) hook(*c);
        if (!*alive) return false;
    }
    return true;
}

Vector3 PreStepVelocity(const ColliderRec& r) { return r.body ? ToGlm(r.body->preStepVelocity) : Vector3(0.f); }

}  // namespace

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
            if (c0->id < c1->id)
                entries.push_back({{c0->id, c1->id}, c0, c1, mid, pt.m_normalWorldOnB, pt.getDistance()});
            else
                entries.push_back({{c1->id, c0->id}, c1, c0, mid, -pt.m_normalWorldOnB, pt.getDistance()});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ContactEntry& x, const ContactEntry& y) { return x.key < y.key; });

    nowTouching.clear();
    nowApproaching.clear();
    std::vector<Enter> enters;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        btScalar nearest = BT_LARGE_FLOAT;
        while (j < entries.size() && entries[j].key == entries[i].key)
            nearest = std::min(nearest, entries[j++].distance);
        const ContactEntry& e = entries[i];
        const bool was = std::binary_search(touching.begin(), touching.end(), e.key);
        // Bullet starts slowing a body as soon as a contact comes within its threshold, before the shapes meet:
        // the approach velocity is the one from the first step the pair had points.
        const auto near = std::lower_bound(approaching.begin(), approaching.end(), e.key,
                                           [](const Approach& x, const PairKey& k) { return x.key < k; });
        const bool wasNear = near != approaching.end() && near->key == e.key;
        const btVector3 va = wasNear ? near->velocityA : ToBt(PreStepVelocity(*e.a));
        const btVector3 vb = wasNear ? near->velocityB : ToBt(PreStepVelocity(*e.b));
        if (was || nearest <= kEnterSlop)
            nowTouching.push_back(e.key);
        else
            nowApproaching.push_back({e.key, va, vb});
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
    touching.swap(nowTouching);
    approaching.swap(nowApproaching);
    if (enters.empty()) return;

    // Dispatch after collecting: hooks may change the world freely from here on.
    const std::shared_ptr<bool> token = alive;
    for (const Enter& ev : enters) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a.get() : ev.b.get();
            Collider* other = side == 0 ? ev.b.get() : ev.a.get();
            if (!self || !other) break;
            bool ok;
            if (ev.trigger) {
                ok = Deliver(*self, token, [other](Component& c) { c.OnTriggerEnter(*other); });
            } else {
                Collision col;
                col.gameObject = &other->gameObject();
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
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
    if (!oa || !ob || oa == ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return false;
    struct Probe : btCollisionWorld::ContactResultCallback {
        const WorldImpl& w;
        const ColliderRec* a;
        const ColliderRec* b;
        bool found = false;
        Probe(const WorldImpl& world, const ColliderRec* x, const ColliderRec* y) : w(world), a(x), b(y) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            const ColliderRec* c0 = w.Resolve(w0->getCollisionObject(), i0);
            const ColliderRec* c1 = w.Resolve(w1->getCollisionObject(), i1);
            if (cp.getDistance() <= kStaySlack && ((c0 == a && c1 == b) || (c0 == b && c1 == a))) found = true;
            return 0;
        }
    } probe(*this, a, b);
    probe.m_closestDistanceThreshold = kStaySlack;
    world.contactPairTest(oa, ob, probe);
    return probe.found;
}

void WorldImpl::ForgetPairsOf(std::uint64_t id) {
    touching.erase(
        std::remove_if(touching.begin(), touching.end(), [id](const PairKey& k) { return k.a == id || k.b == id; }),
        touching.end());
    approaching.erase(std::remove_if(approaching.begin(), approaching.end(),
                                     [id](const Approach& x) { return x.key.a == id || x.key.b == id; }),
                      approaching.end());
}

}  // namespace pl::detail
