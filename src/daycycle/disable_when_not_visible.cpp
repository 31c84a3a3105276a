/*
 * Remembers its object's pose and, on a check from VisibilityManager, tests the renderer's box
 * against the camera planes only if that pose has changed. Start records the first pose before
 * registering, and OnDestroy takes the object off the manager's list.
 */
#include "daycycle/disable_when_not_visible.h"

#include "daycycle/pose_match.h"
#include "daycycle/visibility_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

void DisableWhenNotVisible::Start() {
    meshRenderer = GetComponent<MeshRenderer>();
    if (!meshRenderer) {
        Log::Warning("DisableWhenNotVisible on '" + gameObject().name + "' has no MeshRenderer; it is not culled");
        return;
    }
    lastPosition = transform().position();
    lastRotation = transform().rotation();
    if (VisibilityManager::Instance) VisibilityManager::Instance->Register(*this);
}

void DisableWhenNotVisible::OnDestroy() {
    if (VisibilityManager::Instance) VisibilityManager::Instance->Unregister(*this);
}

void DisableWhenNotVisible::CheckVisibility(const Camera::FrustumPlanes& cameraPlanes) {
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    // Must come before the two assignments below, which would otherwise make the poses match every
    // time.
    const bool unchanged = pose::SamePosition(position, lastPosition) && pose::SameRotation(rotation, lastRotation);
    lastPosition = position;
    lastRotation = rotation;
    if (unchanged || !meshRenderer) return;
    meshRenderer->SetEnabled(Camera::TestPlanesAABB(cameraPlanes, meshRenderer->bounds()));
}

}  // namespace pl
