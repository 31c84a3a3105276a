#include "run/platform_manager.h"

namespace pl {

void PlatformManager::SpawnObjects2() {}

} // namespace pl
