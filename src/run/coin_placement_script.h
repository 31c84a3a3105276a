#pragma once
// CoinPlacementScript: drops a freshly spawned coin onto what lies beneath it. Every frame until it is done,
// it casts an unbounded ray from the coin along the coin's down axis, seeing solid colliders only (the coin's
// own trigger and the underslide triggers are not ground), and looks at the first collider hit:
//   "Obstacle" or "Ramp": the whole coin is removed;
//   "Ground": the coin moves to the hit point raised by `groundOffset` and this component removes itself;
//   anything else, or nothing hit: it tries again next frame.
#include "platform/core/component.h"

namespace pl {

class CoinPlacementScript : public Component {
public:
    // World units above the ground hit point at which the coin rests.
    float groundOffset = 1.f;

    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }
};

}  // namespace pl
