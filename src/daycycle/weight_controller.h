#pragma once
// WeightController: a placeholder that scene data places; it has no fields and no behaviour.
#include "platform/core/component.h"

namespace pl {

class WeightController : public Component {
public:
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
