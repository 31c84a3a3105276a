#pragma once
// ScriptReenabler: enables another component after a delay. Each Reenable starts its own wait of `timeToWait`
// seconds of scaled game time (read at the call); nothing cancels a wait but the end of the reenabler's object,
// and enabling a component that is already enabled changes nothing.
#include "platform/core/component.h"

namespace pl {

class ScriptReenabler : public Component {
public:
    Ref<Component> script;
    float timeToWait = 2.f;

    void Reenable();
    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    Routine StartTimer();
};

}  // namespace pl
