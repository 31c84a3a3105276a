#pragma once
// PlatformManager: the endless track's two leapfrogging slots.
#include "platform/core/component.h"

namespace pl {

class PlatformManager : public Component {
public:
    // Lays out slot 2's normal layout.
    void SpawnObjects2();
};

} // namespace pl
