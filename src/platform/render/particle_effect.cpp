/*
 * Steps a list of particles: Simulate ages and moves the living ones, erases the expired, then
 * emits new ones from the burst and the rate. Play and Stop set the flags that Simulate reads, so
 * a burst appears on the next step and not inside Play. OnEnable and OnDisable tie the effect to
 * the ParticleSimulator that drives it.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/particle_simulator.h"

namespace pl {

void ParticleEffect::SeedOnce() {
    // Seeding happens once per component: a `seed` changed later has no effect, and a replay
    // continues the random sequence instead of repeating it.
    if (seeded_) return;
    seeded_ = true;
    rng_.seed(seed != 0 ? seed : static_cast<std::uint32_t>(GetInstanceID() * 2654435761u + 1u));
}

void ParticleEffect::Play() {
    if (playing_) return;
    SeedOnce();
    playing_ = true;
    emitting_ = true;
    burstDue_ = true;
    time_ = 0.f;
    emitCarry_ = 0.f;
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    burstDue_ = false;
    if (clear) Clear();
}

void ParticleEffect::Emit(int count) {
    SeedOnce();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEffect::EmitOne() {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float spread = std::clamp(spreadAngle, 0.f, 180.f) * kDeg2Rad;
    Particle p;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    if (onCanvas) {
        const float a = (unit(rng_) * 2.f - 1.f) * spread;
        p.position = Vector3{0.f};
        p.velocity = Vector3{-std::sin(a), std::cos(a), 0.f} * startSpeed;
    } else {
        // Uniform over the spherical cap of half-angle `spread` around +y, then into world space.
        const float cosMin = std::cos(spread);
        // c is the cosine of the angle from +y, drawn evenly from (cosMin, 1]; with a spread of 90
        // degrees cosMin is 0, and a draw of 0.25 gives c = 0.75.
        const float c = 1.f - unit(rng_) * (1.f - cosMin);
        const float s = std::sqrt(std::max(0.f, 1.f - c * c));
        const float phi = unit(rng_) * 6.28318530718f;
        const Vector3 local{s * std::cos(phi), c, s * std::sin(phi)};
        p.position = transform().position();
        p.velocity = transform().rotation() * local * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleEffect::Simulate(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.f)) return;
    SeedOnce();
    // Age, move and retire the living particles.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());

    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        if (burstDue_) {
            burstDue_ = false;
            Emit(burstCount);
        }
        float window = dt;
        time_ += dt;
        if (time_ >= cycle) {
            if (looping) {
                time_ = std::fmod(time_, cycle);
                burstDue_ = true;  // next cycle's burst on the next step
            } else {
                // Only the part of the step before the cycle's end emits: with duration 5, dt 0.25
                // and time_ now 5.1, the window is 0.15 s.
                window = std::max(0.f, dt - (time_ - cycle));
                time_ = cycle;
                emitting_ = false;
            }
        }
        emitCarry_ += std::max(emissionRate, 0.f) * window;
        // The fraction is carried between steps so low rates still emit: rate 10 at dt 0.016 adds
        // 0.16 a step, giving one particle on the seventh step (1.12) and leaving 0.12.
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    if (playing_ && !emitting_ && !looping && particles_.empty()) playing_ = false;

    if (useColorOverLifetime)
        for (Particle& p : particles_) p.color = startColor * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleEffect::OnEnable() {
    ParticleSimulator::Get().Register(*this);
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop(true);
    // Find creates nothing and gives null without an engine, so a late disable does not bring a
    // new simulator into being.
    if (ParticleSimulator* s = ParticleSimulator::Find()) s->Unregister(*this);
}

}  // namespace pl
