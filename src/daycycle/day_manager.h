#pragma once
// DayManager: the day banner and the new-day reset, run once when its scene starts.
//   - "LastDay" (saved as -1 when missing) and "CurrentDay" (saved as 0 when missing) are loaded.
//   - Same day: `OnEvent` fires, then this component's whole object is destroyed.
//   - New day: "LastDay" is saved as the current day, the banner shows "Day <n>", "TimeOfDay" is saved as 8
//     and the clock restarts there through `cycle.InitTimeOfDay()`.
#include "lobby/event_tab.h"
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace pl {

class DayNightCycleManager;

class DayManager : public Component {
public:
    // Loaded from "LastDay" and "CurrentDay" at the scene start.
    int lastDay = 0;
    int currentDay = 0;
    // The day banner.
    Ref<Text> dayText;
    // Fired when the day is unchanged.
    Ref<EventTab> OnEvent;
    // The clock to restart on a new day.
    Ref<DayNightCycleManager> cycle;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
