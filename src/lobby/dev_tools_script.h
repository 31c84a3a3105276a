#pragma once
// DevToolsScript: wipes every saved value when its object starts (the file keeps the old values until the
// next write).
#include "platform/core/component.h"
#include "platform/store/save_store.h"

namespace pl {

class DevToolsScript : public Component {
public:
    void Start() override { Saves::DeleteAll(); }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
