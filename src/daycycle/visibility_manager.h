#pragma once
// VisibilityManager: the scene's visibility culling. Every `checkInterval` seconds of scaled game time, and
// only when the main camera has moved or turned since the last check that ran, it computes the camera's six
// view-volume planes once and hands them to every registered DisableWhenNotVisible in registration order.
// While the camera stands still no check runs and the timer starts over; the time by which the timer passed
// the interval is dropped, so checks are always at least `checkInterval` apart. The first due check always
// runs (the remembered camera rotation starts as all zeros, which matches no real rotation).
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace pl {

class DisableWhenNotVisible;

class VisibilityManager : public Component {
public:
    // The scene's one manager; only the manager writes it. A manager created while another live one is
    // registered destroys its whole object. Never cleared: it reads empty once the manager is freed.
    static inline Ref<VisibilityManager> Instance;

    // Seconds of scaled game time between checks.
    float checkInterval = 0.5f;

    // Registration, and the main camera taken once (never replaced). A scene whose camera is created after
    // the manager gets it at the manager's Start instead.
    void Awake() override;
    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Appends `obj` unless it is already tracked.
    void Register(DisableWhenNotVisible& obj);
    // Removes `obj` if it is tracked.
    void Unregister(DisableWhenNotVisible& obj);

    [[nodiscard]] const std::vector<Ref<DisableWhenNotVisible>>& TrackedObjects() const { return trackedObjects; }
    [[nodiscard]] Camera* MainCamera() const { return mainCamera.get(); }

private:
    void RunCheck(const Camera& camera);

    Ref<Camera> mainCamera;
    std::vector<Ref<DisableWhenNotVisible>> trackedObjects;
    // Beside each entry of `trackedObjects`: its object's transform and that transform's hierarchy stamp when
    // a check last took the object's pose (none yet: its first check runs). While the stamp is the same,
    // nothing in the parent chain has moved, so the pose is exactly the remembered one and the check would
    // change nothing: it is skipped after reading one number, and the thousands of coins and shadows that a
    // run leaves behind cost next to nothing. The transform is read only while its entry's handle is live
    // (an object unregisters when it is destroyed).
    struct Watch {
        const Transform* transform;
        std::uint64_t stamp;
    };
    std::vector<Watch> watches_;
    // The same objects, for the at-most-once test without a walk of the list (a run tracks thousands).
    std::unordered_set<const DisableWhenNotVisible*> tracked_;
    Vector3 lastCameraPosition{0.f};
    Quaternion lastCameraRotation{0.f, 0.f, 0.f, 0.f};
    float timer = 0.f;
};

}  // namespace pl
