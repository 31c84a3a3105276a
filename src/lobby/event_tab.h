#pragma once
// EventTab: an event list that code and scene data can fire.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace pl {

class EventTab : public Component {
public:
    EventList OnInvoke;
    void TriggerEvents() { OnInvoke.Invoke(); }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
