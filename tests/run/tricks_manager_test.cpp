// Flips: one per airtime, started by a vertical swipe of at least the saved swipe distance, ended by the end
// hook; "Ground" contacts end the airtime, also while the component is disabled.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "run/disable_cam.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/tricks_manager.h"
#include "run_test_audio.h"

namespace pl {
namespace {

// A rider whose ground test is set by hand (its movement is disabled), with the rig animator's three states, a
// trick camera, the end hooks, a score keeper and a silent audio service.
struct TrickWorld {
    Engine engine;
    Movement* mov = nullptr;
    TricksManager* tricks = nullptr;
    DisableCam* hooks = nullptr;
    Animator* anim = nullptr;
    ScoreManager* score = nullptr;
    GameObject* trickCam = nullptr;
    GameObject* ground = nullptr;
    GameObject* ramp = nullptr;

    explicit TrickWorld(bool saveSwipe = true) {
        AudioDevice::UseNull();
        Pointer::Reset();
        SaveStore::Global().ResetForTests();
        if (saveSwipe) Saves::SaveFloat("SwipeAmmount", 120.f);
        Application::targetFrameRate = -1;
        engine.RegisterScene(0, "Tricks", [this](Scene& s) {
            testing_support::AddSilentAudio(s);
            score = &s.CreateObject("Score").AddComponent<ScoreManager>();
            GameObject& rider = s.CreateObject("Rider");
            rider.tag = "Player";
            mov = &rider.AddComponent<Movement>();
            mov->SetEnabled(false);
            mov->grounded = true;  // on the snow until a test takes off
            tricks = &rider.AddComponent<TricksManager>();
            hooks = &rider.AddComponent<DisableCam>();
            anim = &rider.AddComponent<Animator>();
            anim->AddState("metarig_Idle", AnimationClip("Idle", 1.f, true));
            anim->AddState("metarig_Flip_Forward", AnimationClip("Front", 0.8f));
            anim->AddState("metarig_Flip_Backwards", AnimationClip("Back", 0.8f));
            anim->applyRootMotion = true;
            trickCam = &s.CreateObject("TrickCam");
            trickCam->SetActive(false);
            tricks->mov = mov;
            tricks->anim = anim;
            tricks->trickCam = trickCam;
            tricks->useTrickCam = true;
            hooks->tricksMan = tricks;
            ground = &s.CreateObject("Snow");
            ground->tag = "Ground";
            ramp = &s.CreateObject("Kicker");
            ramp->tag = "Ramp";
        });
        engine.LoadSceneNow(0);
        At({640.f, 300.f});
        Frame();
    }

    void Frame() { engine.Frame(1.f / 120.f); }
    void At(const Vector2& p) { Pointer::Queue({PointerEvent::Type::Move, p}); }
    // One frame in the air (or on the ground) with the pointer at `p`.
    void Air(const Vector2& p) {
        mov->grounded = false;
        At(p);
        Frame();
    }
    void Landed() {
        mov->grounded = true;
        Frame();
    }
    void Touch(GameObject& other) {
        Collision c;
        c.gameObject = &other;
        tricks->OnCollisionEnter(c);
    }
    [[nodiscard]] int flips() const { return tricks->frontTricks + tricks->backTricks; }
};

struct SwipeCase {
    const char* name;
    Vector2 travel;  // from the start position, pixels
    int front;
    int back;
};

class TrickSwipe : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(TrickSwipe, VerticalTravelOfAtLeastSensFlips) {
    const SwipeCase& c = GetParam();
    TrickWorld w;
    ASSERT_EQ(w.tricks->sens, 120.f);
    w.Air({640.f, 300.f});  // the first frame in the air takes the start position
    ASSERT_EQ(w.tricks->cnt, 1);
    w.Air(Vector2{640.f, 300.f} + c.travel);
    w.Air(Vector2{640.f, 300.f} + c.travel);
    EXPECT_EQ(w.tricks->frontTricks, c.front);
    EXPECT_EQ(w.tricks->backTricks, c.back);
    EXPECT_EQ(w.tricks->isDone, c.front + c.back == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrickSwipe,
                         ::testing::Values(SwipeCase{"ExactlySensUp", {0.f, 120.f}, 1, 0},
                                           SwipeCase{"OnePixelShortUp", {0.f, 119.f}, 0, 0},
                                           SwipeCase{"ExactlySensDown", {0.f, -120.f}, 0, 1},
                                           SwipeCase{"OnePixelShortDown", {0.f, -119.f}, 0, 0},
                                           SwipeCase{"HorizontalOnly", {500.f, 0.f}, 0, 0},
                                           SwipeCase{"DiagonalReachingSens", {-300.f, 120.f}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tricks, AFlipPlaysItsStateScoresAndSwitchesTheTrickCameraOn) {
    TrickWorld w;
    w.Air({640.f, 300.f});
    w.Air({640.f, 450.f});
    ASSERT_EQ(w.tricks->frontTricks, 1);
    EXPECT_FALSE(w.tricks->isDone);
    EXPECT_EQ(w.anim->currentStateName(), "metarig_Flip_Forward");
    EXPECT_FALSE(w.anim->applyRootMotion);
    EXPECT_TRUE(w.trickCam->activeSelf());
    EXPECT_FLOAT_EQ(w.score->score, 120.f);
    EXPECT_EQ(AudioManager::Instance->sfxSource->oneShotCount(), 1) << "camera-13695";

    // The end hooks: the flip is over (root motion back), and the trick camera goes off only with the second.
    w.hooks->DisTrickCam();
    EXPECT_TRUE(w.tricks->isDone);
    EXPECT_TRUE(w.anim->applyRootMotion);
    EXPECT_TRUE(w.trickCam->activeSelf());
    w.tricks->DisableCam();
    EXPECT_FALSE(w.trickCam->activeSelf());
}

TEST(Tricks, OneFlipPerAirtimeUntilAGroundContact) {
    TrickWorld w;
    w.Air({640.f, 300.f});
    w.Air({640.f, 450.f});
    ASSERT_EQ(w.flips(), 1);
    w.hooks->DisTrickCam();
    for (const float y : {450.f, 700.f, 100.f, 0.f}) w.Air({640.f, y});
    EXPECT_EQ(w.flips(), 1) << "a second swipe in the same airtime, either way, does nothing";

    // A ramp is not the ground: landing on it and taking off again keeps the spent airtime.
    w.Touch(*w.ramp);
    w.Landed();
    for (const float y : {300.f, 100.f, 500.f}) w.Air({640.f, y});
    EXPECT_EQ(w.flips(), 1);

    // The ground ends the airtime: the next one can flip again.
    w.Touch(*w.ground);
    EXPECT_EQ(w.tricks->cnt, 0);
    EXPECT_EQ(w.anim->currentStateName(), "metarig_Idle");
    w.Landed();
    w.Air({640.f, 500.f});
    w.Air({640.f, 380.f});
    EXPECT_EQ(w.tricks->backTricks, 1);
}

TEST(Tricks, ARampLandingKeepsTheOldStartPosition) {
    TrickWorld w;
    w.Air({640.f, 300.f});  // armed at y = 300, no swipe
    w.Touch(*w.ramp);
    w.Landed();
    w.Air({640.f, 380.f});  // a new airtime: no new start position is taken
    EXPECT_EQ(w.tricks->startPos.y, 300.f);
    EXPECT_EQ(w.flips(), 0);
    w.Air({640.f, 420.f});
    EXPECT_EQ(w.tricks->frontTricks, 1) << "420 is sens above the old start";
}

TEST(Tricks, AStartPositionAtTheOriginHoldsNoneAndThatAirtimeCannotFlip) {
    TrickWorld w;
    w.Air({0.f, 0.f});
    EXPECT_EQ(w.tricks->cnt, 1);
    for (const float y : {0.f, 200.f, 600.f}) w.Air({0.f, y});
    EXPECT_EQ(w.flips(), 0);
}

TEST(Tricks, AGroundContactDuringAFlipLeavesItRunning) {
    TrickWorld w;
    w.Air({640.f, 300.f});
    w.Air({640.f, 150.f});
    ASSERT_EQ(w.tricks->backTricks, 1);
    w.Touch(*w.ground);
    EXPECT_FALSE(w.tricks->isDone) << "only the end hook or the landing check ends a flip";
    EXPECT_TRUE(w.anim->applyRootMotion);
    EXPECT_EQ(w.tricks->cnt, 0);
    w.Landed();
    w.Air({640.f, 300.f});
    w.Air({640.f, 500.f});
    EXPECT_EQ(w.flips(), 1) << "no start position is taken while a flip runs";
}

TEST(Tricks, WithoutASavedSwipeDistanceEveryAirtimeBeginsWithAFrontFlip) {
    TrickWorld w(false);
    EXPECT_EQ(w.tricks->sens, 0.f);
    EXPECT_EQ(Application::targetFrameRate, 120);
    w.Air({640.f, 300.f});
    EXPECT_EQ(w.tricks->frontTricks, 1) << "in the very frame the start position is taken";
}

TEST(Tricks, TheGroundContactReachesTheDisabledComponentThroughPhysics) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Engine engine;
    TricksManager* tricks = nullptr;
    engine.RegisterScene(0, "Drop", [&](Scene& s) {
        Physics::SetGravity({0.f, -30.f, 0.f});
        GameObject& ground = s.CreateObject("Snow");
        ground.tag = "Ground";
        ground.transform().SetPosition({0.f, -1.f, 0.f});
        ground.AddComponent<BoxCollider>().SetSize({20.f, 2.f, 20.f});
        GameObject& rider = s.CreateObject("Rider");
        rider.tag = "Player";
        rider.transform().SetPosition({0.f, 4.f, 0.f});
        rider.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
        rider.AddComponent<CapsuleCollider>();
        tricks = &rider.AddComponent<TricksManager>();
        tricks->SetEnabled(false);
    });
    engine.LoadSceneNow(0);
    tricks->cnt = 1;
    tricks->startPos = {640.f, 300.f, 0.f};
    for (int i = 0; i < 120; ++i) engine.Frame(1.f / 120.f);
    EXPECT_FALSE(tricks->enabled());
    EXPECT_EQ(tricks->cnt, 0);
    EXPECT_EQ(tricks->startPos, Vector3(0.f));
}

}  // namespace
}  // namespace pl
