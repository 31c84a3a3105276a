/*
 * Reads the saved day counter, adds one and writes it back at each Start.
 */
#include "daycycle/save_new_day_script.h"

#include "platform/store/save_store.h"

namespace pl {

void SaveNewDayScript::Start() { Saves::SaveInt("CurrentDay", Saves::LoadInt("CurrentDay") + 1); }

}  // namespace pl
