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
namespace {
// The stamp of an entry that no check has seen yet: its pose may differ from the one it remembers (an object
// registered by hand after it moved), so its first check always runs. No transform ever carries this stamp.
constexpr std::uint64_t kNotChecked = ~std::uint64_t{0};
}  // namespace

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
    // With an interval of 0.5, a timer at 0.49 and a frame of 0.02 give 0.51 and pass; the paths
    // below then restart from 0, not from 0.01.
    if (timer < checkInterval) return;
    const Camera* camera = mainCamera.get();
    if (!camera) {
        timer = 0.f;
        return;
    }
    const Transform& t = camera->transform();
    // Compares with the camera pose of the last check that ran, not of the last frame, so small
    // movements add up until they exceed the match limits.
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
        if (!obj) continue;
        Watch& w = watches_[i];
        const std::uint64_t stamp = w.transform->hierarchyStamp();
        if (stamp == w.stamp) continue;  // not moved since its pose was taken: the check would change nothing
        if (obj->isMarkedForDestroy()) continue;
        w.stamp = stamp;
        obj->CheckVisibility(planes);
    }
}

void VisibilityManager::Register(DisableWhenNotVisible& obj) {
    if (!tracked_.insert(&obj).second) return;
    trackedObjects.emplace_back(&obj);
    watches_.push_back({&obj.transform(), kNotChecked});
}

void VisibilityManager::Unregister(DisableWhenNotVisible& obj) {
    if (tracked_.erase(&obj) == 0) return;
    const auto it = std::find_if(trackedObjects.begin(), trackedObjects.end(),
                                 [&](const Ref<DisableWhenNotVisible>& r) { return r.get() == &obj; });
    if (it == trackedObjects.end()) return;
    watches_.erase(watches_.begin() + (it - trackedObjects.begin()));
    trackedObjects.erase(it);
}

}  // namespace pl
