#pragma once
// DayNightCycle: a marker that scene data places; it has no fields and no behaviour.
#include "platform/core/component.h"

namespace pl {

class DayNightCycle : public Component {
public:
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
