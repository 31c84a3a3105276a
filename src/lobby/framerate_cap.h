#pragma once
// FramerateCap: sets the target frame rate when its object starts.
#include "platform/core/application.h"
#include "platform/core/component.h"

namespace pl {

class FramerateCap : public Component {
public:
    int fps = 120;
    void Start() override { Application::targetFrameRate = fps; }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
