#pragma once
// RotateShadow: when its object starts, adds its parent's heading (world Euler angle about y) to its own world
// heading, keeping its own world x and z angles; later frames change nothing. Needs a parent; without one it
// logs a warning and leaves the pose alone.
#include "platform/core/component.h"

namespace pl {

class RotateShadow : public Component {
public:
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
