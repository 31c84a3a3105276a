#pragma once
// DistanceDisplay: a distance sign. When its object starts it reads its world z, cuts it down to a whole
// hundred of units and converts it to metres (three units a metre); at a multiple of 500 m the text shows the
// metres followed by "m", anywhere else the sign's canvas object is removed.
#include "platform/core/component.h"

namespace pl {

class Text;

class DistanceDisplay : public Component {
public:
    Ref<Text> distText;
    Ref<GameObject> canvas;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // The metres a sign at world z stands for: n = z rounded half to even to a 32-bit integer (held in range),
    // then ((n / 100) * 100) / 3 in integers, truncated toward zero.
    [[nodiscard]] static int MetresAt(float z);
};

}  // namespace pl
