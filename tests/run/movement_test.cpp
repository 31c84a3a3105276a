// The rider's steering: the speed cost, the yaw, the sliding volume, the ground test, the touch ray, the
// clamped steering tween and the forward velocity of the physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rider_fixture.h"

namespace pl {
namespace {

using testing_support::RiderWorld;

float YawOf(const Transform& t) { return t.eulerAngles().y; }

TEST(Movement, TouchBeyondTheEdgeHoldsTheBodyAtTheEdgeAndKeepsCosting) {
    testing_support::ResetSaves();
    Saves::SaveFloat("StrafeSpeed", 60.f);
    RiderWorld w({.riderAt = {13.f, 1.05f, 0.f}, .cameraX = 20.f});
    w.Frames(2);
    Pointer::Queue({PointerEvent::Type::Down, RiderWorld::Centre()});
    w.Frames(120);
    ASSERT_NEAR(w.mov->touchedPoint().x, 20.f, 0.05f);
    EXPECT_NEAR(w.rb->position().x, 13.f, 0.05f) << "the steering target is held at 13";
    EXPECT_LE(w.rb->position().x, 13.f);
    const float before = w.mov->playerSpeed;
    w.Frames(120);
    EXPECT_NEAR(w.mov->playerSpeed - before, -1.4f, 0.02f) << "(20 - 13) / 5 per second";
    EXPECT_NEAR(YawOf(w.body->transform()), 90.f + 7.f * 3.f, 0.1f);
}

TEST(Movement, BodyOnTheTargetHasNoCostAndTheBaseHeading) {
    testing_support::ResetSaves();
    Saves::SaveFloat("StrafeSpeed", 60.f);
    RiderWorld w({.riderAt = {0.f, 1.05f, 0.f}});
    w.Frames(60);  // no touch yet: the target is x = 0, where the body is
    const float before = w.mov->playerSpeed;
    w.Frames(60);
    EXPECT_NEAR(w.mov->playerSpeed, before, 1e-4f);
    EXPECT_NEAR(YawOf(w.body->transform()), 90.f, 0.05f);
    EXPECT_NEAR(w.sled->volume(), 0.2f / 12.f, 1e-4f);
    EXPECT_TRUE(w.mov->grounded);
    EXPECT_TRUE(w.sled->enabled());
}

TEST(Movement, ZeroStrafeSpeedTakesTheTargetAtOnceAndAMissKeepsIt) {
    struct Case {
        const char* what;
        bool cameraSeesGround;
        float expectX;  // after the touch
    };
    for (const Case c : {Case{"ground touched", true, 5.f}, Case{"sky touched", false, 0.f}}) {
        testing_support::ResetSaves();  // "StrafeSpeed" missing reads 0: every tween lasts 0 s
        RiderWorld w({.riderAt = {13.f, 1.05f, 0.f}, .cameraX = 5.f, .cameraSeesGround = c.cameraSeesGround});
        w.Frames(3);
        EXPECT_NEAR(w.rb->position().x, 0.f, 1e-3f) << c.what << ": before any touch the target is x = 0";
        Pointer::Queue({PointerEvent::Type::Down, RiderWorld::Centre()});
        w.Frames(2);
        EXPECT_NEAR(w.rb->position().x, c.expectX, 1e-2f) << c.what;
        if (!c.cameraSeesGround) {
            EXPECT_EQ(w.mov->touchedPoint(), Vector3(0.f)) << "a miss keeps the old target";
        }
    }
}

TEST(Movement, PhysicsStepSetsForwardVelocityFromPlayerSpeed) {
    testing_support::ResetSaves();
    RiderWorld w({.riderAt = {0.f, 1.05f, 0.f}});
    w.mov->playerSpeed = 1500.f;
    w.Frames(30);
    EXPECT_NEAR(w.rb->velocity().z, 1500.f * 0.02f, 0.5f);
    w.mov->playerSpeed = 0.f;
    w.Frames(5);
    EXPECT_NEAR(w.rb->velocity().z, 0.f, 1e-3f);
}

// The defeat check is enabled 0.5 s of game time after the rider's start (its first frame): not a frame
// before, whatever the frame length and however the float frame times round.
TEST(Movement, DefeatCheckIsEnabledHalfASecondAfterTheStart) {
    struct Case {
        float frameLength;
        int expectFrame;  // the first frame that sees the check enabled
    };
    for (const Case c :
         {Case{1.f / 120.f, 61}, Case{0.01f, 51}, Case{1.f / 60.f, 31}, Case{0.02f, 26}, Case{1.f / 30.f, 16}}) {
        testing_support::ResetSaves();
        RiderWorld w({.riderAt = {0.f, 1.05f, 0.f}});
        w.Frames(c.expectFrame - 1, c.frameLength);
        EXPECT_FALSE(w.def->enabled()) << "frames of " << c.frameLength << " s";
        w.Frames(1, c.frameLength);
        EXPECT_TRUE(w.def->enabled()) << "frames of " << c.frameLength << " s";
    }
}

// The ground test and the slope alignment see solid colliders only: a trigger (a coin row, an underslide)
// between the board and the snow is neither ground nor slope.
TEST(Movement, GroundTestIgnoresTriggers) {
    for (const bool trigger : {true, false}) {
        testing_support::ResetSaves();
        RiderWorld w({.riderAt = {0.f, 30.f, 0.f}});
        GameObject& under = w.engine.activeScene().CreateObject("Under");
        under.transform().SetPosition({0.f, 28.4f, 0.f});
        auto& box = under.AddComponent<BoxCollider>();
        box.SetSize({4.f, 0.6f, 4.f});
        box.SetTrigger(trigger);
        w.Frames(2);
        EXPECT_EQ(w.mov->grounded, !trigger) << (trigger ? "trigger" : "solid box") << " 1.3 units below";
    }
}

TEST(Movement, AlignNormalTurnsTheRigTowardsTheSolidSlopeByDeltaTimeTimesRate) {
    struct Case {
        const char* what;
        float rotNormSpeed;
        bool tiltedTriggerBetween;
        float distRange;
        float expectDegrees;  // left between the rig's up and the ground's normal after one alignment
    };
    constexpr float kTilt = 30.f;
    constexpr float kDt = 1.f / 120.f;
    const Case cases[] = {
        {"part of the way", 10.f, false, 5.f, kTilt * (1.f - 10.f * kDt)},
        {"the whole way when the rate covers the frame", 240.f, false, 5.f, 0.f},
        {"a tilted trigger between is not the slope", 10.f, true, 5.f, kTilt * (1.f - 10.f * kDt)},
        {"ground beyond the range leaves it", 10.f, false, 0.5f, kTilt},
    };
    for (const Case& c : cases) {
        testing_support::ResetSaves();
        RiderWorld w({.riderAt = {0.f, 1.05f, 0.f}});
        w.mov->orientation->SetLocalPosition({3.f, 0.f, 0.f});  // the ray runs beside the rider's capsule
        if (c.tiltedTriggerBetween) {
            GameObject& zone = w.engine.activeScene().CreateObject("Zone");
            zone.transform().SetPosition({3.f, 0.5f, 0.f});
            zone.transform().SetRotation(Euler(0.f, 0.f, 45.f));
            auto& box = zone.AddComponent<BoxCollider>();
            box.SetSize({1.f, 0.2f, 1.f});
            box.SetTrigger(true);
        }
        w.Frames(2, kDt);
        Transform& rig = *w.mov->playerRig;
        rig.SetRotation(Euler(0.f, 0.f, kTilt) * rig.rotation());
        w.mov->rotNormSpeed = c.rotNormSpeed;
        w.mov->distRange = c.distRange;
        w.mov->AlignNormal();
        const float left = glm::degrees(std::acos(std::clamp(glm::dot(rig.up(), Vector3(0.f, 1.f, 0.f)), -1.f, 1.f)));
        EXPECT_NEAR(left, c.expectDegrees, 0.05f) << c.what;
    }
}

TEST(Movement, InTheAirTheGroundValuesGiveWayToTheAirValues) {
    testing_support::ResetSaves();
    Saves::SaveFloat("StrafeSpeed", 60.f);
    RiderWorld w({.riderAt = {0.f, 30.f, 0.f}});
    w.Frames(2);
    EXPECT_FALSE(w.mov->grounded);
    EXPECT_FLOAT_EQ(w.mov->speed, 60.f * 15.f);
    EXPECT_FLOAT_EQ(w.mov->ammount, 3.f / 5.f);
    EXPECT_FALSE(w.sled->enabled());
    EXPECT_FALSE(w.mov->partLand->activeSelf());
}

}  // namespace
}  // namespace pl
