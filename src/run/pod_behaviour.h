#pragma once
// PodBehaviour: when its object starts, gives `podE` the world rotation Euler(-89.98, 0, r) with r drawn from
// [0, 360] degrees: a model built with its up along local z stands nearly upright, turned by r about the
// vertical.
#include "platform/core/component.h"
#include "platform/core/transform_ref.h"

namespace pl {

class PodBehaviour : public Component {
public:
    static constexpr float kTilt = -89.98f;

    TransformRef podE;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
