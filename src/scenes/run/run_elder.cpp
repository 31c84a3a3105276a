#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildElder(Scene&, RunParts&) {}

} // namespace pl::scenes::run
