#pragma once
// BirdBehaviour: a bird perched by the track. Each time it is enabled only one bird in three stays (the others
// remove their whole object); on each shared tick, once the rider's z has come within `offset` of the bird's,
// it takes off (once) towards `target` over 4 s of game time and counts as a bird caught. After hour 16 of the
// scene's game clock (DayNightCycleManager::Instance; no clock reads as day) it takes its night look (one-way).
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/transform_ref.h"

namespace pl {

class Animator;
class MeshRenderer;

class BirdBehaviour : public Component {
public:
    static constexpr float kFlightSeconds = 4.f;
    static constexpr float kNightFromHour = 16.f;

    // World units ahead of the rider at which the bird takes off.
    float offset = 0.f;
    // The rider, found by its tag each time the bird is enabled.
    TransformRef player;
    // Set at take-off; never cleared.
    bool isScared = false;
    TransformRef target;
    // Off while perched, on from take-off.
    Ref<Animator> anim;
    // Day look: the body's renderer and the trail; night look: the glow.
    Ref<MeshRenderer> rend;
    Ref<GameObject> light;
    Ref<GameObject> trail;

    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Runs on each shared tick while enabled.
    void Tick();
    // Removes the bird's object (bound by scene data, e.g. to the end of its flight).
    void Disappear();

private:
    Subscription tick_;
};

}  // namespace pl
