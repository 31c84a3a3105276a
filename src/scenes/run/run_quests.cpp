#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildQuestProgress(Scene&, RunParts&) {}

} // namespace pl::scenes::run
