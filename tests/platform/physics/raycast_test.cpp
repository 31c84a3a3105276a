// Ray casts against every collider kind: nearest hit, distance and normal, limits, triggers, layers, rays that
// start inside a shape, one-sided meshes, compound bodies, and colliders that move or change at run time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/physics/physics_test_scene.h"

namespace pl {
namespace {

using namespace testing_physics;

constexpr float kInf = Physics::kInfinity;
const Vector3 kDown{0.f, -1.f, 0.f};

// One ray and the hit it should give. When expectObject is null the fields for distance, normal
// and body are not read; when expectBody is null the hit must report no rigidbody at all.
struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    RaycastOptions options;
    const char* expectObject;  // nullptr: no hit
    float expectDistance;
    Vector3 expectNormal;  // ignored when normalFromSlope
    bool normalFromSlope = false;
    const char* expectBody = nullptr;
};

// Shapes stand apart in x and z so that a vertical ray meets one of them before the floor. The
// floor lies at y = -5 and reaches 20 units each way from the origin, so it catches rays that miss
// or skip a shape, while a ray at x = 100 finds nothing.
void BuildRayScene(Scene& s) {
    // Layer 3 is the bit that the LayerMaskExcludesBox row clears with ~(1u << 3).
    Box(s, "Box", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f}).layer = 3;
    GameObject& trigger = s.CreateObject("Trigger");
    trigger.transform().SetPosition({5.f, 0.f, 0.f});
    auto& ts = trigger.AddComponent<SphereCollider>();
    ts.SetRadius(1.f);
    ts.SetTrigger(true);
    GameObject& floor = s.CreateObject("Floor");
    floor.transform().SetPosition({0.f, -5.f, 0.f});
    FlatSquare(floor.AddComponent<MeshCollider>(), 20.f);
    GameObject& capsule = s.CreateObject("Capsule");
    capsule.transform().SetPosition({-5.f, 0.f, 0.f});
    auto& cc = capsule.AddComponent<CapsuleCollider>();
    cc.SetRadius(0.5f);
    // The height includes both caps, so the capsule spans y = -2 to 2 and its straight part y =
    // -1.5 to 1.5. A ray down from y = 10 therefore travels 8, and one from x = -10 at y = 1 meets
    // the side at x = -5.5 after 4.5.
    cc.SetHeight(4.f);
    GameObject& scaled = Box(s, "Scaled", {10.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    // Doubling x widens the box from 9.5..10.5 to 9..11. The ScaledBox ray at x = 10.9 hits only
    // if the collider takes the object's scale into account; without it the ray would go on to the
    // floor.
    scaled.transform().SetLocalScale({2.f, 1.f, 1.f});
    GameObject& slope = s.CreateObject("Slope");
    slope.transform().SetPosition({0.f, 0.f, 10.f});
    // The tilt turns about the x axis through the object's position, so points with z = 10 stay at
    // y = 0 and the ray from y = 5 travels exactly 5. Its x of 0.3 keeps it off the diagonal edge
    // shared by the two triangles.
    slope.transform().SetRotation(Euler(30.f, 0.f, 0.f));
    FlatSquare(slope.AddComponent<MeshCollider>(), 2.f);
    // A kinematic body made of a box on its own object and a sphere on a child.
    GameObject& body = Box(s, "Body", {0.f, 0.f, -10.f}, {1.f, 1.f, 1.f});
    // Kinematic, so gravity does not move it during the frame that runs before the rays are cast.
    body.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& child = s.CreateObject("BodyChild", &body);
    child.transform().SetLocalPosition({0.f, 3.f, 0.f});
    // The sphere spans y = 2.5 to 3.5. From y = 10 the ray meets it after 6.5, while a ray
    // starting at y = 2.5 is on its underside and must go on to the box top at 0.5, a distance of
    // 2.
    child.AddComponent<SphereCollider>().SetRadius(0.5f);
}

// Distances follow from the scene's heights: the box top is at y = 1, so a ray from y = 10 travels
// 9. The limit and the reported distance are in world units whatever the direction's length: {0,
// -3, 0} still gives 9, not 3. Going up from y = -10, the ray passes the floor's back and meets
// the box's underside at y = -1 after 9; with hitBackfaces it stops at the floor after 5, and the
// normal is turned to face the ray.
const RayCase kRayCases[] = {
    {"HitsBoxTop", {0, 10, 0}, kDown, kInf, {}, "Box", 9.f, {0, 1, 0}},
    {"TooShortMisses", {0, 10, 0}, kDown, 5.f, {}, nullptr, 0.f, {}},
    {"DirectionNeedNotBeUnit", {0, 10, 0}, {0, -3, 0}, 9.5f, {}, "Box", 9.f, {0, 1, 0}},
    {"InfiniteReachesFloor", {15, 10, 15}, kDown, kInf, {}, "Floor", 15.f, {0, 1, 0}},
    {"TriggerHitByDefault", {5, 10, 0}, kDown, kInf, {}, "Trigger", 9.f, {0, 1, 0}},
    {"TriggerSkippedWhenAsked", {5, 10, 0}, kDown, kInf, {.hitTriggers = false}, "Floor", 15.f, {0, 1, 0}},
    {"FromInsideBoxSkipsIt", {0, 0, 0}, kDown, kInf, {}, "Floor", 5.f, {0, 1, 0}},
    {"FromInsideTriggerSkipsIt", {5, 0, 0}, kDown, kInf, {}, "Floor", 5.f, {0, 1, 0}},
    {"FromInsideCapsuleSkipsIt", {-5, 1.5f, 0}, kDown, kInf, {}, "Floor", 6.5f, {0, 1, 0}},
    {"MeshBackFacePassedThrough", {0, -10, 0}, {0, 1, 0}, kInf, {}, "Box", 9.f, {0, -1, 0}},
    {"MeshBackFaceWhenAsked", {0, -10, 0}, {0, 1, 0}, kInf, {.hitBackfaces = true}, "Floor", 5.f, {0, -1, 0}},
    {"CapsuleCapFromAbove", {-5, 10, 0}, kDown, kInf, {}, "Capsule", 8.f, {0, 1, 0}},
    {"CapsuleSide", {-10, 1, 0}, {1, 0, 0}, kInf, {}, "Capsule", 4.5f, {-1, 0, 0}},
    {"ScaledBox", {10.9f, 10, 0}, kDown, kInf, {}, "Scaled", 9.5f, {0, 1, 0}},
    {"SlopedMeshNormal", {0.3f, 5, 10}, kDown, kInf, {}, "Slope", 5.f, {}, true},
    {"CompoundChildCollider", {0, 10, -10}, kDown, kInf, {}, "BodyChild", 6.5f, {0, 1, 0}, false, "Body"},
    {"CompoundFromChildSurface", {0, 2.5f, -10}, kDown, kInf, {}, "Body", 2.f, {0, 1, 0}, false, "Body"},
    {"LayerMaskExcludesBox", {0, 10, 0}, kDown, kInf, {.layerMask = ~(1u << 3)}, "Floor", 15.f, {0, 1, 0}},
    {"NothingThere", {100, 10, 100}, kDown, kInf, {}, nullptr, 0.f, {}},
    {"ZeroDirection", {0, 10, 0}, {0, 0, 0}, kInf, {}, nullptr, 0.f, {}},
    {"NonPositiveDistance", {0, 10, 0}, kDown, 0.f, {}, nullptr, 0.f, {}},
};

TEST(PhysicsRaycast, TableOfRays) {
    Engine engine;
    engine.RegisterScene(0, "Rays", BuildRayScene);
    engine.LoadSceneNow(0);
    RunFrames(engine, 1);
    // The square faces its local +y, so the object's up vector is the normal expected on the
    // slope.
    const Vector3 slopeUp = engine.activeScene().FindAny("Slope")->transform().up();
    for (const RayCase& c : kRayCases) {
        SCOPED_TRACE(c.name);
        const std::optional<RaycastHit> hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.options);
        // Rows that expect a miss leave here, which also keeps the zero direction away from the
        // normalize call below.
        if (!c.expectObject) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject->name, c.expectObject);
        // The hit names the object that holds the collider, not the one that holds the body: for
        // the compound rows these can be BodyChild and Body.
        EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);
        EXPECT_NEAR(hit->distance, c.expectDistance, 1e-4f);
        const Vector3 n = c.normalFromSlope ? slopeUp : c.expectNormal;
        EXPECT_NEAR(glm::distance(hit->normal, n), 0.f, 1e-4f)
            << hit->normal.x << " " << hit->normal.y << " " << hit->normal.z;
        const Vector3 expectPoint = c.origin + glm::normalize(c.direction) * c.expectDistance;
        EXPECT_NEAR(glm::distance(hit->point, expectPoint), 0.f, 1e-3f);
        if (c.expectBody) {
            ASSERT_NE(hit->rigidbody, nullptr);
            EXPECT_EQ(hit->rigidbody->gameObject().name, c.expectBody);
        } else {
            EXPECT_EQ(hit->rigidbody, nullptr);
        }
    }
    // The explicit-world overload sees the same world.
    PhysicsWorld& world = engine.activeScene().Extension<PhysicsWorld>();
    // Relies on the default limit and options, so this must match the HitsBoxTop row.
    const auto viaWorld = Physics::Raycast(world, {0, 10, 0}, kDown);
    ASSERT_TRUE(viaWorld.has_value());
    EXPECT_EQ(viaWorld->gameObject->name, "Box");
}

TEST(PhysicsRaycast, FollowsCollidersThatMoveOrChange) {
    Engine engine;
    engine.RegisterScene(0, "Moving", [](Scene& s) {
        Box(s, "Box", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
        GameObject& floor = s.CreateObject("Floor");
        floor.transform().SetPosition({0.f, -5.f, 0.f});
        FlatSquare(floor.AddComponent<MeshCollider>(), 1.f);
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 1);
    Scene& scene = engine.activeScene();
    GameObject& box = *scene.FindAny("Box");
    // An empty string stands for a miss, so hits and misses can be compared in the same way.
    const auto nameAt = [](const Vector3& origin) -> std::string {
        const auto hit = Physics::Raycast(origin, kDown, kInf, {});
        return hit ? hit->gameObject->name : "";
    };
    ASSERT_EQ(nameAt({0.f, 10.f, 0.f}), "Box");

    box.transform().SetPosition({10.f, 0.f, 0.f});
    RunFrames(engine, 1);
    EXPECT_EQ(nameAt({10.f, 10.f, 0.f}), "Box");
    // The ray through the old place must now pass to the floor; a stale box there would still be
    // found first.
    EXPECT_EQ(nameAt({0.f, 10.f, 0.f}), "Floor");

    auto& mesh = *scene.FindAny("Floor")->GetComponent<MeshCollider>();
    // The floor reaches only 1 unit from its centre, so x = 3 is outside it until the next line
    // widens it to 5. No frame runs from here on: each change to the mesh or the enabled state has
    // to show in the very next cast.
    EXPECT_EQ(nameAt({3.f, 10.f, 0.f}), "");
    FlatSquare(mesh, 5.f);
    EXPECT_EQ(nameAt({3.f, 10.f, 0.f}), "Floor");
    mesh.ClearMesh();
    EXPECT_EQ(nameAt({3.f, 10.f, 0.f}), "");

    // The box now spans x = 9 to 11 with no floor below it, so a miss here can only mean that the
    // box itself has gone. Disabling the component and deactivating the object are checked
    // separately.
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(nameAt({10.f, 10.f, 0.f}), "");
    box.GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(nameAt({10.f, 10.f, 0.f}), "Box");
    box.SetActive(false);
    EXPECT_EQ(nameAt({10.f, 10.f, 0.f}), "");
}

TEST(PhysicsRaycast, SeesBodiesWhereTheirLastTeleportPutThem) {
    // Bodies moved several times between two steps, as tweens on them do each frame: a ray cast in between
    // finds each where its last move put it, and nothing where it was before.
    Engine engine;
    engine.RegisterScene(0, "Teleports", [](Scene& s) {
        // Without gravity the ball stays at rest, so only the SetPosition calls below change where
        // it is.
        Ball(s, "Dynamic", {0.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>()->SetUseGravity(false);
        Ball(s, "Kinematic", {0.f, 0.f, 5.f}, 0.5f).GetComponent<Rigidbody>()->SetKinematic(true);
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 1);
    Scene& scene = engine.activeScene();
    const auto nameAt = [](float x, float z) -> std::string {
        const auto hit = Physics::Raycast({x, 10.f, z}, kDown, kInf, {});
        return hit ? hit->gameObject->name : "";
    };
    for (const char* name : {"Dynamic", "Kinematic"}) {
        SCOPED_TRACE(name);
        auto& rb = *scene.FindAny(name)->GetComponent<Rigidbody>();
        const float z = rb.position().z;
        ASSERT_EQ(nameAt(0.f, z), name);
        // Three moves with no frame between them. Only the last, at x = 40, may be found; the
        // start and the stop at x = 7 are checked to be empty.
        for (const float x : {3.f, 7.f, 40.f}) rb.SetPosition({x, 0.f, z});
        EXPECT_EQ(nameAt(40.f, z), name);
        EXPECT_EQ(nameAt(0.f, z), "");
        EXPECT_EQ(nameAt(7.f, z), "");
        // Moves the body again after rays have been cast, to show that an earlier cast does not
        // fix the position seen by later ones.
        rb.SetPosition({-20.f, 0.f, z});
        EXPECT_EQ(nameAt(-20.f, z), name);
        EXPECT_EQ(nameAt(40.f, z), "");
    }
}

TEST(PhysicsRaycast, SeesMovedObjectsAfterAStepTooShortToSimulate) {
    // Bullet skips a step this short, bounds refresh included; what moved before it must still be found.
    Engine engine;
    engine.RegisterScene(0, "Short step", [](Scene& s) {
        Box(s, "Zone", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true).AddComponent<Rigidbody>().SetKinematic(true);
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 1);
    Scene& scene = engine.activeScene();
    scene.FindAny("Zone")->transform().SetPosition({30.f, 0.f, 0.f});
    // Steps the world directly rather than through a frame, so that the tiny step length reaches
    // it unchanged.
    scene.Extension<PhysicsWorld>().FixedStep(1e-9f);
    const auto hit = Physics::Raycast({30.f, 10.f, 0.f}, kDown, kInf, {.hitTriggers = true});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name, "Zone");
}

}  // namespace
}  // namespace pl
