/*
 * Compares two saved day numbers at scene start and either fires an event and removes its object
 * or begins a new day.
 */
#include "daycycle/day_manager.h"

#include <string>

#include "daycycle/day_night_cycle_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

// Writes the fallback back, so the key exists from the first start on.
int LoadOrDefault(const char* key, int fallback) {
    if (Saves::HasKey(key)) return Saves::LoadInt(key);
    Saves::SaveInt(key, fallback);
    return fallback;
}

}  // namespace

void DayManager::Start() {
    // On a first start the defaults -1 and 0 differ, so day 0 counts as new; the next start finds
    // 0 and 0 and takes the unchanged path.
    lastDay = LoadOrDefault("LastDay", -1);
    currentDay = LoadOrDefault("CurrentDay", 0);

    if (currentDay == lastDay) {
        if (OnEvent)
            OnEvent->TriggerEvents();
        else
            Log::Warning("DayManager on '" + gameObject().name + "' has no OnEvent to fire on an unchanged day");
        Destroy(gameObject());
        return;
    }

    Saves::SaveInt("LastDay", currentDay);
    if (dayText)
        dayText->text = "Day " + std::to_string(currentDay);
    else
        Log::Warning("DayManager on '" + gameObject().name + "' has no dayText for the day banner");
    // Saved before InitTimeOfDay, so that the clock restarts from 8.
    Saves::SaveFloat("TimeOfDay", 8.f);
    if (cycle)
        cycle->InitTimeOfDay();
    else
        Log::Warning("DayManager on '" + gameObject().name + "' has no cycle to restart on a new day");
}

}  // namespace pl
