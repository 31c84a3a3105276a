#pragma once
// CoinValue: the pickup of a coin. Each time a collider of an object tagged "Player" enters the coin's
// trigger: the coin's mesh is hidden, its particles are shown, the effect "coinPickup" plays (when the audio
// service exists), the run counts one coin, and the coin's object is removed 1 second of game time later.
// A dead rider (its DefeatManager's isDead) picks up nothing: the coin stays as it is.
// There is no guard: another entry within that second counts again.
#include "platform/core/component.h"
#include "platform/render/mesh_renderer.h"

namespace pl {

class CoinValue : public Component {
public:
    // Seconds of scaled game time between the pickup and the removal of the coin.
    static constexpr float kRemoveDelay = 1.f;

    Ref<MeshRenderer> rend;
    Ref<GameObject> part;

    void OnTriggerEnter(Collider& other) override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
