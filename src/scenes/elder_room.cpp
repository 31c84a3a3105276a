#include "scenes/rooms.h"

namespace pl::scenes {

void BuildElderRoom(Scene&, GameObject&) {}

} // namespace pl::scenes
