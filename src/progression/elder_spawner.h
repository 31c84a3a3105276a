#pragma once
// ElderSpawner: places the elder on the track once the cabin is complete, until the player has met it.
//  - When it starts: a saved "CabinOneProgress" other than 10 removes the spawner's object (no elder this run);
//    a saved "ElderFound" true leaves it idle; otherwise it arms itself and moves to world z = `pos`, keeping
//    its x and y.
//  - Each frame while armed: a ray from its position along its own down axis (unlimited, default layers,
//    triggers included) looks for the ground; when the first collider hit is tagged "Ground", the elder is
//    created from `elder` at the hit's x and y and z = `pos`, unrotated, and the spawner's object is removed.
//    Anything else (no hit, another tag) waits for the next frame: the ground at `pos` exists only once the
//    track has laid a slot there.
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace pl {

class ElderSpawner : public Component {
public:
    static constexpr int kCabinComplete = 10;

    // World z of the elder (3000 units = 1000 displayed metres).
    float pos = 3000.f;
    Template elder;

    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    [[nodiscard]] bool armed() const { return run; }

private:
    bool run = false;
};

}  // namespace pl
