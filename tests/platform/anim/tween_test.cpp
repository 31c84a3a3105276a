// Tweens: timing against the time scale, start values, exact ends, owners that go away, completion,
// combination of several tweens on one target, and scene unload.
#include <gtest/gtest.h>

#include <vector>

#include "anim_fixture.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/tween.h"
#include "platform/core/time.h"

namespace pl {
namespace {

using test::AnimScene;

// Stands in for a physics body: a component with position() / SetPosition().
class FakeBody : public Component {
public:
    // Public, so that a test can move the body behind a running tween's back.
    Vector3 p{0.f};
    [[nodiscard]] Vector3 position() const { return p; }
    void SetPosition(const Vector3& v) { p = v; }
};

// One row gives the clock settings and the frame in which the tween must finish.
struct TimingCase {
    const char* name;
    float timeScale;
    // Passed to SetUpdate: true makes the tween ignore the time scale.
    bool unscaled;
    float duration;
    int finishFrame;  // frame (at 1/120 s) in which the tween completes; -1: not within 480 frames
};

class TweenTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(TweenTiming, CompletesOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    AnimScene s;
    Transform& t = s.root->transform();
    Time::SetTimeScale(c.timeScale);
    int completions = 0;
    TweenHandle h =
        Tween::Move(t, {4.f, -2.f, 9.f}, c.duration).SetUpdate(c.unscaled).OnComplete([&] { ++completions; });
    int finishedAt = -1;
    // Counting from 1 makes finishedAt the number of frames run. The loop stops at the first frame
    // that leaves the handle inactive, or after 480 frames, which is 4 s.
    for (int frame = 1; frame <= 480 && finishedAt < 0; ++frame) {
        s.Frames(1);
        if (!h.IsActive()) finishedAt = frame;
    }
    EXPECT_EQ(finishedAt, c.finishFrame);
    if (c.finishFrame > 0) {
        EXPECT_EQ(t.position(), Vector3(4.f, -2.f, 9.f));
        EXPECT_EQ(completions, 1);
    } else {
        // With a time scale of 0 the tween never leaves its start, so neither the position nor the
        // completion count may change.
        EXPECT_EQ(t.position(), Vector3(0.f));
        EXPECT_EQ(completions, 0);
    }
}

// 1 s is 120 frames of 1/120 s. At half speed each frame counts for 1/240 s, hence 240. A duration
// of 0 has nothing to wait for, so it completes in the first frame even when time stands still.
INSTANTIATE_TEST_SUITE_P(Anim, TweenTiming,
                         testing::Values(TimingCase{"FullSpeed", 1.f, false, 1.f, 120},
                                         TimingCase{"HalfSpeed", 0.5f, false, 1.f, 240},
                                         TimingCase{"Stopped", 0.f, false, 1.f, -1},
                                         TimingCase{"StoppedButUnscaled", 0.f, true, 1.f, 120},
                                         TimingCase{"NoDurationEvenWhenStopped", 0.f, false, 0.f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimTween, StartValueIsReadAtTheFirstAdvance) {
    AnimScene s;
    Transform& t = s.root->transform();
    Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f, Ease::Linear);
    t.SetLocalPosition({4.f, 0.f, 0.f});  // after creation, before the tween's first frame
    // Half of the way from 4 to 10 is 7. A start value read at creation would have been 0 and
    // given 5.
    s.Frames(60);
    EXPECT_NEAR(t.localPosition().x, 7.f, 1e-3f);
}

TEST(AnimTween, DelayedStartReadsTheValueWhenTheDelayIsOver) {
    AnimScene s;
    Transform& t = s.root->transform();
    Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f, Ease::Linear).SetDelay(0.5f);
    // 0.25 s, only half of the delay, so the value set next is still in time to become the start.
    s.Frames(30);
    t.SetLocalPosition({6.f, 0.f, 0.f});
    s.Frames(30);  // delay over, start read: 6
    EXPECT_NEAR(t.localPosition().x, 6.f, 1e-3f);
    // Half of the 1 s tween: 6 + (10 - 6) * 0.5 = 8.
    s.Frames(60);
    EXPECT_NEAR(t.localPosition().x, 8.f, 1e-3f);
}

TEST(AnimTween, SameFrameTweensShareTheStartAndTheLastCreatedWins) {
    AnimScene s;
    Transform& t = s.root->transform();
    Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f, Ease::Linear);
    TweenHandle second = Tween::MoveLocal(t, {-10.f, 0.f, 0.f}, 1.f, Ease::Linear);
    s.Frames(60);
    // Both read x = 0; the second writes after the first in every frame.
    EXPECT_NEAR(t.localPosition().x, -5.f, 1e-3f);
    // With the second tween gone, the first one's writes show again. It goes on from its own start
    // and time, not from the -5 left behind: 61 of 120 frames towards 10 is about 5.08.
    second.Kill();
    s.Frames(1);
    EXPECT_NEAR(t.localPosition().x, 10.f * 61.f / 120.f, 1e-3f);
}

TEST(AnimTween, TweensOnDifferentAxesCombine) {
    AnimScene s([](Scene&, GameObject& root) { root.AddComponent<FakeBody>(); });
    FakeBody& body = *s.root->GetComponent<FakeBody>();
    body.p = {1.f, 2.f, 3.f};
    // This tween ends after 0.5 s while the one on y runs for 1 s, so for a while both write to
    // the same body.
    Tween::MoveX(body, 5.f, 0.5f);
    Tween::To(
        Ref<Object>(body), [&] { return body.p.y; }, [&](float y) { body.p.y = y; }, 8.f, 1.f);
    s.Frames(30);
    // MoveX is still running here. It has to take y and z from the body at each write; writing
    // back a stored position would reset z to 3 and undo the other tween's y.
    body.p.z += 1.f;  // physics moving the body along z meanwhile
    s.Frames(90);
    EXPECT_EQ(body.p, Vector3(5.f, 8.f, 4.f));
}

TEST(AnimTween, EveryEaseEndsExactlyOnTheTarget) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EaseValue(e, 0.f), 0.f);
        EXPECT_EQ(EaseValue(e, 1.f), 1.f);
        AnimScene s;
        float v = 0.3f;
        // 0.37 s is 44.4 frames, so the tween is still active after 44 and ends in the 45th. The
        // end falls between frames, so the exact target must be written rather than a value
        // computed from the overshot time.
        TweenHandle h = Tween::To(
            Ref<Object>(s.root), [&] { return v; }, [&](float x) { v = x; }, 7.77f, 0.37f, e);
        s.Frames(44);
        EXPECT_TRUE(h.IsActive());
        EXPECT_NE(v, 7.77f);
        s.Frames(1);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(v, 7.77f);
    }
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    // OutBack passes the target before it settles, so values above 1 must not be clamped on the
    // way.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.f);
}

TEST(AnimTween, DefaultEaseIsOutQuad) {
    AnimScene s;
    float v = 0.f;
    Tween::To(
        Ref<Object>(s.root), [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    // Halfway, OutQuad gives 0.75 where a linear tween would give 0.5.
    s.Frames(60);
    EXPECT_NEAR(v, 0.75f, 1e-3f);
}

TEST(AnimTween, DiesSilentlyWithItsOwner) {
    AnimScene s([](Scene& scene, GameObject&) { scene.CreateObject("Target"); });
    GameObject& target = *s.engine.activeScene().Find("Target");
    // Kept apart from the target so that it can still be handed to a tween after the object is
    // gone.
    const Ref<Object> owner(target);
    float v = 0.f;
    int completions = 0;
    TweenHandle h = Tween::Float(
                        owner, 0.f, 1.f, 1.f, [&](float x) { v = x; }, Ease::Linear)
                        .OnComplete([&] { ++completions; });
    s.Frames(30);
    Destroy(target);
    s.Frames(1);  // still advanced in this frame, freed at its end
    // Taken after the frame that frees the owner, because the tween may still write during that
    // frame.
    const float last = v;
    EXPECT_FALSE(h.IsActive());
    s.Frames(120);
    EXPECT_EQ(v, last);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(AnimationSystem::Of(s.engine.activeScene()).tweenCount(), 0u);
    // A tween for an owner that is gone never runs.
    EXPECT_FALSE(Tween::Float(owner, 0.f, 1.f, 1.f, [&](float x) { v = x; }).IsActive());
}

TEST(AnimTween, OnCompleteRunsOnceAndMayChain) {
    AnimScene s;
    Transform& t = s.root->transform();
    std::vector<int> order;
    // The inner tween is created inside the completion callback, that is, while tweens are being
    // advanced, so adding one at that point must work. Its callback refers to the test's locals,
    // which outlive all 240 frames.
    Tween::MoveLocal(t, {1.f, 0.f, 0.f}, 0.25f).OnComplete([&] {
        order.push_back(1);
        Tween::MoveLocal(t, {2.f, 0.f, 0.f}, 0.25f).OnComplete([&] { order.push_back(2); });
    });
    // 2 s, far more than the two 0.25 s tweens need, so a callback that ran twice would show up in
    // the order.
    s.Frames(240);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.localPosition().x, 2.f);
}

TEST(AnimTween, KillStopsAndKillCompleteFinishes) {
    AnimScene s;
    Transform& t = s.root->transform();
    int completions = 0;
    TweenHandle a = Tween::MoveLocal(t, {0.f, 5.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    s.Frames(30);
    const float y = t.localPosition().y;
    // A plain Kill leaves the value where it is and doesn't run OnComplete.
    a.Kill();
    s.Frames(120);
    EXPECT_EQ(t.localPosition().y, y);
    EXPECT_EQ(completions, 0);

    TweenHandle b = Tween::Scale(t, 3.f, 1.f).OnComplete([&] { ++completions; });
    s.Frames(10);
    // Kill(true) writes the end value and runs OnComplete at once. The second call finds the tween
    // finished and must do nothing, so the counter shared with the first tween ends at 1.
    b.Kill(true);
    b.Kill(true);
    s.Frames(10);
    EXPECT_EQ(t.localScale(), Vector3(3.f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(b.IsActive());
}

TEST(AnimTween, SceneUnloadKillsItsTweens) {
    AnimScene s;
    // It belongs to no scene, so its reference stays valid and only the unload itself can end the
    // tween.
    Object token;  // an owner that outlives the scene
    float v = 0.f;
    int completions = 0;
    TweenHandle h =
        Tween::Float(Ref<Object>(&token), 0.f, 1.f, 1.f, [&](float x) { v = x; }).OnComplete([&] { ++completions; });
    s.Frames(10);
    s.engine.LoadSceneNow(1);
    const float last = v;
    EXPECT_FALSE(h.IsActive());
    s.Frames(240);
    EXPECT_EQ(v, last);
    EXPECT_EQ(completions, 0);
    // The return value is the number of tweens stopped; none is left after the unload.
    EXPECT_EQ(Tween::KillTweensOf(token), 0);
}

TEST(AnimTween, KillTweensOfStopsOnlyThatOwner) {
    AnimScene s([](Scene& scene, GameObject&) { scene.CreateObject("B"); });
    GameObject& other = *s.engine.activeScene().Find("B");
    TweenHandle a = Tween::Move(s.root->transform(), {1.f, 1.f, 1.f}, 1.f);
    TweenHandle b = Tween::Move(other.transform(), {1.f, 1.f, 1.f}, 1.f);
    // The tween was made on the transform, yet asking with the game object finds it.
    EXPECT_EQ(Tween::KillTweensOf(*s.root), 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
}

}  // namespace
}  // namespace pl
