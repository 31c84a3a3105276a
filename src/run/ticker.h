#pragma once
// Ticker: the run's shared tick. Raises the static OnTickAction at most once per frame, on the first frame at
// or after `tickTime` seconds of game time since the previous tick (excess time is dropped), and holds the
// target frame rate at 120.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace pl {

class Ticker : public Component {
public:
    using TickAction = Event<>;
    // Subscribers add their handler when enabled and drop it when disabled; handlers run in the order added.
    static inline TickAction OnTickAction;

    float tickTime = 0.2f;

    void Update() override;
    void TickEvent();
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

private:
    float tickerTimer = 0.f;
};

}  // namespace pl
