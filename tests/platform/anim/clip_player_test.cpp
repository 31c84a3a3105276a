// ClipPlayer: default and named clips, Stop, isPlaying through a clip's end, setter curves for UI values,
// restarts, and events of the clip.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/clip_player.h"

namespace pl {
namespace {

using test::AnimScene;
using test::Warned;

// A canvas with an alpha value: "FadeInLoadingScreen" (0.5 s, 0 -> 1) is the default clip, "Pulse" loops.
struct Canvas {
    // Set when the scene builder runs. The component belongs to the root object, so the pointer is
    // good only while that scene lives.
    ClipPlayer* player = nullptr;
    // Starts outside the curve's range of 0 to 1, so a value that was never written can't pass for
    // a faded one.
    float alpha = -1.f;
    int fadeDone = 0;
    // The returned builder captures this, and so do the curve setter and the event listener inside
    // it. The Canvas must therefore stay in place and outlive the scene, which is why tests
    // declare it before the AnimScene.
    std::function<void(Scene&, GameObject&)> Build() {
        return [this](Scene&, GameObject& root) {
            player = &root.AddComponent<ClipPlayer>();
            AnimationClip fade("FadeInLoadingScreen", 0.5f);
            // Keys are pairs of time and value: alpha rises by 2 per second, so it is 0.5 after
            // 0.25 s.
            fade.AddSetterCurve(Ref<Object>(root), [this](float a) { alpha = a; }, {{0.f, 0.f}, {0.5f, 1.f}});
            fade.AddEvent(0.5f).AddListener([this] { ++fadeDone; });
            player->AddClip(std::move(fade));
            AnimationClip pulse("Pulse", 0.25f, true);
            // The first and last keys are both 1, so the scale doesn't jump when the loop wraps.
            pulse.AddCurve("", AnimProperty::LocalScaleX, {{0.f, 1.f}, {0.125f, 1.5f}, {0.25f, 1.f}},
                           Interpolation::Smooth);
            player->AddClip(std::move(pulse));
        };
    }
};

// One row of a script: the action is done first, then time runs, then the last two fields are
// compared with the player.
struct Step {
    const char* action;  // "Play", "Play:<name>", "Stop" or "" (just run)
    // 0 checks the state right after the action.
    float seconds;
    bool playing;
    // Expected clipName(), which stays at the last started clip after a stop or an end and is
    // empty before the first Play.
    const char* clipName;
};

struct PlayerCase {
    const char* name;
    std::vector<Step> steps;
};

class ClipPlayerSequence : public testing::TestWithParam<PlayerCase> {};

TEST_P(ClipPlayerSequence, PlayingStateFollowsTheCalls) {
    Canvas canvas;
    AnimScene s(canvas.Build());
    for (const Step& step : GetParam().steps) {
        // A std::string makes the comparisons below compare text; on the const char* they would
        // compare addresses.
        const std::string a = step.action;
        SCOPED_TRACE(a);
        if (a == "Play") {
            EXPECT_TRUE(canvas.player->Play());
        }
        // Searching from position 0 makes this a prefix test, and substr(5) drops "Play:", so
        // "Play:Pulse" plays "Pulse". The result isn't checked, because one case asks for a clip
        // that doesn't exist.
        if (a.rfind("Play:", 0) == 0) canvas.player->Play(a.substr(5));
        if (a == "Stop") canvas.player->Stop();
        s.Seconds(step.seconds);
        EXPECT_EQ(canvas.player->isPlaying(), step.playing);
        EXPECT_EQ(canvas.player->clipName(), step.clipName);
        if (step.playing) {
            EXPECT_TRUE(canvas.player->IsPlaying(step.clipName));
        }
    }
}

// In DefaultPlaysToItsEnd, 0.25 s is half of the 0.5 s clip, and the next 0.5 s runs past its end.
// Pulse lasts only 0.25 s, so playing after 3 s shows that it loops.
INSTANTIATE_TEST_SUITE_P(
    Anim, ClipPlayerSequence,
    testing::Values(
        PlayerCase{"NothingUntilPlayed", {{"", 1.f, false, ""}}},
        PlayerCase{"DefaultPlaysToItsEnd",
                   {{"Play", 0.25f, true, "FadeInLoadingScreen"}, {"", 0.5f, false, "FadeInLoadingScreen"}}},
        PlayerCase{"StopEndsPlaying",
                   {{"Play", 0.1f, true, "FadeInLoadingScreen"}, {"Stop", 0.f, false, "FadeInLoadingScreen"}}},
        PlayerCase{"LoopPlaysUntilStopped", {{"Play:Pulse", 3.f, true, "Pulse"}, {"Stop", 0.5f, false, "Pulse"}}},
        PlayerCase{"UnknownNameChangesNothing",
                   {{"Play:Pulse", 0.1f, true, "Pulse"}, {"Play:FadeOutButtons", 0.1f, true, "Pulse"}}},
        PlayerCase{
            "NamedClipReplacesThePlayingOne",
            {{"Play:Pulse", 0.1f, true, "Pulse"}, {"Play:FadeInLoadingScreen", 0.1f, true, "FadeInLoadingScreen"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimClipPlayer, UnknownClipWarnsAndReturnsFalse) {
    Canvas canvas;
    AnimScene s(canvas.Build());
    EXPECT_FALSE(canvas.player->Play("FadeOutButtons"));
    EXPECT_TRUE(Warned("no clip 'FadeOutButtons'"));
    EXPECT_TRUE(canvas.player->Play("Pulse"));
    // The query by name is false for a clip the player has but isn't playing, even while another
    // one runs.
    EXPECT_FALSE(canvas.player->IsPlaying("FadeInLoadingScreen"));
}

TEST(AnimClipPlayer, SetterCurveAndEndEvent) {
    Canvas canvas;
    AnimScene s(canvas.Build());
    canvas.player->Play();
    s.Seconds(0.25f);
    // One frame of 1/120 s moves alpha by about 0.017, so the tolerance allows for being a single
    // frame off.
    EXPECT_NEAR(canvas.alpha, 0.5f, 0.02f);
    EXPECT_EQ(canvas.fadeDone, 0);
    // Now 0.75 s in, well past the end: the last key must be written exactly, and the event must
    // fire once despite the extra time.
    s.Seconds(0.5f);
    EXPECT_EQ(canvas.alpha, 1.f);
    EXPECT_EQ(canvas.fadeDone, 1);
    // Stopped players write nothing: the value is free for others.
    canvas.alpha = 0.3f;
    s.Seconds(0.5f);
    EXPECT_EQ(canvas.alpha, 0.3f);
}

TEST(AnimClipPlayer, StopThenPlayRestartsFromTheStart) {
    Canvas canvas;
    AnimScene s(canvas.Build());
    canvas.player->Play();
    // Alpha is about 0.8 here, so a Play that resumed instead of restarting would fail both checks
    // below.
    s.Seconds(0.4f);
    canvas.player->Stop();
    canvas.player->Play();
    s.Frames(1);
    EXPECT_NEAR(canvas.alpha, 1.f / 60.f, 1e-3f);
    // One frame is 1/120 s of a 0.5 s clip, about 0.017.
    EXPECT_LT(canvas.player->normalizedTime(), 0.02f);
}

TEST(AnimClipPlayer, PlayInsideItsEndEventStartsAgain) {
    Canvas canvas;
    AnimScene s(canvas.Build());
    // The clips stay in the player; without a default, only the unnamed Play has nothing to start.
    canvas.player->clip = nullptr;
    EXPECT_FALSE(canvas.player->Play());
    EXPECT_TRUE(Warned("no default clip"));
    AnimationClip once("Pop", 0.25f);
    // Calls back into the player while it is handling the clip's end, so the restart must not be
    // undone by the rest of that handling.
    once.AddEvent(0.25f, [&] { canvas.player->Play("Pop"); });
    canvas.player->clip = canvas.player->AddClip(std::move(once));
    canvas.player->Play();
    // Four times the clip's length: it can still be playing only if the event restarts it each
    // time.
    s.Seconds(1.f);
    EXPECT_TRUE(canvas.player->IsPlaying("Pop"));
}

TEST(AnimClipPlayer, PlaysAutomaticallyAndUnregistersWhenDestroyed) {
    ClipPlayer* player = nullptr;
    AnimScene s([&](Scene&, GameObject& root) {
        player = &root.AddComponent<ClipPlayer>();
        player->playAutomatically = true;
        player->AddClip(AnimationClip("Pulse", 1.f, true));
    });
    // No Play call was made and the test has run no frame of its own yet.
    EXPECT_TRUE(player->IsPlaying("Pulse"));
    EXPECT_EQ(AnimationSystem::Of(s.engine.activeScene()).animatedCount(), 1u);
    // The pointer must not be used after this; the registration is checked once a frame has run.
    Destroy(*player);
    s.Frames(1);
    EXPECT_EQ(AnimationSystem::Of(s.engine.activeScene()).animatedCount(), 0u);
}

}  // namespace
}  // namespace pl
