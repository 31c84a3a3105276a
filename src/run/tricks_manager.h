#pragma once
// TricksManager: the rider's flips in the air.
#include "platform/core/component.h"

namespace pl {

class TricksManager : public Component {
public:
};

} // namespace pl
