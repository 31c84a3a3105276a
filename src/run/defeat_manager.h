#pragma once
// DefeatManager: the rider's deaths and revives.
#include "platform/core/component.h"

namespace pl {

class DefeatManager : public Component {
public:
    // True from a death until the next revive.
    bool isDead = false;
};

} // namespace pl
