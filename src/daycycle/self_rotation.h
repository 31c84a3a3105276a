#pragma once
// SelfRotation: spins its object about its own up axis by `Speed` degrees per second of scaled game time
// (positive turns clockwise seen from above).
#include "platform/core/component.h"

namespace pl {

class SelfRotation : public Component {
public:
    float Speed = 0.f;

    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }
};

}  // namespace pl
