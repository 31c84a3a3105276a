#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void DecoratePiece(Scene&, GameObject&, const RunParts&) {}
void DecorateObstacle(Scene&, GameObject&, bool) {}

} // namespace pl::scenes::run
