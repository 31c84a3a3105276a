#pragma once
// CameraFollow: keeps a camera behind and above a target, looking a little ahead of it. Runs late in the
// frame, after the target moved; it follows on the unscaled clock so a slowed game still frames the rider.
#include "platform/core/component.h"
#include "platform/core/transform_ref.h"

namespace pl {

class CameraFollow : public Component {
public:
    TransformRef target;
    // World offset from the target to the camera.
    Vector3 offset{0.f, 7.f, -12.f};
    // Point looked at, as a world offset from the target.
    Vector3 lookOffset{0.f, 1.f, 10.f};
    // How quickly the camera closes the gap to its place, per second (0: at once).
    float sharpness = 8.f;

    void Start() override;
    void LateUpdate() override;
    [[nodiscard]] unsigned passes() const override { return kLateUpdate; }

private:
    void Place(float blend);
};

} // namespace pl
