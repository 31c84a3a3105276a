#include "daycycle/visibility_manager.h"

#include <algorithm>

#include "daycycle/disable_when_not_visible.h"
#include "daycycle/pose_match.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"

namespace pl {

void VisibilityManager::Awake() {
    if (!ClaimSingleton(Instance, *this, Duplicate::RemoveObject)) return;
    mainCamera = Camera::main();
}

void VisibilityManager::Start() {
    if (mainCamera) return;
    mainCamera = Camera::main();
    if (!mainCamera)
        Log::Warning("VisibilityManager on '" + gameObject().name + "' found no main camera; nothing is culled");
}

void VisibilityManager::Update() {
    timer += Time::deltaTime();
    if (timer < checkInterval) return;
    const Camera* camera = mainCamera.get();
    if (!camera) {
        timer = 0.f;
        return;
    }
    const Transform& t = camera->transform();
    if (pose::SamePosition(t.position(), lastCameraPosition) && pose::SameRotation(t.rotation(), lastCameraRotation)) {
        timer = 0.f;
        return;
    }
    RunCheck(*camera);
    lastCameraPosition = t.position();
    lastCameraRotation = t.rotation();
    timer = 0.f;
}

void VisibilityManager::RunCheck(const Camera& camera) {
    const Camera::FrustumPlanes planes = camera.CalculateFrustumPlanes();
    // Indexed: a check never changes the list, but a handle may read empty once its object is freed.
    for (std::size_t i = 0; i < trackedObjects.size(); ++i) {
        DisableWhenNotVisible* obj = trackedObjects[i].get();
        if (!obj || obj->isMarkedForDestroy()) continue;
        obj->CheckVisibility(planes);
    }
}

void VisibilityManager::Register(DisableWhenNotVisible& obj) {
    if (tracked_.insert(&obj).second) trackedObjects.emplace_back(&obj);
}

void VisibilityManager::Unregister(DisableWhenNotVisible& obj) {
    if (tracked_.erase(&obj) == 0) return;
    const auto it = std::find_if(trackedObjects.begin(), trackedObjects.end(),
                                 [&](const Ref<DisableWhenNotVisible>& r) { return r.get() == &obj; });
    if (it != trackedObjects.end()) trackedObjects.erase(it);
}

}  // namespace pl
