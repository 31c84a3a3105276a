#pragma once
// ParticleEffect: a simple emitter whose particles a renderer draws as camera-facing sprites (world) or flat
// sprites on a canvas (onCanvas). The simulation advances by scaled game time (or real time with
// useUnscaledTime) once per frame in step 6, driven by the ParticleSimulator extension; a paused game (time
// scale 0) holds the effect still.
//
// Emission: `burstCount` particles at the start of each cycle of `duration` seconds plus `emissionRate` per
// second while emitting, up to `maxParticles` alive. Each particle starts at the emitter with `startSpeed`
// along a direction within `spreadAngle` degrees of the emitter's up axis, lives `startLifetime` seconds,
// falls with `gravity` and takes `startColor` (times colorOverLifetime at its age when that is in use).
//
// Space: world effects keep particles in world units, emitted from the transform's position along its up
// axis. Canvas effects keep them in reference pixels of the canvas, relative to the centre of their object's
// rect (x right, y up), emitted along +y; z stays 0.
//
// Lifecycle: Play starts a cycle (no-op while playing); Stop ends emission at once and lets the living
// particles finish (isPlaying reads false from then on); Clear removes every particle. A looping effect emits
// until stopped; a non-looping one stops emitting after `duration` and stops playing when its last particle
// has died. With playOnAwake, enabling the component plays it; disabling stops and clears it.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/color.h"
#include "platform/render/gradient.h"

namespace pl {

class ParticleEffect final : public Component {
public:
    struct Particle {
        Vector3 position{0.f};
        Vector3 velocity{0.f};
        Color color = Color::white();
        float size = 1.f;
        float age = 0.f;
        float lifetime = 1.f;
    };

    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    bool onCanvas = false;
    bool useUnscaledTime = false;
    float emissionRate = 10.f;
    int burstCount = 0;
    int maxParticles = 1000;
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::white();
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;
    // Half-angle of the emission cone, degrees.
    float spreadAngle = 25.f;
    Vector3 gravity{0.f};
    // 0: seeded from the instance id, so runs are repeatable without the game's random source.
    std::uint32_t seed = 0;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Adds `count` particles now (whether or not playing).
    void Emit(int count);

    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isEmitting() const { return emitting_; }
    // Playing, or particles still alive.
    [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    [[nodiscard]] float time() const { return time_; }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    [[nodiscard]] std::size_t particleCount() const { return particles_.size(); }

    // One simulation step of `dt` seconds (the simulator calls it; tests may too).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    void EmitOne();
    void SeedOnce();

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
    float time_ = 0.f;
    float emitCarry_ = 0.f;
};

}  // namespace pl
