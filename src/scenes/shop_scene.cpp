#include "scenes/rooms.h"

namespace pl::scenes {

void BuildShopScene(Scene&) {}

} // namespace pl::scenes
