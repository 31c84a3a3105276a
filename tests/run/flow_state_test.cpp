// The flow bar and the flow state: fills up to the maximum, the fill that starts the flow state, the drain of
// 100 per second, the hide timers, the time scale, the animation speed and the music.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/outline.h"
#include "platform/ui/slider.h"
#include "run/flow_state_script.h"
#include "run_test_audio.h"

namespace pl {
namespace {

// Runs a flow state script in a small silent scene and checks what its fills do to the slider,
// outline, animator, rigidbody, music name and global time scale. FlowWorld wires the scene and
// runs its first frame, so a test begins after the script's start. Tests then mix FillBar calls
// with frames and measure in game time, which passes at half the real rate during a flow state.
constexpr const char* kBreakcore = "amen-break-pattern-for-breakcore_106bpm_B_minor";

struct FlowWorld {
    Engine engine;
    FlowStateScript* flow = nullptr;
    Slider* bar = nullptr;
    Outline* outline = nullptr;
    Animator* anim = nullptr;
    Rigidbody* rb = nullptr;

    explicit FlowWorld(float powerRequired = 200.f) {
        AudioDevice::UseNull();
        engine.RegisterScene(0, "Flow", [&](Scene& s) {
            testing_support::AddSilentAudio(s).PlayMusic("Coldline", true);
            GameObject& rider = s.CreateObject("Rider");
            rb = &rider.AddComponent<Rigidbody>();
            // Without gravity the vertical velocity comes from the kick alone, so it can be
            // compared with an exact figure.
            rb->SetUseGravity(false);
            rb->SetMass(70.f);
            rider.AddComponent<CapsuleCollider>();
            anim = &rider.AddComponent<Animator>();
            outline = &rider.AddComponent<Outline>();
            GameObject& hud = s.CreateObject("HUD");
            bar = &s.CreateObject("FlowBar", &hud).AddComponent<Slider>();
            bar->SetMinValue(0.f);
            flow = &s.CreateObject("FlowState").AddComponent<FlowStateScript>();
            flow->progressSlider = bar;
            flow->outline = outline;
            flow->rb = rb;
            flow->jumpPower = 7000.f;
            flow->powerRequired = powerRequired;
            flow->anim = anim;
        });
        engine.LoadSceneNow(0);
        engine.Frame(1.f / 120.f);
    }
    // The time scale is static and outlives the engine: a test that ends inside a flow state would
    // otherwise pass its 0.5 on to the next test.
    ~FlowWorld() { Time::SetTimeScale(1.f); }

    void Frame() { engine.Frame(1.f / 120.f); }
    // Game seconds (the frames are of 1/120 s of real time, scaled by the time scale in force).
    void GameSeconds(double s) {
        // The small tolerance keeps rounding in the summed time from costing an extra frame. At
        // scale 0.5 a frame adds 1/240 s, so 0.5 s takes 120 frames; at scale 0 the loop would not
        // end.
        const double end = Time::time() + s;
        while (Time::time() < end - 1e-9) Frame();
    }
    [[nodiscard]] bool shown() const { return bar->gameObject().activeSelf(); }
};

TEST(FlowState, TheSceneStartHidesTheBarSwitchesTheOutlineOffAndSetsTheMaximum) {
    FlowWorld w(250.f);
    EXPECT_FALSE(w.shown());
    EXPECT_FALSE(w.outline->enabled());
    EXPECT_EQ(w.bar->maxValue(), 250.f);
    EXPECT_FALSE(w.flow->isInFlowState);
}

TEST(FlowState, FillsStopAtTheMaximumAndTheNextFillStartsTheFlowStateAddingNothing) {
    FlowWorld w;
    w.flow->FillBar(120.f);
    EXPECT_TRUE(w.shown());
    EXPECT_FALSE(w.outline->enabled());
    w.flow->FillBar(120.f);
    EXPECT_EQ(w.bar->value(), 200.f) << "the excess is lost";
    EXPECT_TRUE(w.outline->enabled());
    EXPECT_FALSE(w.flow->isInFlowState) << "a full bar waits for the next fill";

    w.flow->FillBar(1.f);  // any amount starts it
    EXPECT_TRUE(w.flow->isInFlowState);
    EXPECT_EQ(w.bar->value(), 200.f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(w.anim->speed, 3.f);
    EXPECT_EQ(testing_support::MusicName(), kBreakcore);
    for (int i = 0; i < 4; ++i) w.Frame();  // past one physics step
    // A force of 7000 on a mass of 70 accelerates by 100, so one physics step leaves 100 times
    // fixedDeltaTime; a force held for two steps would leave twice that.
    EXPECT_NEAR(w.rb->velocity().y, 7000.f * Time::fixedDeltaTime() / 70.f, 1e-3f) << "one step of the kick";
}

TEST(FlowState, WithPowerRequired200TheFlowStateLastsTwoSecondsOfGameTime) {
    FlowWorld w;
    w.flow->FillBar(200.f);
    w.flow->FillBar(10.f);
    ASSERT_TRUE(w.flow->isInFlowState);
    // The loop gives up after 5 s of game time, so a flow state that does not end fails the test
    // instead of hanging it.
    const double start = Time::time();
    while (w.flow->isInFlowState && Time::time() - start < 5.0) w.Frame();
    // Draining 200 at 100 per second takes 2 s of game time, about 480 frames at half speed. The
    // tolerance equals two such frames.
    EXPECT_NEAR(Time::time() - start, 2.0, 1.0 / 120.0);
    EXPECT_EQ(w.bar->value(), 0.f);
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(w.anim->speed, 1.f);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(w.outline->enabled()) << "the outline stays on";
    EXPECT_EQ(testing_support::MusicName(), kBreakcore) << "the end does not change the music";

    // From 0 again: a new flow state can be earned.
    w.flow->FillBar(200.f);
    w.flow->FillBar(1.f);
    EXPECT_TRUE(w.flow->isInFlowState);
}

TEST(FlowState, TheFirstFillDuringAFlowStateSwitchesTheBreakcoreToColdlineAndAddsNothing) {
    FlowWorld w;
    w.flow->FillBar(200.f);
    w.flow->FillBar(1.f);
    w.GameSeconds(0.5);
    const float drained = w.bar->value();
    w.flow->FillBar(50.f);
    EXPECT_EQ(testing_support::MusicName(), "Coldline");
    EXPECT_EQ(w.bar->value(), drained);
    AudioManager::Instance->PlayMusic("Abyss2", true);  // e.g. a revive
    w.flow->FillBar(50.f);
    EXPECT_EQ(testing_support::MusicName(), "Abyss2") << "only the breakcore is switched";
}

TEST(FlowState, EveryPartialFillHidesTheBarTwoSecondsLaterWhateverCameBetween) {
    // The fill at 0 s hides the bar at 2.0 and the fill at 1.5 s hides it at 3.5, so the checks at
    // 2.1 and 3.6 fall just after each timer. A timer set by the full fill at 2.1 would not fire
    // before 4.1.
    FlowWorld w;
    w.flow->FillBar(20.f);
    w.GameSeconds(1.5);
    w.flow->FillBar(20.f);
    EXPECT_TRUE(w.shown());
    w.GameSeconds(0.6);
    EXPECT_FALSE(w.shown()) << "the first fill's timer is not cancelled by the second fill";
    w.flow->FillBar(160.f);  // full: shown, no timer of its own
    EXPECT_TRUE(w.shown());
    w.GameSeconds(1.5);
    EXPECT_FALSE(w.shown()) << "the second fill's timer";
    EXPECT_EQ(w.bar->value(), 200.f) << "a hidden bar keeps its value";
}

}  // namespace
}  // namespace pl
