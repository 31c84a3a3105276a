// WorldImpl, shapes and sync: colliders and bodies joining and leaving the world, the Bullet shape of each
// collider, the body settings, and bringing moved transforms over to Bullet before a step or a query.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pl::detail {
namespace {

// Smallest shape dimension (world units); thinner shapes are held at it.
constexpr btScalar kMinDimension = 1e-4f;
// Bullet rounds box corners by this margin (inside the box's size).
constexpr btScalar kBoxMargin = 0.04f;
// Sleep thresholds (units/s, rad/s) below which a body may fall asleep after Bullet's two seconds.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;

// The tolerance is absolute up to a scale of 1 and relative above it: at scale 100 a change of up
// to 0.0001 is ignored. This keeps rounding in the hierarchy's scale from rebuilding shapes.
bool ScaleChanged(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    const Vector3 m = glm::max(glm::abs(a), glm::abs(b));
    return d.x > 1e-6f * std::max(1.f, m.x) || d.y > 1e-6f * std::max(1.f, m.y) || d.z > 1e-6f * std::max(1.f, m.z);
}

// q and -q are the same rotation, hence the absolute value of the dot product. Callers compare
// with the pose last applied, so a slow drift still adds up until it counts as a change.
bool SameTransform(const btTransform& a, const btTransform& b) {
    const btScalar eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1) <= eps;
}

}  // namespace

// --- membership ------------------------------------------------------------------------------------------

void WorldImpl::Register(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& r = *rec;
    r.collider = &c;
    r.id = c.GetInstanceID();
    r.trigger = c.isTrigger_;
    // The record lives on the heap, so its address survives growth of the vector; byId, the
    // collider and Bullet's user pointers all keep it.
    colliders.push_back(std::move(rec));
    byId[r.id] = &r;
    c.world_ = &owner;
    c.rec_ = &r;
    // Place does nothing for a record without a shape, so the shape has to be built first.
    BuildShape(r);
    Place(r);
}

void WorldImpl::Unregister(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // Bullet must let go of the shape and object while the record still owns them; the record
    // itself is freed last.
    Unplace(*r);
    // The pairs go without any hook being called. If the collider comes back while still touching,
    // the contact counts as a new enter.
    ForgetPairsOf(r->id);
    byId.erase(r->id);
    c.rec_ = nullptr;
    c.world_ = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == r; }));
}

void WorldImpl::Rebuild(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // The trigger flag decides in Place between joining the body and having an own object, so it
    // changes only while the collider is out. The id and its pairs stay, so a rebuild alone does
    // not cause a second enter.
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
    // False leaves out the compound's own AABB tree.
    b.compound = std::make_unique<btCompoundShape>(false);
    const Transform& t = rb.transform();
    // The body starts with an empty compound and a placeholder inertia; ApplyMotion sets the real
    // values. There is no motion state, so poses are exchanged with Bullet explicitly.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(t.position(), t.rotation());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    bodies.push_back(std::move(rec));
    // These links must be set before colliders are placed: NearestBody passes over a body that has
    // no record or belongs to another world.
    rb.world_ = &owner;
    rb.rec_ = &b;
    ApplyMotion(b);
    // Colliders already in the world for which this is now the nearest body join it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (!c->rec_ || c->world_ != &owner || NearestBody(*c) != &rb) continue;
        Unplace(*c->rec_);
        Place(*c->rec_);
    }
    if (!rb.isKinematic_) {
        // Values set on the Rigidbody before it had a record are handed over here. Frozen axes
        // start at rest: (3, 2, 0) with y frozen becomes (3, 0, 0).
        b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
        b.body->applyCentralForce(ToBt(rb.pendingForce_));
    }
    // They have been handed over, so a later registration must not apply them again.
    rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = Vector3(0.f);
    RecordStamps(b);
}

void WorldImpl::Unregister(Rigidbody& rb, bool replaceColliders) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    // A copy, because each Unplace edits the body's own lists.
    std::vector<ColliderRec*> mine = b->members;
    mine.insert(mine.end(), b->attached.begin(), b->attached.end());
    // This comes before the body leaves: with its last member gone, Reshape puts the body back on
    // its empty compound, so it no longer points at a collider's shape.
    for (ColliderRec* r : mine) Unplace(*r);
    if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
    rb.rec_ = nullptr;
    rb.world_ = nullptr;
    rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = Vector3(0.f);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; }));
    if (!replaceColliders) return;
    // The body has no record any more, so Place finds the next body up the hierarchy or makes the
    // collider static. Colliders that are inactive or being destroyed stay out.
    for (ColliderRec* r : mine) {
        const Collider& c = *r->collider;
        if (c.isActiveAndEnabled() && !c.isMarkedForDestroy() && c.gameObject().activeInHierarchy() &&
            !c.gameObject().isMarkedForDestroy())
            Place(*r);
    }
}

Rigidbody* WorldImpl::NearestBody(const Collider& c) const {
    // The search starts at the collider's own object and goes up to the root. A Rigidbody not
    // registered here is skipped, so a registered one further up can still take the collider.
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && rb->world_ == &owner) return rb;
    return nullptr;
}

btTransform WorldImpl::ColliderPose(const ColliderRec& r) {
    const Transform& t = r.collider->transform();
    const Quaternion q = t.rotation();
    // The centre is already scaled by BuildShape and only needs turning. A centre of (1, 0, 0) at
    // scale 2, turned 90 degrees about z at position (5, 0, 0), ends up at (5, 2, 0).
    return ToBt(t.position() + q * r.center, q);
}

// The world scale is baked into the dimensions, because Bullet poses carry none; a change of scale
// therefore needs a rebuild. Call this only while the collider is not placed, since the old shape
// is freed here.
void WorldImpl::BuildShape(ColliderRec& r) {
    const ShapeDesc s = r.collider->shapeDesc();
    const Vector3 ls = r.collider->transform().lossyScale();
    const Vector3 as = glm::abs(ls);
    r.scale = ls;
    r.center = s.center * ls;
    r.geom = Geom{};
    r.geom.kind = s.kind;
    // The shape goes first, as a mesh shape refers to meshData, which in turn points into the two
    // vectors.
    r.shape.reset();
    r.meshData.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            const Vector3 half = glm::max(glm::abs(s.size) * as * 0.5f, Vector3(kMinDimension));
            r.geom.half = ToBt(half);
            auto box = std::make_unique<btBoxShape>(r.geom.half);
            // The margin may not fill a thin box: a smallest half extent of 0.02 gets a margin of
            // 0.01, while one of 1 gets the full 0.04.
            box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * btScalar(0.5)));
            r.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // A sphere can't be stretched, so the largest axis scale counts: radius 0.5 at scale
            // (1, 2, 1) becomes 1.
            r.geom.radius = std::max(std::abs(s.radius) * std::max({as.x, as.y, as.z}), kMinDimension);
            r.shape = std::make_unique<btSphereShape>(r.geom.radius);
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the capsule; for axis 1
            // these are 2 and 0.
            const float across = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
            r.geom.axis = axis;
            r.geom.radius = std::max(std::abs(s.radius) * across, kMinDimension);
            // The height includes both caps, while Bullet wants the distance between their
            // centres. Height 2 with radius 0.5 gives a half segment of 0.5; a height below the
            // diameter gives 0, which is a sphere.
            r.geom.halfSegment = std::max(std::abs(s.height) * as[axis] * btScalar(0.5) - r.geom.radius, btScalar(0));
            const btScalar length = 2 * r.geom.halfSegment;
            if (axis == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(r.geom.radius, length);
            else if (axis == 1)
                r.shape = std::make_unique<btCapsuleShape>(r.geom.radius, length);
            else
                r.shape = std::make_unique<btCapsuleShapeZ>(r.geom.radius, length);
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            // Without usable data the shape stays null: the collider remains registered, but Place
            // puts nothing into the world and ray casts skip it.
            if (!s.vertices || !s.indices || s.indices->size() < 3 || s.vertices->empty()) break;
            r.meshVertices.reserve(s.vertices->size() * 3);
            for (const Vector3& v : *s.vertices) {
                r.meshVertices.push_back(v.x * ls.x);
                r.meshVertices.push_back(v.y * ls.y);
                r.meshVertices.push_back(v.z * ls.z);
            }
            // Indices left over after the last whole triangle are ignored: 8 indices make 2
            // triangles.
            const std::size_t triangles = s.indices->size() / 3;
            r.meshIndices.reserve(triangles * 3);
            // A mirroring scale turns the winding over; swap two corners so the front stays the front.
            const bool mirrored = ls.x * ls.y * ls.z < 0;
            for (std::size_t i = 0; i < triangles; ++i) {
                const auto* tri = &(*s.indices)[i * 3];
                r.meshIndices.push_back(static_cast<int>(tri[0]));
                r.meshIndices.push_back(static_cast<int>(mirrored ? tri[2] : tri[1]));
                r.meshIndices.push_back(static_cast<int>(mirrored ? tri[1] : tri[2]));
            }
            // Bullet keeps pointers to these arrays instead of copying them, so both vectors must
            // stay unchanged for as long as the shape exists.
            r.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(triangles), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(s.vertices->size()), r.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true, true);
            break;
        }
    }
    // Resolve uses this pointer to get from a compound's child back to its collider.
    if (r.shape) r.shape->setUserPointer(&r);
}

// A solid primitive under a body becomes part of that body's shape. Triggers and meshes get an
// object of their own, kinematic if they follow a body and static if not. The collider must not be
// placed already.
void WorldImpl::Place(ColliderRec& r) {
    r.stamp = r.collider->transform().hierarchyStamp();
    if (!r.shape) return;
    Rigidbody* rb = NearestBody(*r.collider);
    BodyRec* b = rb ? rb->rec_ : nullptr;
    r.body = b;
    if (b && !r.trigger && r.geom.kind != ShapeDesc::Kind::Mesh) {
        b->members.push_back(&r);
        r.member = true;
        Reshape(*b);
        return;
    }
    if (b && r.geom.kind == ShapeDesc::Kind::Mesh && b->motion() == Motion::Dynamic && !r.trigger)
        Log::Warning("MeshCollider on '" + r.collider->gameObject().name +
                     "' moves with its dynamic body as a surface only; give the body primitive colliders");
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    const btTransform pose = ColliderPose(r);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds contacts for a trigger, which CollectAndDispatch needs, but does not push
    // anything apart.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.geom.kind == ShapeDesc::Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    obj->setCollisionFlags(flags);
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(&r);
    // An object that follows a body must never fall asleep, while a static one rests from the
    // start.
    obj->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setFriction(r.collider->material().friction);
    obj->setRestitution(r.collider->material().bounciness);
    world.addCollisionObject(obj.get(), 1, -1);
    // Bullet holds the raw pointer, which does not change when ownership moves to the record.
    r.object = std::move(obj);
    if (b) b->attached.push_back(&r);
    // A new static collider may have appeared under a resting body.
    if (!b)
        for (auto& other : bodies)
            if (other->motion() == Motion::Dynamic) other->body->activate(true);
}

// Undoes either kind of placement and does no harm to a collider that is not placed. The shape is
// kept, so Place can follow directly.
void WorldImpl::Unplace(ColliderRec& r) {
    if (r.member && r.body) {
        BodyRec& b = *r.body;
        b.members.erase(std::remove(b.members.begin(), b.members.end(), &r), b.members.end());
        r.member = false;
        r.body = nullptr;
        // Runs after the member has left the list, so the body's new shape no longer includes it
        // and the caller may free it.
        Reshape(b);
    } else if (r.object) {
        // The world holds a raw pointer, so the object has to leave it before being destroyed.
        world.removeCollisionObject(r.object.get());
        r.object.reset();
        if (r.body)
            r.body->attached.erase(std::remove(r.body->attached.begin(), r.body->attached.end(), &r),
                                   r.body->attached.end());
    }
    r.member = false;
    r.body = nullptr;
}

// --- body settings ---------------------------------------------------------------------------------------

void WorldImpl::ApplyMotion(BodyRec& b) {
    btRigidBody& body = *b.body;
    // Bullet sorts a body by its flags when it is added, so the body is taken out while they
    // change and put back below.
    if (body.isInWorld()) world.removeRigidBody(&body);
    if (b.rb->isKinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        ApplyMass(b);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    // Bullet derives a kinematic body's velocity from the gap between these two poses; making them
    // equal leaves no false motion for the next step.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    ApplyFactors(b);
    ApplyDamping(b);
    ApplyContinuous(b);
    world.addRigidBody(&body, 1, -1);
    // Adding a body can make Bullet write the world's gravity into it, so the body's own setting
    // is applied afterwards.
    ApplyGravity(b);
    // Objects moving with the body carry its motion in their flags and in the pair rules.
    const std::vector<ColliderRec*> attached = b.attached;
    // Unplace and Place both edit b.attached, so the loop runs over a copy.
    for (ColliderRec* r : attached) {
        Unplace(*r);
        Place(*r);
    }
}

void WorldImpl::ApplyMass(BodyRec& b) {
    // A kinematic body keeps the zero mass set by ApplyMotion.
    if (b.rb->isKinematic_) return;
    btRigidBody& body = *b.body;
    const btScalar m = b.rb->mass_;
    // Each branch below replaces the zero. A body of mass 10 without members gets an inertia of 1
    // about each axis.
    btVector3 inertia(0, 0, 0);
    if (b.direct)
        b.members.front()->shape->calculateLocalInertia(m, inertia);
    else if (!b.members.empty())
        b.compound->calculateLocalInertia(m, inertia);
    else
        inertia = btVector3(1, 1, 1) * (m * btScalar(0.1));  // a point mass still needs to turn
    body.setMassProps(m, inertia);
    body.updateInertiaTensor();
    // Bullet stores gravity as a force, acceleration times mass, so it has to be set again after
    // the mass changes.
    ApplyGravity(b);
}

void WorldImpl::ApplyGravity(BodyRec& b) {
    btRigidBody& body = *b.body;
    if (b.rb->useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        // Zeroing the gravity is not enough: without the flag Bullet would write the world's
        // gravity back when the body is added again.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void WorldImpl::ApplyDamping(BodyRec& b) {
    // Bullet damps by (1 - c)^dt per step; choose c so that a step multiplies by 1 / (1 + drag × dt).
    const auto coefficient = [dt = double(dampingDt)](float drag) {
        if (drag <= 0.f) return btScalar(0);
        // With drag 1 and dt 0.02, c is 1 - 1.02^-50, about 0.63, and one step then multiplies the
        // velocity by 1 / 1.02. The result holds only for steps of dampingDt.
        return btScalar(std::clamp(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt), 0.0, 1.0));
    };
    b.body->setDamping(coefficient(b.rb->drag_), coefficient(b.rb->angularDrag_));
}

void WorldImpl::ApplyFactors(BodyRec& b) {
    const RigidbodyConstraints c = b.rb->constraints_;
    // A frozen axis gets factor 0, which cancels forces and impulses along it or torques about it;
    // the axes are the world's.
    const auto keep = [&](RigidbodyConstraints f) { return HasAny(c, f) ? btScalar(0) : btScalar(1); };
    b.body->setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                      keep(RigidbodyConstraints::FreezePositionY),
                                      keep(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                       keep(RigidbodyConstraints::FreezeRotationY),
                                       keep(RigidbodyConstraints::FreezeRotationZ)));
}

void WorldImpl::ApplyContinuous(BodyRec& b) {
    btScalar inner = BT_LARGE_FLOAT;
    for (const ColliderRec* m : b.members) {
        const Geom& g = m->geom;
        // The thinnest inner radius over all members; meshes never become members. A box with half
        // extents (1, 0.2, 1) and a sphere of radius 0.5 give 0.2, so sweeping starts at 0.1 of
        // motion per step with a sphere of radius 0.1.
        inner = std::min(inner, g.kind == ShapeDesc::Kind::Box ? g.half[g.half.minAxis()] : g.radius);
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

// Rebuilds the body's shape from its member list and must run after each change to that list. The
// pose is taken from the transform, not from Bullet.
void WorldImpl::Reshape(BodyRec& b) {
    btRigidBody& body = *b.body;
    const Transform& t = b.rb->transform();
    const btTransform tr = ToBt(t.position(), t.rotation());
    const btTransform toLocal = tr.inverse();
    // Goes from the end because removing a child moves the last one into its place.
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
    b.direct = b.members.size() == 1;
    btCollisionShape* shape = b.compound.get();
    if (b.direct) {
        ColliderRec& m = *b.members.front();
        // A single member is used as the body's shape directly, so its offset moves into the
        // frame: with the transform at (5, 0, 0) and a centre of (0, 1, 0), the Bullet body sits
        // at (5, 1, 0).
        b.SetFrame(toLocal * ColliderPose(m));
        m.local = btTransform::getIdentity();
        shape = m.shape.get();
    } else {
        // With no members or several, the Bullet body sits on the transform itself and the offsets
        // go to the compound's children.
        b.SetFrame(btTransform::getIdentity());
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
    // Reads b.direct and the compound's children, so it has to come after both are set.
    ApplyMass(b);
    ApplyContinuous(b);
    ApplyBodyMaterial(b);
    if (readd) {
        world.addRigidBody(&body, 1, -1);
        ApplyGravity(b);
    } else if (body.isInWorld()) {
        // The shape object is the same but its contents may differ, so refreshing the box is
        // enough.
        world.updateSingleAabb(&body);
    }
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
    // A body carries a single material, that of its first member, or the default if it has none.
    const PhysicsMaterial& m = MaterialOf(b.body.get());
    b.body->setFriction(m.friction);
    b.body->setRestitution(m.bounciness);
}

void WorldImpl::Teleport(BodyRec& b) {
    const Transform& t = b.rb->transform();
    const btTransform pose = ToBt(t.position(), t.rotation()) * b.frame;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // The box is left to the next Sync. boundsPending gets Sync past its early return, since no
    // transform stamp needs to have changed.
    b.boundsStale = true;
    boundsPending = true;
    b.body->activate(true);
    RecordStamps(b);
}

void WorldImpl::RecordStamps(BodyRec& b) {
    b.stamp = b.rb->transform().hierarchyStamp();
    // Only members are marked as up to date. Attached objects keep their old stamps, so the next
    // Sync still moves them.
    for (ColliderRec* m : b.members) m->stamp = m->collider->transform().hierarchyStamp();
}

void WorldImpl::MigrateStrays() {
    // Strays are gathered first because Unregister erases from the lists being walked.
    std::vector<Rigidbody*> strayBodies;
    std::vector<Collider*> strayColliders;
    for (auto& b : bodies)
        if (&b->rb->gameObject().scene() != &scene) strayBodies.push_back(b->rb);
    for (auto& r : colliders)
        if (&r->collider->gameObject().scene() != &scene) strayColliders.push_back(r->collider);
    if (strayBodies.empty() && strayColliders.empty()) return;
    for (Rigidbody* rb : strayBodies) Unregister(*rb, false);
    for (Collider* c : strayColliders) Unregister(*c);
    // Bodies arrive before colliders, so that each collider finds its body as soon as it is
    // placed.
    for (Rigidbody* rb : strayBodies) rb->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*rb);
    for (Collider* c : strayColliders) c->gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*c);
}

void WorldImpl::Sync(bool beforeStep) {
    MigrateStrays();
    const std::uint64_t latest = Transform::latestStamp();
    // The stamp is shared by all transforms, so an unchanged one means that nothing has moved
    // since the last sync.
    if (latest == syncedStamp && !boundsPending) return;
    syncedStamp = latest;
    boundsPending = false;
    bool staticMoved = false;
    std::vector<ColliderRec*> rebuild;
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        // Members have no object of their own; they are handled with their bodies below.
        if (!r.object) continue;
        const Transform& t = r.collider->transform();
        const std::uint64_t stamp = t.hierarchyStamp();
        if (stamp == r.stamp) continue;
        r.stamp = stamp;
        if (!r.body) staticMoved = true;
        if (ScaleChanged(t.lossyScale(), r.scale)) {
            rebuild.push_back(&r);
            continue;
        }
        const btTransform pose = ColliderPose(r);
        r.object->setWorldTransform(pose);
        if (!r.body) r.object->setInterpolationWorldTransform(pose);
        // Before a step, Bullet refreshes the boxes of active objects itself. A query has no step
        // to do that, so the box is updated at once.
        if (!beforeStep || !r.object->isActive()) world.updateSingleAabb(r.object.get());
    }
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        const Transform& t = b.rb->transform();
        // The transform's world pose, read only when something on the body moved.
        std::optional<btTransform> tr;
        const auto pose = [&]() -> const btTransform& {
            if (!tr) tr = ToBt(t.position(), t.rotation());
            return *tr;
        };
        const std::uint64_t stamp = t.hierarchyStamp();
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
            // The member's stamp also changes when only the body moves, so the relative pose is
            // what tells whether the member itself has shifted.
            const btTransform rel = pose().inverse() * ColliderPose(*m);
            if (b.direct) {
                // A single member's offset lives in the frame, so shifting it moves the whole
                // Bullet body.
                if (!SameTransform(rel, b.frame)) {
                    b.SetFrame(rel);
                    moved = true;
                }
                continue;
            }
            if (SameTransform(rel, m->local)) continue;
            // The box of the compound is not recalculated for each child; that happens once below,
            // after all of them.
            m->local = rel;
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                if (b.compound->getChildShape(i) == m->shape.get()) b.compound->updateChildTransform(i, rel, false);
            shapeMoved = true;
        }
        if (moved) {
            const btTransform bodyPose = pose() * b.frame;
            b.body->setWorldTransform(bodyPose);
            // A kinematic body keeps its old interpolation pose, from which Bullet works out the
            // velocity it pushes others with. A dynamic body is simply set down at the new place.
            if (b.motion() == Motion::Dynamic) {
                b.body->setInterpolationWorldTransform(bodyPose);
                b.body->activate(true);
            }
        }
        if (shapeMoved) {
            b.compound->recalculateLocalAabb();
            // The inertia depends on where the children sit, so it has to be worked out again.
            ApplyMass(b);
            b.body->activate(true);
        }
        if ((moved || shapeMoved || b.boundsStale) && b.body->isInWorld() && !b.members.empty() &&
            !(beforeStep && b.body->isActive()))
            world.updateSingleAabb(b.body.get());
        b.boundsStale = false;
    }
    // Done after both loops, because Unplace and Place change the member lists they walk.
    for (ColliderRec* r : rebuild) {
        Unplace(*r);
        BuildShape(*r);
        Place(*r);
    }
    // A static collider that moved may have been holding up sleeping bodies, which would otherwise
    // hang in the air.
    if (staticMoved)
        for (auto& b : bodies)
            if (b->motion() == Motion::Dynamic) b->body->activate(true);
}

}  // namespace pl::detail
