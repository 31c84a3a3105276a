#pragma once
// DisableWhenNotVisible: lets the scene's VisibilityManager switch this object's own MeshRenderer off while
// its box is outside the main camera's view volume. Registers with the manager when it starts (an object that
// starts while there is no manager is never registered and stays drawn) and unregisters when destroyed.
// The renderer is switched only by a check that finds the object moved or turned since its previous check
// (or its start); an object that stands still keeps its renderer as it is.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace pl {

class DisableWhenNotVisible : public Component {
public:
    // Needs a MeshRenderer on its own object; without one it logs a warning and takes no part in culling.
    void Start() override;
    void OnDestroy() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // One object's part of a check, with the camera's six view-volume planes: the remembered pose always
    // takes the current one; if the pose changed, the renderer is on exactly when its world box is at least
    // partly inside the planes. Called by the manager only.
    void CheckVisibility(const Camera::FrustumPlanes& cameraPlanes);

private:
    Ref<MeshRenderer> meshRenderer;
    Vector3 lastPosition{0.f};
    Quaternion lastRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace pl
