// Animator: event passes (once per pass, at the clip's end, on loop wraps), speed, poses and root motion,
// unknown states, next states, disabling, and listeners that destroy or load during an event.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"

namespace pl {
namespace {

using test::AnimScene;
using test::Warned;

// Steps animators through a headless scene at 120 frames per second and checks the events fired,
// the poses written and the state reached. The table cases share one test with a single clip and
// event, while the later tests build their own scenes for poses, state changes and listeners that
// destroy or load. The build callback runs inside the AnimScene constructor, so the pointers and
// counters it fills are declared before the scene. After that a test only advances time and
// compares.
struct EventCase {
    const char* name;
    bool loop;
    float eventTime;  // in a clip of 1 s
    // Scales clip time against real time: at speed 3 the end of a 1 s clip comes after a third of
    // a second, so 0.4 s is enough to fire an event placed there.
    float speed;
    float seconds;  // of real time, at 1/120 s frames
    int fires;
    // Counts whole passes in a looping clip, so 2.25 s of a 1 s loop gives 2.25. A clip that does
    // not loop stops at 1.
    float normalizedTime;
};

class AnimatorEvents : public testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEvents, FireOncePerPass) {
    const EventCase& c = GetParam();
    int fires = 0;
    Animator* anim = nullptr;
    AnimScene s([&](Scene&, GameObject& root) {
        anim = &root.AddComponent<Animator>();
        AnimationClip clip("Spin", 1.f, c.loop);
        clip.AddEvent(c.eventTime, [&] { ++fires; });
        anim->AddState("Spin", std::move(clip));
        // Set while the scene is being built, so the first frame already runs at this speed.
        anim->speed = c.speed;
    });
    s.Seconds(c.seconds);
    EXPECT_EQ(fires, c.fires);
    // The time is a sum of many frame steps, so it is compared with a tolerance.
    EXPECT_NEAR(anim->normalizedTime(), c.normalizedTime, 1e-3f);
    EXPECT_EQ(anim->currentStateName(), "Spin");
}

// For a loop run 2.25 s, an event at 0 fires at the start and at the wraps at 1 and 2, three
// times, while one at the end fires only at the two wraps. At speed 0 time never leaves the start,
// and even an event at 0 stays silent.
INSTANTIATE_TEST_SUITE_P(Anim, AnimatorEvents,
                         testing::Values(EventCase{"OnceInAClip", false, 0.5f, 1.f, 2.f, 1, 1.f},
                                         EventCase{"NotBeforeItsTime", false, 0.5f, 1.f, 0.45f, 0, 0.45f},
                                         EventCase{"AtTheEndWhenTheClipEnds", false, 1.f, 1.f, 1.5f, 1, 1.f},
                                         EventCase{"AtTheEndNotBefore", false, 1.f, 1.f, 0.95f, 0, 0.95f},
                                         EventCase{"AtTheStart", false, 0.f, 1.f, 0.5f, 1, 0.5f},
                                         EventCase{"EveryLoopPass", true, 0.5f, 1.f, 2.25f, 2, 2.25f},
                                         EventCase{"LoopStartEveryPass", true, 0.f, 1.f, 2.25f, 3, 2.25f},
                                         EventCase{"LoopEndOnEveryWrap", true, 1.f, 1.f, 2.25f, 2, 2.25f},
                                         EventCase{"SpeedZeroHolds", true, 0.f, 0.f, 2.f, 0, 0.f},
                                         EventCase{"SpeedThreeTriples", true, 0.5f, 3.f, 1.f, 3, 3.f},
                                         EventCase{"SpeedThreeEndsSooner", false, 1.f, 3.f, 0.4f, 1, 1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rig with an "Arm" child; "Flip" turns the rig about x and lifts the arm, over 1 s.
struct Rig {
    Animator* anim = nullptr;
    GameObject* arm = nullptr;
    // The returned callback writes through this rig, and the scene's registration keeps a copy of
    // it, so the rig must stay in place for as long as the scene can be built.
    std::function<void(Scene&, GameObject&)> Build(bool loop = false) {
        return [this, loop](Scene& s, GameObject& root) {
            arm = &s.CreateObject("Arm", &root);
            // The clip has no curve for y, so these 30 degrees show whether unanimated angles
            // survive.
            root.transform().SetLocalEulerAngles({0.f, 30.f, 0.f});
            anim = &root.AddComponent<Animator>();
            AnimationClip clip("metarig_Flip_Forward", 1.f, loop);
            clip.AddCurve("", AnimProperty::LocalEulerX, {{0.f, 0.f}, {1.f, 90.f}});
            clip.AddCurve("Arm", AnimProperty::LocalPositionY, {{0.f, 0.f}, {1.f, 2.f}});
            // Added first and with no default state named, so this is the state that plays from
            // the start.
            anim->AddState("metarig_Flip_Forward", std::move(clip));
            anim->AddState("metarig_Idle", AnimationClip("metarig_Idle", 1.f, true));
        };
    }
};

TEST(AnimAnimator, DrivesRootAndDescendantsAndHoldsTheLastPose) {
    Rig rig;
    AnimScene s(rig.Build());
    // Half of the 1 s clip: the curves stand midway, with the arm at 1 of 2 and the tilt at 45 of
    // 90 degrees.
    s.Seconds(0.5f);
    EXPECT_NEAR(rig.arm->transform().localPosition().y, 1.f, 0.02f);
    const Vector3 e = s.root->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 45.f, 1.f);
    EXPECT_NEAR(e.y, 30.f, 1e-3f);  // the angle the clip does not animate is kept
    s.Seconds(1.f);
    EXPECT_EQ(rig.arm->transform().localPosition().y, 2.f);
    EXPECT_TRUE(rig.anim->stateEnded());
    // Moves the arm away after the clip has ended. One frame puts it back to 2, so an ended state
    // still writes its last pose and outside changes to animated values do not last.
    rig.arm->transform().SetLocalPosition({0.f, 7.f, 0.f});
    s.Frames(1);
    EXPECT_EQ(rig.arm->transform().localPosition().y, 2.f);  // held
}

TEST(AnimAnimator, RootMotionLeavesTheRootToPhysics) {
    Rig rig;
    AnimScene s(rig.Build());
    rig.anim->applyRootMotion = true;
    s.Seconds(0.5f);
    // Without root motion this would be about 45 degrees by now. The arm below still follows its
    // curve, as only the root is left out.
    EXPECT_NEAR(s.root->transform().localEulerAngles().x, 0.f, 1e-3f);
    EXPECT_NEAR(rig.arm->transform().localPosition().y, 1.f, 0.02f);
}

TEST(AnimAnimator, PlayRestartsAndUnknownStatesChangeNothing) {
    Rig rig;
    AnimScene s(rig.Build(true));
    s.Seconds(0.5f);
    rig.anim->Play("metarig_Flip_Forward");
    EXPECT_EQ(rig.anim->normalizedTime(), 0.f);
    s.Seconds(0.25f);
    rig.anim->Play("metarig_Flip_Nope");
    EXPECT_TRUE(Warned("no state 'metarig_Flip_Nope'"));
    EXPECT_EQ(rig.anim->currentStateName(), "metarig_Flip_Forward");
    // 0.25 s before and 0.25 s after the unknown name add up to 0.5. A restart by that call would
    // leave 0.25 here.
    s.Seconds(0.25f);
    EXPECT_NEAR(rig.anim->normalizedTime(), 0.5f, 1e-3f);
    rig.anim->Play("metarig_Idle");
    EXPECT_TRUE(rig.anim->IsInState("metarig_Idle"));
}

TEST(AnimAnimator, NextStateFollowsTheEnd) {
    Animator* anim = nullptr;
    int idleStarts = 0;
    AnimScene s([&](Scene&, GameObject& root) {
        anim = &root.AddComponent<Animator>();
        AnimationClip flip("Flip", 0.5f);
        anim->AddState("Flip", std::move(flip), "Idle");
        AnimationClip idle("Idle", 1.f, true);
        // An event at 0 fires on entry, so the count shows how often the state was entered.
        idle.AddEvent(0.f, [&] { ++idleStarts; });
        anim->AddState("Idle", std::move(idle));
        anim->defaultState = "Flip";
    });
    s.Seconds(0.25f);
    EXPECT_EQ(anim->currentStateName(), "Flip");
    // 0.75 s in all: the first state uses 0.5 s, and the remaining 0.25 s belongs to the next one,
    // which is a quarter of its 1 s clip.
    s.Seconds(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(idleStarts, 1);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 0.01f);
}

TEST(AnimAnimator, DisabledNeitherAdvancesNorFires) {
    int fires = 0;
    Animator* anim = nullptr;
    AnimScene s([&](Scene&, GameObject& root) {
        anim = &root.AddComponent<Animator>();
        AnimationClip clip("Loop", 1.f, true);
        clip.AddEvent(0.5f, [&] { ++fires; });
        anim->AddState("Loop", std::move(clip));
    });
    s.Seconds(0.25f);
    anim->SetEnabled(false);
    // A disabled animator leaves the system's count and is not merely skipped.
    EXPECT_EQ(AnimationSystem::Of(s.engine.activeScene()).animatedCount(), 0u);
    // Long enough for two passes over the event, had the animator been running.
    s.Seconds(2.f);
    EXPECT_EQ(fires, 0);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-3f);
    anim->SetEnabled(true);
    // Goes on from the held 0.25 to 0.75 and so crosses the event at 0.5 once.
    s.Seconds(0.5f);
    EXPECT_EQ(fires, 1);
}

TEST(AnimAnimator, ListenerDestroyingTheObjectEndsTheEvents) {
    int later = 0;
    AnimScene s([&](Scene&, GameObject& root) {
        Animator& anim = root.AddComponent<Animator>();
        AnimationClip clip("Die", 1.f);
        clip.AddEvent(0.5f, [&root] { Destroy(root); });
        // Due at the same moment as the destroying event, so it falls in the same step. It must be
        // dropped even though its time has been reached.
        clip.AddEvent(0.5f, [&] { ++later; });
        anim.AddState("Die", std::move(clip));
    });
    s.Seconds(2.f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(s.engine.activeScene().Find("Root"), nullptr);
    EXPECT_EQ(AnimationSystem::Of(s.engine.activeScene()).animatedCount(), 0u);
}

TEST(AnimAnimator, SceneLoadDuringAnEvent) {
    int fires = 0;
    AnimScene s([&](Scene&, GameObject& root) {
        Animator& anim = root.AddComponent<Animator>();
        AnimationClip clip("Leave", 1.f);
        clip.AddEvent(0.5f, [&] {
            ++fires;
            // The listener asks for the load from within an event, and the run must end in the
            // second scene with the event counted once.
            SceneManager::LoadScene(1);
        });
        anim.AddState("Leave", std::move(clip));
    });
    s.Seconds(1.f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(s.engine.activeScene().name(), "B");
}

TEST(AnimAnimator, KeepsPlayingAfterMovingToThePersistentScene) {
    int fires = 0;
    Animator* anim = nullptr;
    AnimScene s([&](Scene&, GameObject& root) {
        anim = &root.AddComponent<Animator>();
        AnimationClip clip("Loop", 1.f, true);
        clip.AddEvent(0.5f, [&] { ++fires; });
        anim->AddState("Loop", std::move(clip));
    });
    DontDestroyOnLoad(*s.root);
    // A frame passes between the move and the load, so the animator has settled with the
    // persistent scene before its old scene goes.
    s.Frames(1);
    s.engine.LoadSceneNow(1);
    s.Seconds(2.f);
    // The events at 0.5 and 1.5 fall within these 2 s, so playback carried on through the load.
    EXPECT_EQ(fires, 2);
    EXPECT_EQ(AnimationSystem::Of(s.engine.persistentScene()).animatedCount(), 1u);
}

TEST(AnimAnimator, ImmediateLoadInsideTheAdvanceStopsIt) {
    // Loading at once from inside the system's own advance frees the system under it; it must stop cleanly.
    int fires = 0;
    AnimScene t([&](Scene&, GameObject& root) {
        Animator& anim = root.AddComponent<Animator>();
        AnimationClip clip("Leave", 1.f);
        // Unlike the load request in the earlier test, this one replaces the scene before the
        // listener returns.
        clip.AddEvent(0.5f, [&] { Engine::Get().LoadSceneNow(1); });
        clip.AddEvent(0.5f, [&] { ++fires; });
        anim.AddState("Leave", std::move(clip));
    });
    // Called directly with one large step: 0.75 passes 0.5, so both events are due in the same
    // advance and the second would run if it did not stop.
    AnimationSystem::Of(t.engine.activeScene()).Advance(0.75f);
    EXPECT_EQ(t.engine.activeScene().name(), "B");
    EXPECT_EQ(fires, 0);  // the animator is gone: the rest of its events are dropped
    // Further frames show that the engine still runs after the interrupted advance.
    t.Frames(10);
}

}  // namespace
}  // namespace pl
