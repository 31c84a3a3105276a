// Deaths and revives: the landing check, the obstacle contact at low forward speed, the death texts and
// effects, the delayed first death event, the three revives and the clearing around the rider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/text.h"
#include "run/defeat_manager.h"
#include "run/movement.h"
#include "run/ragdoll_manager.h"
#include "run/score_manager.h"
#include "run/tricks_manager.h"
#include "run_test_audio.h"

namespace pl {
namespace {

// Records the order in which objects are freed.
struct FreeProbe : Component {
    // One list shared by the probes of each world. It outlives them, so the DeathWorld constructor
    // clears it before building a scene.
    static inline std::vector<std::string> log;
    void OnDestroy() override { log.push_back(gameObject().name); }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

// A rider floating at the origin (no gravity: its velocity is what a test sets), its movement disabled (the
// ground test is set by hand), a ragdoll of two limbs, a "Ground" box 5 units below, the death texts and
// buttons, a score keeper at 12.5 m and a silent audio service.
struct DeathWorld {
    // The limits are constants of the type, so that case tables can name the exact edge and a
    // value 0.01 beyond it.
    static constexpr float kDiff = 5.f;
    static constexpr float kMinDist = 5.f;

    Engine engine;
    GameObject* rider = nullptr;
    Rigidbody* rb = nullptr;
    Movement* mov = nullptr;
    TricksManager* tricks = nullptr;
    DefeatManager* def = nullptr;
    RagdollManager* ragdoll = nullptr;
    Animator* anim = nullptr;
    ScoreManager* score = nullptr;
    Text* crystalsText = nullptr;
    Text* distanceText = nullptr;
    EventTrigger* bttn1 = nullptr;
    EventTrigger* bttn2 = nullptr;
    GameObject* revText = nullptr;
    int died = 0;     // OnDie[0] raises
    int revived = 0;  // OnDie[1] raises

    // The order matters: the save store is emptied, then the crystals are saved, and only then is
    // the scene built that uses them. The distance is set last, after one frame has run with the
    // complete scene.
    explicit DeathWorld(float crystals = 5.f, bool tutorial = false) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("Crystals", crystals);
        FreeProbe::log.clear();
        engine.RegisterScene(0, "Death", [this, tutorial](Scene& s) { Build(s, tutorial); });
        engine.LoadSceneNow(0);
        Frame();
        score->dist = 12.5f;
    }

    void Build(Scene& s, bool tutorial) {
        testing_support::AddSilentAudio(s);
        score = &s.CreateObject("Score").AddComponent<ScoreManager>();
        GameObject& ground = s.CreateObject("Snow");
        ground.tag = "Ground";
        ground.transform().SetPosition({0.f, -6.f, 0.f});
        ground.AddComponent<BoxCollider>().SetSize({40.f, 2.f, 40.f});

        rider = &s.CreateObject("Rider");
        rider->tag = "Player";
        rb = &rider->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        rider->AddComponent<CapsuleCollider>();
        mov = &rider->AddComponent<Movement>();
        mov->SetEnabled(false);
        mov->rb = rb;
        tricks = &rider->AddComponent<TricksManager>();
        // Switched off so that `isDone` keeps the value a test gives it. The landing check takes
        // `isDone` false as a flip in progress.
        tricks->SetEnabled(false);
        def = &rider->AddComponent<DefeatManager>();
        // Starts disabled, so the landing check stays quiet until a test enables it. Obstacle
        // contacts are still handled in this state, which most tests here rely on.
        def->SetEnabled(false);
        anim = &rider->AddComponent<Animator>();
        anim->AddState("metarig_Idle", AnimationClip("Idle", 1.f, true));
        ragdoll = &rider->AddComponent<RagdollManager>();
        ragdoll->anim = anim;
        ragdoll->jumpForce = 10000.f;
        // Limbs clear of the rider's capsule, so that nothing but the launch moves them at first.
        for (const float x : {-1.5f, 1.5f}) {
            GameObject& limb = s.CreateObject(x < 0 ? "LegL" : "LegR", rider);
            limb.layer = 2;
            limb.transform().SetLocalPosition({x, -0.5f, 0.f});
            BoxCollider& box = limb.AddComponent<BoxCollider>();
            box.SetSize({0.2f, 0.8f, 0.2f});
            ragdoll->colliders.emplace_back(&box);
            ragdoll->rigidbodies.emplace_back(&limb.AddComponent<Rigidbody>());
        }

        GameObject& ui = s.CreateObject("DeathScreen");
        crystalsText = &s.CreateObject("Crystals", &ui).AddComponent<Text>();
        distanceText = &s.CreateObject("Taunt", &ui).AddComponent<Text>();
        bttn1 = &s.CreateObject("ReviveCrystalsButton", &ui).AddComponent<EventTrigger>();
        bttn2 = &s.CreateObject("ReviveAdButton", &ui).AddComponent<EventTrigger>();
        revText = &s.CreateObject("NoRevives", &ui);
        revText->SetActive(false);

        def->mov = mov;
        def->anim = anim;
        def->diff = kDiff;
        def->groundOffset = 1.f;
        def->minDist = kMinDist;
        def->crystalsText = crystalsText;
        def->distanceText = distanceText;
        def->bttn1 = bttn1;
        def->bttn2 = bttn2;
        def->revText = revText;
        def->isTutorial = tutorial;
        def->tricksManager = tricks;
        // The two events are counted separately, as the first is raised with a delay after a death
        // and the second at once by a revive.
        def->OnDie[0].AddListener([this] { ++died; });
        def->OnDie[1].AddListener([this] { ++revived; });
    }

    void Frame() { engine.Frame(1.f / 120.f); }
    // Rounds to the nearest whole number of frames. 1.9 s should be 228 frames, but a float
    // product a hair below that would be cut to 227 without the added half.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 120.f + 0.5f); ++i) Frame();
    }
    // Calls the contact handler directly, without physics. The velocity is set first because the
    // handler judges the rider's speed. The object it creates has no collider and no FreeProbe, so
    // it neither pushes the rider nor appears in the removal log, though it stays in the scene.
    void Hit(const std::string& tag, float forwardSpeed) {
        GameObject& other = engine.activeScene().CreateObject("Thing");
        other.tag = tag;
        rb->SetVelocity({0.f, 0.f, forwardSpeed});
        Collision c;
        c.gameObject = &other;
        def->OnCollisionEnter(c);
    }
    // Adds no collider, so a placed object cannot touch the rider. Its removal is judged by its
    // position and recorded under its name.
    GameObject& Place(const std::string& name, const std::string& tag, const Vector3& at) {
        GameObject& go = engine.activeScene().CreateObject(name);
        go.tag = tag;
        go.transform().SetPosition(at);
        go.AddComponent<FreeProbe>();
        return go;
    }
};

// One contact: the tag of the thing hit, the rider's speed along z at that moment, and whether it
// should kill.
struct ContactCase {
    const char* name;
    const char* tag;
    float forwardSpeed;
    bool kills;
};

class ObstacleContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ObstacleContact, KillsOnlyAnObstacleAtAForwardSpeedUpToDiff) {
    const ContactCase& c = GetParam();
    DeathWorld w;
    w.Hit(c.tag, c.forwardSpeed);
    EXPECT_EQ(w.def->isDead, c.kills);
    EXPECT_EQ(w.distanceText->text, c.kills ? "C'mon, 12m is all you can do?" : "") << "12.5 rounds half to even";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleContact,
                         ::testing::Values(ContactCase{"ExactlyDiff", "Obstacle", DeathWorld::kDiff, true},
                                           ContactCase{"Faster", "Obstacle", DeathWorld::kDiff + 0.01f, false},
                                           ContactCase{"Stopped", "Obstacle", 0.f, true},
                                           ContactCase{"BouncedBack", "Obstacle", -4.f, true},
                                           ContactCase{"SlowOnGround", "Ground", 0.f, false},
                                           ContactCase{"SlowOnRamp", "Ramp", 0.f, false},
                                           ContactCase{"SlowOnDecal", "Decal", 0.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Defeat, AnObstacleDeathStopsTheRiderThrowsTheRagdollAndRaisesTheFirstEventTwoSecondsLater) {
    DeathWorld w;
    // Enabled here to show that the death switches it off. No frame runs between this line and the
    // hit, so movement has no chance to act.
    w.mov->SetEnabled(true);
    w.tricks->isDone = false;  // a flip runs: the obstacle death leaves it running
    AudioManager::Instance->PlayMusic("Abyss2", true);
    const Vector3 at = w.rider->transform().position();
    w.Hit("Obstacle", 0.f);
    ASSERT_TRUE(w.def->isDead);
    EXPECT_FALSE(w.mov->enabled());
    EXPECT_FALSE(w.tricks->isDone);
    // The text pairs the crystals held with the price of a revive, 2.
    EXPECT_EQ(w.crystalsText->text, "5/2");
    EXPECT_TRUE(AudioManager::Instance->musicSource->isPaused());
    EXPECT_TRUE(w.anim->applyRootMotion);
    EXPECT_FALSE(w.anim->enabled()) << "ragdoll mode";
    for (const Ref<Rigidbody>& limb : w.ragdoll->rigidbodies) {
        EXPECT_FALSE(limb->isKinematic());
        EXPECT_EQ(limb->mass(), 100.f);
    }
    for (const Ref<Collider>& c : w.ragdoll->colliders) EXPECT_TRUE(c->enabled());
    EXPECT_EQ(w.rider->transform().position(), at) << "the obstacle death does not place the rider";
    EXPECT_EQ(AudioManager::Instance->sfxSource->oneShotCount(), 2) << "the hurt cry and the game-over sting";

    // The checks at 1.9 s and 2.1 s enclose the delay of two seconds without depending on the
    // exact frame.
    w.Seconds(1.9f);
    EXPECT_EQ(w.died, 0);
    w.Seconds(0.2f);
    EXPECT_EQ(w.died, 1);

    w.Hit("Obstacle", 0.f);
    w.Seconds(2.5f);
    EXPECT_EQ(w.died, 1) << "a contact while dead does nothing";
}

TEST(Defeat, LandingMidFlipKillsAndPlacesTheRiderOnTheGroundBelow) {
    DeathWorld w;
    w.def->SetEnabled(true);
    // Movement is disabled in this world, so the flag keeps this value. The first frame shows that
    // being grounded alone does not kill; the flip has to be unfinished too.
    w.mov->grounded = true;
    w.Frame();
    EXPECT_FALSE(w.def->isDead) << "no flip running";

    w.tricks->isDone = false;
    w.Frame();
    ASSERT_TRUE(w.def->isDead);
    EXPECT_TRUE(w.tricks->isDone);
    EXPECT_EQ(w.distanceText->text, "C'mon, 12.5 is all you can do?") << "unrounded, without a unit";
    EXPECT_EQ(w.crystalsText->text, "5/2");
    const Vector3 p = w.rider->transform().position();
    // The rider started at y 0 and is moved to -5 + 1 = -4. In contrast, the death by obstacle
    // leaves it where it was.
    EXPECT_NEAR(p.y, -5.f + 1.f, 1e-3f) << "ground top at -5, groundOffset 1";
}

TEST(Defeat, ThreeRevivesThenEveryReviveIsRefusedAndEveryDeathShowsTheNotice) {
    // Ten crystals pay for three revives and leave 10 - 3 * 2 = 4. A fourth could still be paid
    // for, so its refusal must come from the count of revives and not from the price.
    DeathWorld w(10.f);
    for (int i = 1; i <= 3; ++i) {
        // No frame runs in this loop, so what is checked here has to happen within the calls
        // themselves, not in a later update.
        w.Hit("Obstacle", 0.f);
        ASSERT_TRUE(w.def->isDead);
        EXPECT_TRUE(w.bttn1->enabled());
        EXPECT_FALSE(w.revText->activeSelf());
        w.def->OnReviveCrystals();
        EXPECT_FALSE(w.def->isDead);
        EXPECT_EQ(w.def->revives, i);
        EXPECT_EQ(w.revived, i);
    }
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 4.f);
    w.Hit("Obstacle", 0.f);
    EXPECT_FALSE(w.bttn1->enabled());
    EXPECT_FALSE(w.bttn2->enabled());
    EXPECT_TRUE(w.revText->activeSelf());
    // Both ways of reviving share the limit. A refused attempt changes neither the count nor the
    // savings, and the rider stays dead.
    w.def->OnReviveCrystals();
    w.def->OnReviveAd();
    EXPECT_TRUE(w.def->isDead);
    EXPECT_EQ(w.def->revives, 3);
    EXPECT_EQ(w.revived, 3);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 4.f);
}

// `left` is the saved balance after the attempt. It equals `crystals` when the revive is refused,
// as a refusal must not charge.
struct CrystalCase {
    const char* name;
    float crystals;
    bool dead;
    bool revives;
    float left;
};

class CrystalRevive : public ::testing::TestWithParam<CrystalCase> {};

TEST_P(CrystalRevive, CostsTwoCrystalsAndIsRefusedBelowTwo) {
    const CrystalCase& c = GetParam();
    DeathWorld w(c.crystals);
    if (c.dead) w.Hit("Obstacle", 0.f);
    w.def->OnReviveCrystals();
    EXPECT_EQ(w.def->revives, c.revives ? 1 : 0);
    EXPECT_EQ(w.revived, c.revives ? 1 : 0);
    EXPECT_EQ(w.def->isDead, c.dead && !c.revives);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), c.left);
}

// The balance is compared as it is, without rounding: 1.5 stays below the price of 2 and is kept.
// The last case records that a call while alive is not refused: it takes the 2 crystals and counts
// as a revive.
INSTANTIATE_TEST_SUITE_P(Cases, CrystalRevive,
                         ::testing::Values(CrystalCase{"ExactlyTwo", 2.f, true, true, 0.f},
                                           CrystalCase{"OneAndAHalf", 1.5f, true, false, 1.5f},
                                           CrystalCase{"Five", 5.f, true, true, 3.f},
                                           CrystalCase{"WhileAliveStillCharges", 2.f, false, true, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Defeat, AReviveEndsTheRagdollRestartsTheMusicAndClearsObstaclesThenMarksWithinMinDist) {
    DeathWorld w;
    // Marks created first, so that the order of removal is the revive's, not the scene's.
    w.Place("MarkAtEdge", "Decal", {0.f, 0.f, DeathWorld::kMinDist});
    w.Place("MarkFar", "Decal", {0.f, 0.f, DeathWorld::kMinDist + 0.01f});
    w.Place("RockAtEdge", "Obstacle", {3.f, 4.f, 0.f});  // exactly 5 away
    w.Place("RockFar", "Obstacle", {-DeathWorld::kMinDist - 0.01f, 0.f, 0.f});
    w.Place("Tree", "Untagged", {1.f, 0.f, 0.f});
    // One unit away and rightly tagged, but inactive, so it is expected to survive the clearing.
    w.Place("ParkedRock", "Obstacle", {0.f, 1.f, 0.f}).SetActive(false);
    w.Hit("Obstacle", 0.f);
    w.def->OnReviveAd();
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_FALSE(w.anim->applyRootMotion);
    for (const Ref<Rigidbody>& limb : w.ragdoll->rigidbodies) {
        EXPECT_TRUE(limb->isKinematic());
        EXPECT_EQ(limb->mass(), 100.f) << "animated mode keeps the mass";
    }
    for (const Ref<Collider>& c : w.ragdoll->colliders) EXPECT_FALSE(c->enabled());
    // This test never started any music, so the revive itself must have chosen and started the
    // track.
    EXPECT_TRUE(AudioManager::Instance->musicSource->isPlaying());
    EXPECT_EQ(testing_support::MusicName(), "Abyss2");
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 5.f) << "the ad revive is free";
    // The frame lets the removals take effect, since the log is written when an object is really
    // destroyed.
    w.Frame();
    // A distance of exactly minDist still counts as near. The obstacle comes first although the
    // mark was created earlier, so the revive clears one tag after the other.
    EXPECT_EQ(FreeProbe::log, (std::vector<std::string>{"RockAtEdge", "MarkAtEdge"}));
}

// Counted from the first death, the revive comes at 1 s and the second death at 1.5 s. The check
// at 2.1 s sees the first event, due at 2 s, although the rider was revived in between. The check
// at 3.6 s sees the second, due at 3.5 s.
TEST(Defeat, TheFirstDeathEventComesTwoSecondsAfterEveryDeathAlsoARevivedOne) {
    DeathWorld w;
    w.Hit("Obstacle", 0.f);
    w.Seconds(1.f);
    w.def->OnReviveCrystals();
    w.Seconds(0.5f);
    w.Hit("Obstacle", 0.f);  // 1.5 s after the first death
    w.Seconds(0.6f);
    EXPECT_EQ(w.died, 1) << "the revive did not stop the first death's routine";
    w.Seconds(1.5f);
    EXPECT_EQ(w.died, 2);
}

TEST(Defeat, TheTutorialRemovesTheComponentTheFirstTimeItsCheckRunsAfterThatCheck) {
    DeathWorld w(5.f, true);
    Ref<DefeatManager> def(w.def);
    w.Hit("Ramp", 0.f);  // disabled: nothing to check yet
    EXPECT_TRUE(def);
    w.tricks->isDone = false;
    w.mov->grounded = true;
    // Both conditions of a deadly landing are set before enabling, so the very first checked frame
    // has a death to report. That shows the check comes before the component removes itself.
    def->SetEnabled(true);
    w.Frame();
    EXPECT_FALSE(def) << "gone at the end of its first checked frame";
    EXPECT_TRUE(w.tricks->isDone) << "the landing check still ran in that frame";
    EXPECT_EQ(w.distanceText->text, "C'mon, 12.5 is all you can do?");
}

TEST(Defeat, AnObstacleContactKillsThroughPhysicsWhileTheComponentIsDisabled) {
    DeathWorld w;
    Scene& s = w.engine.activeScene();
    GameObject& wall = s.CreateObject("Wall");
    wall.tag = "Obstacle";
    // The wall is 1 thick, so its near face lies at z 2.5. At a speed of 4, below the limit of 5,
    // one second would carry the rider 4 units, so it must meet the wall within the 120 frames.
    wall.transform().SetPosition({0.f, 0.f, 3.f});
    wall.AddComponent<BoxCollider>().SetSize({6.f, 6.f, 1.f});
    ASSERT_FALSE(w.def->enabled());
    w.rb->SetVelocity({0.f, 0.f, 4.f});
    for (int i = 0; i < 120 && !w.def->isDead; ++i) w.Frame();
    EXPECT_TRUE(w.def->isDead);
}

TEST(Ragdoll, TheLaunchPushesEveryLimbUpAndForwardAlongTheManagersAxes) {
    DeathWorld w;
    // With the rider turned, a push along the fixed world z axis would show up in v.z, which has
    // to stay near zero.
    w.rider->transform().SetRotation(Euler(0.f, 90.f, 0.f));  // forward is world +x now
    // Ragdoll mode has to come before the launch: it makes the limbs non-kinematic, and a
    // kinematic body does not respond to forces.
    w.ragdoll->EnableRagdoll();
    w.ragdoll->LaunchRagdoll();
    for (int i = 0; i < 3; ++i) w.Frame();  // one physics step
    const float step = Time::fixedDeltaTime();
    for (const Ref<Rigidbody>& limb : w.ragdoll->rigidbodies) {
        const Vector3 v = limb->velocity();
        // One step of a force gives force * step / mass. The forward force is twice jumpForce, so
        // with a step of 0.02 s that is 20000 * 0.02 / 100 = 4.
        EXPECT_NEAR(v.x, 2.f * 10000.f * step / 100.f, 0.02f);
        EXPECT_NEAR(std::abs(v.z), 0.f, 0.02f);
        EXPECT_GT(v.y, 0.f);
    }
}

TEST(Ragdoll, ASecondManagerRemovesItselfAndAManagerOfAnUnloadedSceneCountsAsGone) {
    AudioDevice::UseNull();
    Engine engine;
    RagdollManager* first = nullptr;
    RagdollManager* second = nullptr;
    engine.RegisterScene(0, "A", [&](Scene& s) {
        first = &s.CreateObject("R1").AddComponent<RagdollManager>();
        second = &s.CreateObject("R2").AddComponent<RagdollManager>();
    });
    RagdollManager* next = nullptr;
    engine.RegisterScene(1, "B", [&](Scene& s) { next = &s.CreateObject("R3").AddComponent<RagdollManager>(); });
    engine.LoadSceneNow(0);
    // Taken before the frame in which the duplicate goes, so that the reference can show its
    // removal; a raw pointer could not.
    Ref<RagdollManager> secondRef(second);
    engine.Frame(1.f / 120.f);
    EXPECT_EQ(RagdollManager::instance.get(), first);
    EXPECT_FALSE(secondRef);
    // Loading the second scene ends the first manager with its scene. The static reference must
    // then count as empty, or the new manager would take itself for a duplicate and be removed.
    engine.LoadSceneNow(1);
    EXPECT_EQ(RagdollManager::instance.get(), next);
}

}  // namespace
}  // namespace pl
