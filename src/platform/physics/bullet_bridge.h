#pragma once
// Internal to src/platform/physics: the Bullet side of the physics world. Include this only from the physics
// .cpp files; no public header may include it (game code must never see a Bullet type).
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/raycast.h"

namespace pl {

class PhysicsWorld;
class Rigidbody;
class Scene;
class Transform;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToGlm(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// Tags in btCollisionObject::getUserIndex(): what the user pointer points to.
inline constexpr int kBodyObject = 1;      // BodyRec
inline constexpr int kColliderObject = 2;  // ColliderRec (a collider with its own collision object)

struct BodyRec;

// The scaled shape of a collider, in the frame of its pose (centre offset already in the pose).
struct Geom {
    ShapeDesc::Kind kind = ShapeDesc::Kind::Box;
    btVector3 half{0, 0, 0};   // box half extents
    btScalar radius = 0;       // sphere, capsule
    btScalar halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;              // capsule
};

struct ColliderRec {
    Collider* collider = nullptr;
    std::uint64_t id = 0;
    BodyRec* body = nullptr;  // the body this collider belongs to (compound member or moving with it)
    bool member = false;      // part of the body's shape (then `object` is null)
    bool trigger = false;
    Geom geom;
    Vector3 center{0.f};  // scaled centre offset in the object's frame
    Vector3 scale{1.f};   // lossy scale the shape was built with
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;  // null: nothing to collide with (an empty mesh)
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();  // members: pose relative to the Bullet body
    std::uint64_t stamp = 0;                         // transform hierarchy stamp when last brought up to date
};

// A body's Bullet pose is its transform's pose times `frame`. With one member collider the body uses that
// collider's shape directly and `frame` is the collider's pose on the object (its centre offset); with several
// (or none) the shape is the compound and `frame` is the identity.
struct BodyRec {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> members;   // the solid colliders that make the body's shape
    std::vector<ColliderRec*> attached;  // own collision objects that move with the body (triggers, meshes)
    // Set through SetFrame, which keeps its inverse.
    btTransform frame = btTransform::getIdentity();
    btTransform frameInverse = btTransform::getIdentity();
    bool direct = false;  // one member: its shape is the body's shape
    // Teleported since the last sync: the broadphase still holds the old bounds (brought up to date by the next
    // Sync or the step, once however often the body was moved in between).
    bool boundsStale = false;
    std::uint64_t stamp = 0;
    btVector3 preStepVelocity{0, 0, 0};
    [[nodiscard]] Motion motion() const;
    // The pose the body's transform should have.
    [[nodiscard]] btTransform TransformPose() const { return body->getWorldTransform() * frameInverse; }
    void SetFrame(const btTransform& f) {
        frame = f;
        frameInverse = f.inverse();
    }
};

// Keeps Bullet from complaining about pairs of two non-dynamic objects that the pair filter admitted on purpose
// (a kinematic body entering a static trigger).
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Which broadphase pairs exist at all (see PhysicsWorld's header for the rules).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PairKey {
    std::uint64_t a = 0, b = 0;  // collider instance ids, a < b
    auto operator<=>(const PairKey&) const = default;
};

// One contact point of a pair, seen from the collider with the smaller id (`a`).
struct ContactEntry {
    PairKey key;
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};  // from b towards a
    btScalar distance = 0;
};

// A pair with contact points that do not touch yet, and the velocities its sides had when it first came near.
struct Approach {
    PairKey key;
    btVector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    // --- membership ----------------------------------------------------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    // With replaceColliders, the body's colliders that stay in play become static (or join a body higher up).
    void Unregister(Rigidbody& rb, bool replaceColliders);
    void Rebuild(Collider& c);

    // --- body settings -------------------------------------------------------------------------------------
    void ApplyMotion(BodyRec& b);  // kinematic or dynamic: flags, mass, re-added to the world
    void ApplyMass(BodyRec& b);
    void ApplyGravity(BodyRec& b);
    void ApplyDamping(BodyRec& b);
    void ApplyFactors(BodyRec& b);
    void ApplyContinuous(BodyRec& b);
    // Rebuilds the body's shape from its members (direct shape or compound) and its pose from the transform.
    void Reshape(BodyRec& b);
    // Moves the body to its transform's pose at once (teleport: no kinematic velocity). The pose reads back at
    // once; the broadphase bounds follow at the next Sync.
    void Teleport(BodyRec& b);
    // Friction and restitution of the collider's Bullet object (its own, or its body's).
    void ApplyMaterial(ColliderRec& r);
    void ApplyBodyMaterial(BodyRec& b);

    // --- stepping and queries ------------------------------------------------------------------------------
    // Brings moved transforms over to Bullet. Broadphase bounds are refreshed for what a query may find; the
    // bounds of awake objects are left to the step when it comes next (Bullet refreshes them first) and those
    // of a body without solid colliders (nothing of it can be hit or touched) always are: a moved body is
    // awake.
    void Sync(bool beforeStep = false);
    void Step(float dt);
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      const RaycastOptions& options);
    Bounds BoundsOf(const ColliderRec& r) const;
    [[nodiscard]] btTransform PoseOf(const ColliderRec& r) const;  // world pose of the collider's shape

    // --- helpers -------------------------------------------------------------------------------------------
    void BuildShape(ColliderRec& r);
    void Place(ColliderRec& r);
    void Unplace(ColliderRec& r);
    [[nodiscard]] Rigidbody* NearestBody(const Collider& c) const;
    [[nodiscard]] static btTransform ColliderPose(const ColliderRec& r);  // from its transform
    [[nodiscard]] ColliderRec* Resolve(const btCollisionObject* o, int index) const;
    void Pull();
    void CollectAndDispatch();
    void MigrateStrays();
    void RecordStamps(BodyRec& b);
    // Whether a pair that touched last step and lost its contact points is still within a hair of touching.
    bool StillTouching(const PairKey& key);
    void ForgetPairsOf(std::uint64_t colliderId);

    PhysicsWorld& owner;
    Scene& scene;
    // Declaration order is destruction order in reverse: the records outlive nothing Bullet still touches.
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // in registration order
    std::vector<std::unique_ptr<BodyRec>> bodies;         // in registration order
    btDiscreteDynamicsWorld world;

    std::unordered_map<std::uint64_t, ColliderRec*> byId;
    std::vector<PairKey> touching;         // sorted; the pairs in contact after the last step
    std::vector<PairKey> nowTouching;      // scratch, reused every step
    std::vector<Approach> approaching;     // sorted by key; pairs near but not touching after the last step
    std::vector<Approach> nowApproaching;  // scratch
    std::vector<ContactEntry> entries;     // scratch
    std::vector<BodyRec*> pullOrder;       // scratch
    float dampingDt = 0.f;                 // the step length the bodies' damping was computed for
    // Transform::latestStamp() at the last sync, and whether a body was teleported since: with neither
    // changed, a sync has nothing to bring over.
    std::uint64_t syncedStamp = 0;
    bool boundsPending = false;
    bool stepping = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The process-wide Bullet hooks (mesh contacts, combined friction and restitution); every world installs the
// same functions.
void InstallContactCallbacks();
// The material a Bullet object collides with: its collider's, or its body's first member's.
[[nodiscard]] const PhysicsMaterial& MaterialOf(const btCollisionObject* o);

}  // namespace detail
}  // namespace pl
