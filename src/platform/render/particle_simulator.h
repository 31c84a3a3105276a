#pragma once
// ParticleSimulator: advances every enabled ParticleEffect once per frame (step 6). One instance lives as an
// extension of the persistent scene, so effects keep running when their object is moved there; effects
// register while enabled.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace pl {

class ParticleEffect;

class ParticleSimulator : public SceneExtension {
public:
    explicit ParticleSimulator(Scene&) {}

    // The engine's simulator, created on first use.
    [[nodiscard]] static ParticleSimulator& Get();
    // The engine's simulator if one exists (no engine, or none created yet: null).
    [[nodiscard]] static ParticleSimulator* Find();

    void Register(ParticleEffect& effect);
    void Unregister(ParticleEffect& effect);
    [[nodiscard]] std::size_t count() const { return effects_.size(); }

    void Advance(float dt) override;

private:
    std::vector<Ref<ParticleEffect>> effects_;
};

}  // namespace pl
