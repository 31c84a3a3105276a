#include "platform/render/particle_simulator.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/particle_effect.h"

namespace pl {

ParticleSimulator& ParticleSimulator::Get() { return Engine::Get().persistentScene().Extension<ParticleSimulator>(); }

ParticleSimulator* ParticleSimulator::Find() {
    if (!Engine::Exists()) return nullptr;
    return Engine::Get().persistentScene().FindExtension<ParticleSimulator>();
}

void ParticleSimulator::Register(ParticleEffect& effect) {
    for (const auto& e : effects_)
        if (e.get() == &effect) return;
    effects_.push_back(Ref<ParticleEffect>(&effect));
}

void ParticleSimulator::Unregister(ParticleEffect& effect) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [&](const Ref<ParticleEffect>& e) { return !e || e.get() == &effect; }),
                   effects_.end());
}

void ParticleSimulator::Advance(float dt) {
    // A snapshot: an effect's simulation cannot add or remove effects, but scene code running elsewhere in
    // the frame may have, and freed ones read as empty.
    const std::vector<Ref<ParticleEffect>> snapshot = effects_;
    for (const auto& e : snapshot) {
        ParticleEffect* p = e.get();
        if (!p || !p->isActiveAndEnabled()) continue;
        p->Simulate(p->useUnscaledTime ? Time::unscaledDeltaTime() : dt);
    }
}

}  // namespace pl
