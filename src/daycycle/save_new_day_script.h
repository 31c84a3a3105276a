#pragma once
// SaveNewDayScript: raises the saved day counter "CurrentDay" by one when its scene starts (a missing counter
// counts as 0, so the first raise saves 1).
#include "platform/core/component.h"

namespace pl {

class SaveNewDayScript : public Component {
public:
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
