#pragma once
// TriggerZoneScript: raises OnEnter on every entry of a "Player"-tagged collider into its object's trigger
// (each entry again; leaving does nothing; other tags raise nothing). Scene data fills OnEnter.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace pl {

class TriggerZoneScript : public Component {
public:
    EventList OnEnter;

    void OnTriggerEnter(Collider& other) override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
