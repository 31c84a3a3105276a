// Rigidbody settings and state: force modes, settings made before the body exists, kinematic bodies following
// their transform, teleports, frozen axes, and colliders joining and leaving a body.
#include <gtest/gtest.h>

#include "platform/physics/physics_test_scene.h"

namespace pl {
namespace {

using namespace testing_physics;

// One way of pushing a ball and the speed it should have. The same push of 10 is used in every
// row, so the rows differ only in how the mode treats mass and step length.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool beforeBodyExists;  // added while the scene is built, before the body is created
    float afterFirstStep;   // x velocity after one step (mass 2, force 10 along x, step 0.02)
};

// With mass 2 and a step of 0.02, a force gives 10 / 2 * 0.02 = 0.1, an acceleration 10 * 0.02 =
// 0.2, an impulse 10 / 2 = 5, and a velocity change the full 10. The rows added during the build
// expect the same values as their later counterparts, so a push made early must be kept, not
// dropped.
const ForceCase kForceCases[] = {
    {"ForceLastsOneStep", ForceMode::Force, false, 10.f / 2.f * kStep},
    {"ForceAddedDuringBuild", ForceMode::Force, true, 10.f / 2.f * kStep},
    {"AccelerationIgnoresMass", ForceMode::Acceleration, false, 10.f * kStep},
    {"ImpulseDividesByMass", ForceMode::Impulse, false, 10.f / 2.f},
    {"ImpulseDuringBuild", ForceMode::Impulse, true, 10.f / 2.f},
    {"VelocityChange", ForceMode::VelocityChange, false, 10.f},
};

class PhysicsForceTable : public testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForceTable, AppliesAsItsModeSays) {
    const ForceCase& c = GetParam();
    Engine engine;
    engine.RegisterScene(0, "Force", [&](Scene& s) {
        GameObject& g = Ball(s, "Ball", {0.f, 0.f, 0.f}, 0.5f, 2.f);
        auto& rb = *g.GetComponent<Rigidbody>();
        // Gravity is off so that the push is the only thing that changes the velocity.
        rb.SetUseGravity(false);
        rb.SetAngularDrag(0.f);
        if (c.beforeBodyExists) rb.AddForce({10.f, 0.f, 0.f}, c.mode);
    });
    engine.LoadSceneNow(0);
    auto& rb = *engine.activeScene().FindAny("Ball")->GetComponent<Rigidbody>();
    if (!c.beforeBodyExists) rb.AddForce({10.f, 0.f, 0.f}, c.mode);
    engine.Frame(kStep);
    EXPECT_NEAR(rb.velocity().x, c.afterFirstStep, 1e-5f);
    RunFrames(engine, 3);
    EXPECT_NEAR(rb.velocity().x, c.afterFirstStep, 1e-5f);  // nothing keeps pushing
    // Four frames have run in all, and the first already moves the ball at its new speed: for a
    // force that is 0.1 * 4 * 0.02 = 0.008. If a step moved the ball before updating its speed,
    // only three steps would count.
    EXPECT_NEAR(rb.position().x, c.afterFirstStep * 4.f * kStep, 1e-4f);
}

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForceTable, testing::ValuesIn(kForceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaterialCase {
    const char* name;
    PhysicsMaterial ball;              // the ground keeps the default material (friction 0.6, average)
    float expectSpeedAfterHalfSecond;  // sliding at 5 units/s along x to start with
};

const MaterialCase kMaterialCases[] = {
    {"DefaultsAverageToFriction06", {}, 5.f - 0.6f * 9.81f * 0.5f},
    {"FrictionlessBoardWithMinimum", {.friction = 0.f, .frictionCombine = PhysicsCombine::Minimum}, 5.f},
    {"AverageOfZeroAndDefault", {.friction = 0.f}, 5.f - 0.3f * 9.81f * 0.5f},
    {"Multiply", {.friction = 0.2f, .frictionCombine = PhysicsCombine::Multiply}, 5.f - 0.12f * 9.81f * 0.5f},
};

class PhysicsMaterialTable : public testing::TestWithParam<MaterialCase> {};

TEST_P(PhysicsMaterialTable, SlidingSlowsByTheCombinedFriction) {
    const MaterialCase& c = GetParam();
    Engine engine;
    engine.RegisterScene(0, "Slide", [&](Scene& s) {
        // The top of the ground is at y = 0, so the ball of radius 0.5 starts in contact and
        // friction acts from the beginning. At 5 units/s it covers at most 2.5 units, well within
        // the ground's 20 on each side.
        Box(s, "Ground", {0.f, -1.f, 0.f}, {40.f, 2.f, 40.f});
        GameObject& ball = Ball(s, "Ball", {0.f, 0.5f, 0.f}, 0.5f);
        ball.GetComponent<SphereCollider>()->SetMaterial(c.ball);
        auto& rb = *ball.GetComponent<Rigidbody>();
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);  // slides instead of rolling
        rb.SetVelocity({5.f, 0.f, 0.f});
    });
    engine.LoadSceneNow(0);
    // 25 frames of 0.02 make the half second used in the table.
    RunFrames(engine, 25);
    EXPECT_NEAR(engine.activeScene().FindAny("Ball")->GetComponent<Rigidbody>()->velocity().x,
                c.expectSpeedAfterHalfSecond, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsMaterialTable, testing::ValuesIn(kMaterialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRigidbody, BouncyMaterialBouncesBack) {
    Engine engine;
    engine.RegisterScene(0, "Bounce", [](Scene& s) {
        Box(s, "Ground", {0.f, -1.f, 0.f}, {10.f, 2.f, 10.f});
        // The ball's centre falls from 3 to 0.5, which takes about 0.71 s or 36 frames, and needs
        // as long to rise again. The 100 frames below therefore cover the first bounce and its
        // peak.
        Ball(s, "Ball", {0.f, 3.f, 0.f}, 0.5f)
            .GetComponent<SphereCollider>()
            ->SetMaterial({.bounciness = 1.f, .bounceCombine = PhysicsCombine::Maximum});
    });
    engine.LoadSceneNow(0);
    GameObject& ball = *engine.activeScene().FindAny("Ball");
    bool landed = false;
    float peak = 0.f;
    for (int frame = 0; frame < 100; ++frame) {
        engine.Frame(kStep);
        const float vy = ball.GetComponent<Rigidbody>()->velocity().y;
        if (vy > 0.f) landed = true;
        // The height counts only once the ball has moved upward; otherwise the starting height of
        // 3 would pass the check without a bounce.
        if (landed) peak = std::max(peak, ball.transform().position().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(peak, 2.5f);  // back up near the height it fell from (3)
}

// Every setting is made in the scene function, before the body exists, and must still hold once
// the scene runs. The balls stand 3 apart, so they do not touch and each shows the effect of its
// own settings.
TEST(PhysicsRigidbody, SettingsMadeDuringTheBuildApply) {
    Engine engine;
    engine.RegisterScene(0, "Settings", [](Scene& s) {
        auto& kinematic = *Ball(s, "Kinematic", {0.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>();
        kinematic.SetKinematic(true);
        auto& floating = *Ball(s, "NoGravity", {3.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>();
        floating.SetUseGravity(false);
        floating.SetVelocity({0.f, 0.f, 1.f});
        auto& pinned = *Ball(s, "FrozenY", {6.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>();
        // Gravity stays on for this ball, so an unchanged height shows that the freeze works. The
        // spin set next must be gone at the end, because rotation is frozen too.
        pinned.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        pinned.SetAngularVelocity({0.f, 5.f, 0.f});
        auto& dragged = *Ball(s, "Dragged", {9.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>();
        dragged.SetUseGravity(false);
        dragged.SetDrag(1.f);
        dragged.SetVelocity({1.f, 0.f, 0.f});
        Ball(s, "Falls", {12.f, 0.f, 0.f}, 0.5f);
    });
    engine.LoadSceneNow(0);
    RunFrames(engine, 50);  // one second
    Scene& s = engine.activeScene();
    const auto pos = [&](const char* n) { return s.FindAny(n)->transform().position(); };
    EXPECT_EQ(pos("Kinematic"), Vector3(0.f, 0.f, 0.f));
    EXPECT_NEAR(pos("NoGravity").y, 0.f, 1e-6f);
    EXPECT_NEAR(pos("NoGravity").z, 1.f, 1e-4f);
    EXPECT_NEAR(pos("FrozenY").y, 0.f, 1e-6f);
    EXPECT_EQ(s.FindAny("FrozenY")->GetComponent<Rigidbody>()->angularVelocity(), Vector3(0.f));
    // 50 steps each multiplying by 1 / (1 + 1 × 0.02).
    EXPECT_NEAR(s.FindAny("Dragged")->GetComponent<Rigidbody>()->velocity().x, std::pow(1.f / 1.02f, 50.f), 1e-3f);
    // The tolerance covers stepping: updating speed before position gives 9.81 * 0.02 * 0.02 * (50
    // * 51 / 2), about 5.00, against 4.905 from the formula.
    EXPECT_NEAR(pos("Falls").y, -0.5f * 9.81f, 0.15f);
}

// The paddle's front face starts at x = -2.5 and the ball's near side is at -0.5, so at 0.04 per
// frame they meet after about 50 of the 150 frames. The rest of the run has the paddle pushing the
// ball.
TEST(PhysicsRigidbody, KinematicBodyFollowsItsTransformAndPushes) {
    Engine engine;
    engine.RegisterScene(0, "Kinematic", [](Scene& s) {
        GameObject& paddle = Box(s, "Paddle", {-3.f, 0.f, 0.f}, {1.f, 2.f, 2.f});
        paddle.AddComponent<Rigidbody>().SetKinematic(true);
        Ball(s, "Ball", {0.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>()->SetUseGravity(false);
    });
    engine.LoadSceneNow(0);
    Scene& s = engine.activeScene();
    GameObject& paddle = *s.FindAny("Paddle");
    for (int frame = 1; frame <= 150; ++frame) {
        // The move comes before the frame so that the step sees it. Moving 0.04 in 0.02 s is the
        // speed of 2 that the ball has to pick up; a paddle that merely jumped from place to place
        // would not pass it on.
        paddle.transform().SetPosition({-3.f + 0.04f * frame, 0.f, 0.f});  // 2 units per second
        engine.Frame(kStep);
    }
    EXPECT_NEAR(paddle.GetComponent<Rigidbody>()->position().x, 3.f, 1e-4f);
    const Rigidbody& ball = *s.FindAny("Ball")->GetComponent<Rigidbody>();
    EXPECT_GT(ball.velocity().x, 1.5f);  // pushed along ahead of the paddle
    EXPECT_GT(ball.position().x, 3.f);
}

TEST(PhysicsRigidbody, TeleportsMoveBodyAndTransformTogether) {
    Engine engine;
    engine.RegisterScene(0, "Teleport", [](Scene& s) {
        Ball(s, "Ball", {0.f, 0.f, 0.f}, 0.5f).GetComponent<Rigidbody>()->SetUseGravity(false);
    });
    engine.LoadSceneNow(0);
    GameObject& ball = *engine.activeScene().FindAny("Ball");
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.SetVelocity({0.f, 0.f, 1.f});
    engine.Frame(kStep);
    rb.SetPosition({5.f, rb.position().y, rb.position().z});  // as a sideways tween does, frame by frame
    // Checked before a frame runs: SetPosition on the body must change the transform at once, with
    // no step needed to copy it over.
    EXPECT_EQ(ball.transform().position().x, 5.f);
    EXPECT_EQ(rb.position().x, 5.f);
    engine.Frame(kStep);
    EXPECT_NEAR(rb.position().x, 5.f, 1e-6f);
    // One step before the teleport and one after it, each adding 0.02 along z.
    EXPECT_NEAR(rb.position().z, 2.f * kStep, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 1.f, 1e-5f);  // velocity kept through the teleport

    // Game code moving the transform of a dynamic body moves the body too.
    ball.transform().SetPosition({-4.f, 1.f, 0.f});
    EXPECT_NEAR(rb.position().x, 5.f, 1e-6f);  // not yet: at the next step or ray cast
    engine.Frame(kStep);
    EXPECT_NEAR(rb.position().x, -4.f, 1e-6f);
    // The transform move also set z back to 0, so just one step of travel at the kept speed of 1
    // remains.
    EXPECT_NEAR(rb.position().z, kStep, 1e-5f);
    const Quaternion turn = Euler(0.f, 90.f, 0.f);
    rb.SetRotation(turn);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(ball.transform().rotation(), turn)), 1.f, 1e-6f);
}

// A collider belongs to the first body found going up from its own object. The test checks this at
// load, after the body has moved, and after the root's body is switched off and on again.
TEST(PhysicsRigidbody, CollidersJoinAndLeaveTheNearestBody) {
    Engine engine;
    engine.RegisterScene(0, "Compound", [](Scene& s) {
        GameObject& root = Box(s, "Root", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
        root.AddComponent<Rigidbody>().SetUseGravity(false);
        GameObject& arm = s.CreateObject("Arm", &root);
        arm.transform().SetLocalPosition({2.f, 0.f, 0.f});
        arm.AddComponent<SphereCollider>();
        GameObject& limb = s.CreateObject("Limb", &root);
        limb.transform().SetLocalPosition({-2.f, 0.f, 0.f});
        limb.AddComponent<SphereCollider>();
        limb.AddComponent<Rigidbody>().SetKinematic(true);
        GameObject& sensor = s.CreateObject("Sensor", &root);
        sensor.AddComponent<SphereCollider>().SetTrigger(true);
    });
    engine.LoadSceneNow(0);
    Scene& s = engine.activeScene();
    Rigidbody* rootBody = s.FindAny("Root")->GetComponent<Rigidbody>();
    Rigidbody* limbBody = s.FindAny("Limb")->GetComponent<Rigidbody>();
    const auto bodyOf = [&](const char* n) { return s.FindAny(n)->GetComponent<Collider>()->attachedRigidbody(); };
    EXPECT_EQ(bodyOf("Root"), rootBody);
    EXPECT_EQ(bodyOf("Arm"), rootBody);
    EXPECT_EQ(bodyOf("Limb"), limbBody);    // its own body is nearer
    EXPECT_EQ(bodyOf("Sensor"), rootBody);  // a trigger moves with the body
    // The bounds are in world space: the arm's local offset of 2 from a root at the origin, and a
    // size of 1 from a sphere left at its default radius.
    const Bounds arm = s.FindAny("Arm")->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(arm.center, Vector3(2.f, 0.f, 0.f)), 0.f, 1e-5f);
    EXPECT_NEAR(arm.size.x, 1.f, 1e-5f);

    // The whole body moves as one, child colliders included.
    rootBody->SetVelocity({0.f, 0.f, 5.f});
    RunFrames(engine, 10);
    // Ten steps at 5 units/s move the body 10 * 0.02 * 5 = 1 along z, so the arm's centre is now
    // at z = 1, straight below this ray.
    const auto hit = Physics::Raycast({2.f, 5.f, 1.f}, {0.f, -1.f, 0.f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name, "Arm");
    EXPECT_EQ(hit->rigidbody, rootBody);

    // Without the body its colliders stay in the world as static ones.
    rootBody->SetEnabled(false);
    EXPECT_EQ(bodyOf("Arm"), nullptr);
    // The limb has a body of its own, so switching off the root's body must leave it alone.
    EXPECT_EQ(bodyOf("Limb"), limbBody);
    // Root, Arm, Limb and Sensor: losing a body takes no collider out of the world.
    EXPECT_EQ(s.Extension<PhysicsWorld>().colliderCount(), 4u);
    EXPECT_EQ(rootBody->velocity(), Vector3(0.f));
    rootBody->SetEnabled(true);
    EXPECT_EQ(bodyOf("Arm"), rootBody);
    EXPECT_EQ(bodyOf("Sensor"), rootBody);
}

TEST(PhysicsRigidbody, SwitchingToDynamicLetsTheBodyFall) {
    Engine engine;
    engine.RegisterScene(0, "Ragdoll", [](Scene& s) {
        Ball(s, "Limb", {0.f, 0.f, 0.f}, 0.25f).GetComponent<Rigidbody>()->SetKinematic(true);
    });
    engine.LoadSceneNow(0);
    auto& rb = *engine.activeScene().FindAny("Limb")->GetComponent<Rigidbody>();
    RunFrames(engine, 10);
    EXPECT_EQ(rb.position().y, 0.f);
    // If this force were kept and applied after the switch, it would add 100 / 100 * 0.02 = 0.02
    // to the speed, far beyond the 1e-4 allowed below.
    rb.AddForce({0.f, 100.f, 0.f});  // ignored while kinematic
    rb.SetKinematic(false);
    rb.SetMass(100.f);
    // Must follow SetMass: 981 on a mass of 100 is an acceleration of 9.81, the exact opposite of
    // gravity.
    rb.AddForce({0.f, 100.f * 9.81f, 0.f});  // cancels gravity for one step
    engine.Frame(kStep);
    EXPECT_NEAR(rb.velocity().y, 0.f, 1e-4f);
    RunFrames(engine, 50);
    // The upward force lasted one step, so the next 50 are free fall and reach about -9.81.
    EXPECT_LT(rb.velocity().y, -9.f);
}

}  // namespace
}  // namespace pl
