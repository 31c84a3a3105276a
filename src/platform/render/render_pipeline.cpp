/*
 * Checks the render scale, shadow distance and shadow map size before storing them in process-wide
 * static fields.
 */
#include "platform/render/render_pipeline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace pl {

void RenderPipeline::SetRenderScale(float scale) {
    // NaN compares false against both bounds, so the clamp below would not catch it.
    if (!std::isfinite(scale)) {
        Log::Warning("RenderPipeline: render scale " + std::to_string(scale) + " refused; stays " +
                     std::to_string(renderScale_));
        return;
    }
    renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

void RenderPipeline::SetShadowDistance(float distance) {
    if (!std::isfinite(distance)) {
        Log::Warning("RenderPipeline: shadow distance " + std::to_string(distance) + " refused");
        return;
    }
    shadowDistance_ = std::max(distance, 0.f);
}

void RenderPipeline::SetMainLightShadowmapResolution(int texels) {
    const int held = std::clamp(texels, kMinShadowmapResolution, kMaxShadowmapResolution);
    // Rounding the logarithm picks the nearest power by ratio: 3000 has a log2 of about 11.55, so
    // the exponent is 12 and the result 4096. Clamping first keeps zero and negative input away
    // from log2.
    const int exponent = static_cast<int>(std::lround(std::log2(static_cast<double>(held))));
    shadowmapResolution_ = std::clamp(1 << exponent, kMinShadowmapResolution, kMaxShadowmapResolution);
}

void RenderPipeline::Reset() {
    renderScale_ = 1.f;
    shadowDistance_ = 50.f;
    shadowmapResolution_ = 2048;
    supportsShadows_ = true;
}

}  // namespace pl
