#pragma once
// RenderPipeline: the quality settings of the renderer, shared by every scene for the life of the process
// (a value set in one scene stays in force in the next). The setters hold their values in range:
//  - renderScale: the fraction of the window's resolution that 3D is drawn at, held in [0.1, 2]; a value
//    outside takes the nearer end; a non-finite value is refused (logged) and the old value stays.
//  - shadowDistance: world units from the camera within which shadows are drawn; negative values become 0
//    (0 draws no shadows); non-finite values are refused.
//  - mainLightShadowmapResolution: texels per side of the main light's shadow map, one of 256, 512, 1024,
//    2048, 4096. Other values are held in [256, 4096] and rounded to the nearest power of two by ratio: the
//    boundary between 256 and 512 is 256 * sqrt 2 ~ 362.04, so 362 gives 256 and 363 gives 512.
// Reset() restores the start values (render scale 1, shadow distance 50, resolution 2048, shadows supported).
namespace pl {

class RenderPipeline {
public:
    static constexpr float kMinRenderScale = 0.1f;
    static constexpr float kMaxRenderScale = 2.f;
    static constexpr int kMinShadowmapResolution = 256;
    static constexpr int kMaxShadowmapResolution = 4096;

    [[nodiscard]] static float renderScale() { return renderScale_; }
    static void SetRenderScale(float scale);

    [[nodiscard]] static float shadowDistance() { return shadowDistance_; }
    static void SetShadowDistance(float distance);

    [[nodiscard]] static int mainLightShadowmapResolution() { return shadowmapResolution_; }
    static void SetMainLightShadowmapResolution(int texels);

    // Whether the renderer draws shadows at all (the platform's capability; the renderer clears it when the
    // device cannot).
    [[nodiscard]] static bool supportsMainLightShadows() { return supportsShadows_; }
    static void SetSupportsMainLightShadows(bool on) { supportsShadows_ = on; }
    // Shadows are drawn when supported and the distance is above 0.
    [[nodiscard]] static bool shadowsActive() { return supportsShadows_ && shadowDistance_ > 0.f; }

    static void Reset();

private:
    static inline float renderScale_ = 1.f;
    static inline float shadowDistance_ = 50.f;
    static inline int shadowmapResolution_ = 2048;
    static inline bool supportsShadows_ = true;
};

}  // namespace pl
