#include "scenes/rooms.h"

namespace pl::scenes {

void BuildCabinScene(Scene&) {}

} // namespace pl::scenes
