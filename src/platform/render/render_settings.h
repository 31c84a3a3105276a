#pragma once
// RenderSettings: the scene-wide lighting and fog state that the renderer reads each frame. Process-wide like
// the pipeline's settings; a scene's builder (or the day cycle) sets what it needs. Reset() restores the start
// values (tests and the host at start-up).
#include "platform/core/object.h"
#include "platform/render/color.h"
#include "platform/render/light.h"

namespace pl {

class RenderSettings {
public:
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.f};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    // Exponential modes: density per world unit.
    static inline float fogDensity = 0.01f;
    // Linear mode: world-unit distances from the camera where fog starts and where it is full.
    static inline float fogStartDistance = 0.f;
    static inline float fogEndDistance = 300.f;
    // The designated sun; empty when the scene has none.
    static inline Ref<Light> sun;

    // Fog amount in [0, 1] at `distance` world units from the camera under the current mode (0 without fog).
    [[nodiscard]] static float FogFactor(float distance);
    static void Reset();
};

}  // namespace pl
