#pragma once
// UnderSlide: a trigger volume under an obstacle that the rider slides beneath. Each entry of a "Player"-tagged
// collider scores 15 points as an "Underslide" and plays a finger snap; other colliders, and a dead rider (its
// DefeatManager's isDead), are ignored.
#include "platform/core/component.h"

namespace pl {

class UnderSlide : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
