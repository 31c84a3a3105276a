#pragma once
// BannerTimer: takes a new day's banner away. Destroys its object once `left` seconds of game time have passed
// since it started.
#include "platform/core/component.h"

namespace pl {

class BannerTimer : public Component {
public:
    float left = 3.f;  // seconds of game time

    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }
};

}  // namespace pl
