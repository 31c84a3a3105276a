#include "scenes/rooms.h"

namespace pl::scenes {

void BuildQuestBoard(Scene&, GameObject&) {}

} // namespace pl::scenes
