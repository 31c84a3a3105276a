#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildResults(Scene&, RunParts&) {}

} // namespace pl::scenes::run
