// Particle effects: play, stop and the end of a non-looping effect, advanced by scaled frame time.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/particle_effect.h"

namespace pl {
namespace {

// The scene owns the effect and the fixture keeps a plain pointer to it, valid as long as that
// scene stays loaded. The effect does not start by itself, so a test can change its settings
// before calling Play.
class Particles : public testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene(0, "T", [this](Scene& s) {
            GameObject& go = s.CreateObject("Sparks");
            go.transform().SetPosition({0, 1, 0});
            fx = &go.AddComponent<ParticleEffect>();
            fx->playOnAwake = false;
            fx->looping = false;
            fx->duration = 1.f;
            fx->emissionRate = 10.f;
            fx->startLifetime = 1.f;
            fx->startSpeed = 2.f;
            fx->spreadAngle = 0.f;
            fx->seed = 7;
        });
        engine.LoadSceneNow(0);
    }
    // At 10 particles a second, a frame of 0.1 s emits one particle.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.1f);
    }
    Engine engine;
    ParticleEffect* fx = nullptr;
};

TEST_F(Particles, NonLoopingEffectEmitsForItsDurationThenEnds) {
    Step(3);
    EXPECT_EQ(fx->particleCount(), 0u) << "not played";
    fx->Play();
    Step(5);
    EXPECT_TRUE(fx->isPlaying());
    // A particle does not age in the frame that emits it, so after five frames the oldest is 0.4 s
    // old.
    EXPECT_EQ(fx->particleCount(), 5u);
    // The oldest has flown straight up for 0.4 s at 2 units/s from the emitter.
    EXPECT_NEAR(fx->particles().front().position.y, 1.f + 0.8f, 1e-4f);
    // This is 1.5 s after Play: emission ended at 1 s, and particles from its last half second are
    // still within their lifetime of 1 s.
    Step(10);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying()) << "plays until its last particle dies";
    Step(10);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 0u);
}

TEST_F(Particles, StopEndsEmissionAndPausedTimeHoldsStill) {
    fx->looping = true;
    fx->burstCount = 3;
    fx->Play();
    Step(1);
    EXPECT_EQ(fx->particleCount(), 4u);  // the burst and one of the rate
    Step(1);
    const ParticleEffect::Particle first = fx->particles().front();
    // The second frame aged the burst by 0.1 s and added a fifth particle.
    EXPECT_NEAR(first.age, 0.1f, 1e-6f);
    Time::SetTimeScale(0.f);
    Step(5);
    EXPECT_EQ(fx->particleCount(), 5u);
    EXPECT_EQ(fx->particles().front().age, first.age);
    EXPECT_EQ(fx->particles().front().position, first.position);
    Time::SetTimeScale(1.f);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    // The oldest reach 0.6 s here, short of their lifetime; six more frames take even the youngest
    // past 1 s.
    Step(5);
    EXPECT_EQ(fx->particleCount(), 5u) << "living particles finish";
    Step(6);
    EXPECT_EQ(fx->particleCount(), 0u);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Particles, CanvasEffectStaysInThePlaneAndDisablingClears) {
    fx->onCanvas = true;
    fx->spreadAngle = 60.f;
    fx->Play();
    Step(4);
    ASSERT_EQ(fx->particleCount(), 4u);
    for (const auto& p : fx->particles()) {
        // With a spread of 60 degrees, particles still head upwards, but none may leave the plane
        // z = 0.
        EXPECT_FLOAT_EQ(p.position.z, 0.f);
        EXPECT_GT(p.velocity.y, 0.f);
    }
    // No frame runs between this call and the checks, so disabling must clear the particles at
    // once.
    fx->SetEnabled(false);
    EXPECT_EQ(fx->particleCount(), 0u);
    EXPECT_FALSE(fx->isPlaying());
}

}  // namespace
}  // namespace pl
