// Contact and trigger enters: resting contact, one enter per touching pair delivered to every component of both
// objects (disabled ones too), what the receiver sees, trigger rules, post-contact velocity, changes made from
// inside the hooks, and repeatability.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics_test_scene.h"

namespace pl {
namespace {

using namespace testing_physics;

TEST(PhysicsContact, FallingSphereComesToRestOnBox) {
    Engine engine;
    engine.RegisterScene(0, "Rest", [](Scene& s) {
        Box(s, "Ground", {0.f, 0.f, 0.f}, {4.f, 2.f, 4.f});
        Ball(s, "Ball", {0.f, 5.f, 0.f}, 0.5f);
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 200);
    GameObject& ball = *engine.activeScene().FindAny("Ball");
    const Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0.f, 1e-3f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_EQ(rb.position(), ball.transform().position());
}

TEST(PhysicsContact, EnterReachesDisabledComponentsOfBothObjectsOnce) {
    Engine engine;
    Recorder* onGround = nullptr;
    Recorder* onBall = nullptr;
    engine.RegisterScene(0, "Enter", [&](Scene& s) {
        onGround = &DisabledRecorder(Box(s, "Ground", {0.f, 0.f, 0.f}, {4.f, 2.f, 4.f}));
        onBall = &DisabledRecorder(Ball(s, "Ball", {0.f, 3.f, 0.f}, 0.5f));
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 150);  // lands, settles and falls asleep on the ground
    ASSERT_EQ(onBall->collisions, 1);
    ASSERT_EQ(onGround->collisions, 1);
    EXPECT_EQ(onBall->triggers + onGround->triggers, 0);

    Scene& scene = engine.activeScene();
    GameObject& ground = *scene.FindAny("Ground");
    GameObject& ball = *scene.FindAny("Ball");
    const Collision& seenByBall = onBall->received[0];
    EXPECT_EQ(seenByBall.gameObject, &ground);
    EXPECT_EQ(seenByBall.collider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_GT(seenByBall.relativeVelocity.y, 1.f);  // the ground came at the ball from below
    ASSERT_FALSE(seenByBall.contacts.empty());
    EXPECT_NEAR(seenByBall.contacts[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(seenByBall.contacts[0].point.y, 1.f, 0.05f);
    EXPECT_EQ(seenByBall.contacts[0].thisCollider, ball.GetComponent<SphereCollider>());

    const Collision& seenByGround = onGround->received[0];
    EXPECT_EQ(seenByGround.gameObject, &ball);
    EXPECT_EQ(seenByGround.rigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-5f);

    // Lifted off and dropped again: a second, separate enter.
    ball.GetComponent<Rigidbody>()->SetPosition({0.f, 2.f, 0.f});
    RunFrames(engine, 60);
    EXPECT_EQ(onBall->collisions, 2);
    EXPECT_EQ(onGround->collisions, 2);
}

struct RestCase {
    const char* name;
    // Adds the shape of the body "Body" (origin at `drop`); the lowest point of the shape is `bottom` below
    // the origin once it rests.
    void (*shape)(GameObject&);
    float bottom;
    int enters;  // colliders of the body that touch the ground: each enters once, on both sides
};

const RestCase kRestCases[] = {
    {"Sphere", [](GameObject& g) { g.AddComponent<SphereCollider>().SetRadius(0.5f); }, 0.5f, 1},
    {"SphereWithCenterOffset",
     [](GameObject& g) {
         auto& c = g.AddComponent<SphereCollider>();
         c.SetRadius(0.5f);
         c.SetCenter({0.f, 1.f, 0.f});
     },
     -0.5f, 1},
    {"CapsuleStandingUp",
     [](GameObject& g) {
         auto& c = g.AddComponent<CapsuleCollider>();
         c.SetHeight(2.f);
         c.SetRadius(0.4f);
         c.SetCenter({0.f, 1.f, 0.f});
     },
     0.f, 1},
    {"BoxAndChildSphere",  // a compound of two colliders
     [](GameObject& g) {
         g.AddComponent<BoxCollider>().SetSize({1.f, 0.5f, 1.f});
         GameObject& top = g.scene().CreateObject("Top", &g);
         top.transform().SetLocalPosition({0.f, 0.75f, 0.f});
         top.AddComponent<SphereCollider>().SetRadius(0.5f);
     },
     0.25f, 1},
};

class PhysicsRestTable : public testing::TestWithParam<RestCase> {};

TEST_P(PhysicsRestTable, LandsOnceAndStays) {
    const RestCase& c = GetParam();
    Engine engine;
    engine.RegisterScene(0, "Rest", [&](Scene& s) {
        Box(s, "Ground", {0.f, -1.f, 0.f}, {6.f, 2.f, 6.f});
        GameObject& body = s.CreateObject("Body");
        body.transform().SetPosition({0.f, 2.f, 0.f});
        c.shape(body);
        body.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    });
    engine.LoadSceneNow(0);
    Scene& s = engine.activeScene();
    GameObject& body = *s.FindAny("Body");
    Recorder& onBody = DisabledRecorder(body);
    Recorder& onGround = DisabledRecorder(*s.FindAny("Ground"));
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 200; ++frame) {
        engine.Frame(kStep);
        if (frame < 80) continue;  // landed and settled by then
        const float y = body.transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(body.transform().position().y, c.bottom, 0.02f);
    EXPECT_LT(highest - lowest, 0.005f);  // no bobbing about once down
    EXPECT_NEAR(body.transform().position().x, 0.f, 1e-4f);
    EXPECT_EQ(onBody.collisions, c.enters);
    EXPECT_EQ(onGround.collisions, c.enters);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRestTable, testing::ValuesIn(kRestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sloped ground of cell × cell squares, n by n, descending `drop` per unit along +z, facing up.
void SlopeGrid(MeshCollider& mesh, int n, float cell, float drop) {
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) v.push_back({(x - n / 2.f) * cell, -z * cell * drop, z * cell});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const auto a = static_cast<std::uint32_t>(z * (n + 1) + x), b = a + 1, c = a + (n + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
    mesh.SetMesh(std::move(v), std::move(idx));
}

TEST(PhysicsContact, BodySlidesAcrossMeshSlotsWithoutHopping) {
    constexpr float kDrop = 0.2f, kSlot = 40.f;
    Engine engine;
    engine.RegisterScene(0, "Slope", [](Scene& s) {
        for (int k = 0; k < 3; ++k) {  // three track slots laid end to end, each its own mesh collider
            GameObject& slot = s.CreateObject("Slot" + std::to_string(k));
            slot.transform().SetPosition({0.f, -k * kSlot * kDrop, k * kSlot});
            SlopeGrid(slot.AddComponent<MeshCollider>(), 20, 2.f, kDrop);
        }
        GameObject& rider = s.CreateObject("Rider");
        rider.transform().SetPosition({0.3f, -kDrop, 1.f});
        auto& capsule = rider.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.f, 0.9f, 0.f});
        auto& rb = rider.AddComponent<Rigidbody>();
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
        rb.SetVelocity({0.f, -20.f * kDrop, 20.f});
    });
    engine.LoadSceneNow(0);
    GameObject& rider = *engine.activeScene().FindAny("Rider");
    auto& rb = *rider.GetComponent<Rigidbody>();
    Recorder& rec = DisabledRecorder(rider);
    float highest = 0.f;
    for (int frame = 0; frame < 280; ++frame) {  // forward speed held as the rider's movement holds it
        const Vector3 v = rb.velocity();
        rb.SetVelocity({v.x, v.y, 20.f});
        engine.Frame(kStep);
        const Vector3 p = rider.transform().position();
        if (frame > 10) highest = std::max(highest, p.y + p.z * kDrop);  // height above the slope
    }
    EXPECT_GT(rider.transform().position().z, 2.f * kSlot + 10.f);
    EXPECT_LT(highest, 0.05f);
    EXPECT_EQ(rec.collisions, 3);  // one landing per slot, none from the seams
}

struct TriggerCase {
    const char* name;
    // Builds the trigger "Zone" and the "Visitor"; `move` (if any) runs every frame before the step.
    void (*build)(Scene&);
    void (*move)(Scene&, int frame);
    int expectEnters;  // on each side
};

void StaticZone(Scene& s) { Box(s, "Zone", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f}, true); }

const TriggerCase kTriggerCases[] = {
    {"DynamicBodyFallsIntoStaticTrigger",
     [](Scene& s) {
         StaticZone(s);
         Ball(s, "Visitor", {0.f, 4.f, 0.f}, 0.5f);
     },
     nullptr, 1},
    {"KinematicBodyMovedIntoStaticTrigger",
     [](Scene& s) {
         StaticZone(s);
         Box(s, "Visitor", {-6.f, 0.f, 0.f}, {1.f, 1.f, 1.f}).AddComponent<Rigidbody>().SetKinematic(true);
     },
     [](Scene& s, int frame) {
         s.FindAny("Visitor")->transform().SetPosition({-6.f + 0.1f * frame, 0.f, 0.f});
     },
     1},
    {"TriggerOnDynamicBodyPassesStaticBox",
     [](Scene& s) {
         Box(s, "Visitor", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
         GameObject& zone = Box(s, "Zone", {0.f, 4.f, 0.f}, {1.f, 1.f, 1.f}, true);
         zone.AddComponent<Rigidbody>();
     },
     nullptr, 1},
    {"TriggerOnKinematicBodyMovedOverStaticBox",
     [](Scene& s) {
         Box(s, "Visitor", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
         Box(s, "Zone", {-6.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true).AddComponent<Rigidbody>().SetKinematic(true);
     },
     [](Scene& s, int frame) {
         s.FindAny("Zone")->transform().SetPosition({-6.f + 0.1f * frame, 0.f, 0.f});
     },
     1},
    {"StaticTriggerOverlappingStaticBoxReportsNothing",
     [](Scene& s) {
         StaticZone(s);
         Box(s, "Visitor", {0.5f, 0.f, 0.f}, {1.f, 1.f, 1.f});
     },
     nullptr, 0},
};

class PhysicsTriggerTable : public testing::TestWithParam<TriggerCase> {};

TEST_P(PhysicsTriggerTable, EntersOnceOnBothSides) {
    const TriggerCase& c = GetParam();
    Engine engine;
    engine.RegisterScene(0, "Triggers", c.build);
    engine.LoadSceneNow(0);
    Scene& scene = engine.activeScene();
    GameObject& zone = *scene.FindAny("Zone");
    GameObject& visitor = *scene.FindAny("Visitor");
    Recorder& onZone = DisabledRecorder(zone);
    Recorder& onVisitor = DisabledRecorder(visitor);
    for (int frame = 0; frame < 120; ++frame) {
        if (c.move) c.move(scene, frame);
        engine.Frame(kStep);
    }
    EXPECT_EQ(onZone.collisions + onVisitor.collisions, 0);
    // The counts received decide whether there is an entry to read: a fault that delivers none fails here.
    ASSERT_EQ(onZone.triggeredBy.size(), static_cast<std::size_t>(c.expectEnters));
    ASSERT_EQ(onVisitor.triggeredBy.size(), static_cast<std::size_t>(c.expectEnters));
    for (std::size_t k = 0; k < onZone.triggeredBy.size(); ++k) {
        EXPECT_EQ(onZone.triggeredBy[k].get(), visitor.GetComponent<Collider>());
        EXPECT_EQ(onVisitor.triggeredBy[k].get(), zone.GetComponent<Collider>());
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTriggerTable, testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsContact, VelocityReadInHookIsAfterTheContact) {
    Engine engine;
    engine.RegisterScene(0, "Wall", [](Scene& s) {
        Box(s, "Wall", {0.f, 0.f, 5.f}, {4.f, 4.f, 1.f});
        GameObject& rider = Ball(s, "Rider", {0.f, 0.f, 0.f}, 0.5f);
        auto& rb = *rider.GetComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetVelocity({0.f, 0.f, 10.f});
    });
    engine.LoadSceneNow(0);
    GameObject& rider = *engine.activeScene().FindAny("Rider");
    Recorder& rec = DisabledRecorder(rider);
    float seen = 1e9f;
    rec.onCollision = [&](Recorder& r, const Collision&) { seen = r.GetComponent<Rigidbody>()->velocity().z; };
    RunFrames(engine, 60);
    ASSERT_EQ(rec.collisions, 1);
    EXPECT_LT(seen, 1.f);  // head-on into a wall: the forward speed is gone by the time the hook runs
    EXPECT_NEAR(rec.received[0].relativeVelocity.z, -10.f, 0.5f);
}

// On its first contact: deactivates the other object, destroys the "Other" ball and its own object, and (when
// asked) frees them at once, so that the rest of the dispatch meets freed colliders.
class Wrecker : public Component {
public:
    static inline int hits = 0;
    bool flushNow = false;
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        c.gameObject->SetActive(false);
        if (GameObject* other = gameObject().scene().FindAny("Other")) Destroy(*other);
        Destroy(gameObject());
        if (flushNow) Engine::Get().FlushDestroyed();  // frees this component: nothing may be touched after
    }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

class PhysicsDestroyInHook : public testing::TestWithParam<bool> {};

TEST_P(PhysicsDestroyInHook, DispatchSurvivesAndSkipsFreedPairs) {
    const bool flushNow = GetParam();
    Engine engine;
    engine.RegisterScene(0, "Destroy", [](Scene& s) {
        Box(s, "Ground", {0.f, 0.f, 0.f}, {4.f, 2.f, 4.f});
        Ball(s, "Ball", {-1.f, 3.f, 0.f}, 0.5f);
        Ball(s, "Other", {1.f, 3.f, 0.f}, 0.5f);  // lands in the same step
    });
    engine.LoadSceneNow(0);
    Scene& scene = engine.activeScene();
    GameObject& ground = *scene.FindAny("Ground");
    Wrecker::hits = 0;
    scene.FindAny("Ball")->AddComponent<Wrecker>().flushNow = flushNow;
    int ballAfterWrecker = 0, other = 0;
    scene.FindAny("Ball")->AddComponent<Recorder>().onCollision = [&](Recorder&, const Collision&) {
        ++ballAfterWrecker;
    };
    scene.FindAny("Other")->AddComponent<Recorder>().onCollision = [&](Recorder&, const Collision&) { ++other; };
    Recorder& onGround = DisabledRecorder(ground);
    RunFrames(engine, 60);

    EXPECT_EQ(Wrecker::hits, 1);
    EXPECT_EQ(scene.FindAny("Ball"), nullptr);
    EXPECT_EQ(scene.FindAny("Other"), nullptr);
    EXPECT_FALSE(ground.activeSelf());
    if (flushNow) {
        // Freed in the middle of the dispatch: every later delivery involving them is skipped. (The ground,
        // the older collider of the pair, had already heard of the ball before the ball's side ran.)
        EXPECT_EQ(ballAfterWrecker, 0);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(onGround.collisions, 1);
    } else {
        // Destruction is deferred: both objects still hear of this step's contacts, as does the ground.
        EXPECT_EQ(ballAfterWrecker, 1);
        EXPECT_EQ(other, 1);
        EXPECT_EQ(onGround.collisions, 2);
    }
    EXPECT_EQ(scene.Extension<PhysicsWorld>().colliderCount(), 0u);
    EXPECT_EQ(scene.Extension<PhysicsWorld>().bodyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsDestroyInHook, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FreedAtOnce" : "Deferred"; });

// Several bodies tumbling onto each other and a tilted ground, with forces and a trigger.
std::vector<float> RunPile() {
    Engine engine;
    engine.RegisterScene(0, "Pile", [](Scene& s) {
        GameObject& ground = Box(s, "Ground", {0.f, 0.f, 0.f}, {20.f, 1.f, 20.f});
        ground.transform().SetRotation(Euler(0.f, 0.f, 8.f));
        Box(s, "Zone", {0.f, 2.f, 0.f}, {3.f, 1.f, 3.f}, true);
        for (int i = 0; i < 6; ++i) {
            GameObject& g = i % 2 ? Ball(s, "B" + std::to_string(i), {0.3f * i, 3.f + 1.2f * i, 0.1f * i}, 0.5f)
                                  : Box(s, "B" + std::to_string(i), {0.2f * i, 3.f + 1.2f * i, -0.1f * i}, {1, 1, 1});
            if (i % 2 == 0) g.AddComponent<Rigidbody>().SetMass(1.f + i);
            g.GetComponent<Rigidbody>()->AddForce({5.f * i, 0.f, 3.f}, ForceMode::Impulse);
        }
    });
    engine.LoadSceneNow(0);
    std::vector<float> trace;
    int enters = 0;
    for (GameObject* g : engine.activeScene().FindGameObjectsWithTag("Untagged"))
        g->AddComponent<Recorder>().onCollision = [&](Recorder&, const Collision&) { ++enters; };
    for (int frame = 0; frame < 150; ++frame) {
        engine.Frame(kStep);
        for (const auto& o : engine.activeScene().objects()) {
            const Vector3 p = o->transform().position();
            const Quaternion q = o->transform().rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    trace.push_back(static_cast<float>(enters));
    return trace;
}

TEST(PhysicsContact, SameInputsGiveTheSameRun) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(first.back(), 5.f);  // the pile did collide
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

}  // namespace
}  // namespace pl
