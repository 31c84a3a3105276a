#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildDeathScreen(Scene&, RunParts&) {}

} // namespace pl::scenes::run
