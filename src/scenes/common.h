#pragma once
// Pieces every scene shares: the kept audio service (a copy in each scene, so that any scene started first
// has sound; later copies remove themselves), a sun, and the winter look of the world.
#include "platform/core/scene.h"
#include "platform/render/light.h"

namespace pl {
class DayNightCycleManager;
}

namespace pl::scenes {

// The audio service with its two sources and the game's music and effect libraries.
GameObject& AddAudioService(Scene& s);
// A directional light tilted down towards +z, registered as the scene's sun.
Light& AddSun(Scene& s, const Vector3& eulerDegrees = {50.f, -30.f, 0.f});
// Ambient light, fog and sky colour of a snowy day.
void ApplyWinterLook();
// The game clock lighting the scene from the saved hour: `secondsPerHour` of game time per clock hour (0: the
// clock stands still at the saved hour).
DayNightCycleManager& AddDayCycle(Scene& s, Light& sun, float secondsPerHour, Light* playerLight = nullptr);

}  // namespace pl::scenes
