#pragma once
// RenderList: what one frame draws, gathered from every loaded scene (the active and the persistent one)
// without touching GL, so that the rules can be tested headless:
//  - meshes: enabled MeshRenderers on active objects whose MeshFilter holds a mesh with triangles, with
//    their world matrix and world bounds, and the Outline (if any) that covers them: an enabled Outline on
//    the renderer's object or an ancestor (the nearest one wins);
//  - particles: enabled ParticleEffects on active objects that have live particles, split into world and
//    canvas effects;
//  - the sun: RenderSettings::sun while it is enabled on an active object, else the first enabled
//    directional light on an active object (in creation order), else none;
//  - lights: the enabled point and spot lights on active objects, in creation order.
// Objects marked for destruction are skipped. Pointers are valid for the current frame only.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bounds.h"
#include "platform/render/color.h"

namespace pl {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class Outline;
class ParticleEffect;

class RenderList {
public:
    struct MeshItem {
        const MeshRenderer* renderer = nullptr;
        std::shared_ptr<const Mesh> mesh;
        Matrix4 model{1.f};
        Bounds bounds;
        const Outline* outline = nullptr;
    };

    void Collect();

    [[nodiscard]] const std::vector<MeshItem>& meshes() const { return meshes_; }
    [[nodiscard]] const std::vector<const ParticleEffect*>& worldParticles() const { return worldParticles_; }
    [[nodiscard]] const std::vector<const ParticleEffect*>& canvasParticles() const { return canvasParticles_; }
    [[nodiscard]] const Light* sun() const { return sun_; }
    [[nodiscard]] const std::vector<const Light*>& lights() const { return lights_; }

private:
    std::vector<MeshItem> meshes_;
    std::vector<const ParticleEffect*> worldParticles_;
    std::vector<const ParticleEffect*> canvasParticles_;
    std::vector<const Light*> lights_;
    const Light* sun_ = nullptr;
};

}  // namespace pl
