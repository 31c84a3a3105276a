#pragma once
// CameraFollow: keeps a camera behind and above a target, looking down the track. Runs late in the frame,
// after the target moved; it follows on the unscaled clock so a slowed game still frames the rider.
//
// The camera follows the target down the track (its z), at a fixed height above the track's surface, never its
// sideways position nor its jumps: it stays above the line x = `lineX`, on the plane `surfaceY` + `gradient`
// × z raised by `offset.y`, and keeps one fixed orientation. The rider steers towards the point of the slope
// under the finger, found by a ray through this camera; a camera that moved or turned with the rider's x
// would carry that point along with the rider, so that a still finger would steer on and on (a feedback loop
// that runs the rider to the track's edge when the steering is quick), and one that rose with the rider's
// jumps would move the point outwards in every jump. With the camera's x, height above the slope and
// orientation fixed, a still finger names one line of the slope, whatever the steering setting.
#include "platform/core/component.h"
#include "platform/core/transform_ref.h"

namespace pl {

class CameraFollow : public Component {
public:
    TransformRef target;
    // The camera's place from the target: z behind it, y above the track's surface at that z; x is not used
    // (see `lineX`).
    Vector3 offset{0.f, 8.f, -12.f};
    // Point looked at, as a world offset from the target's place; gives the fixed viewing direction
    // (lookOffset − offset, x included).
    Vector3 lookOffset{0.f, 1.f, 10.f};
    // The world x the camera stays at.
    float lineX = 0.f;
    // The track's surface, a plane across x: its height at z 0 and its rise per unit of z.
    float surfaceY = 0.f;
    float gradient = 0.f;
    // How quickly the camera closes the gap to its place, per second (0: at once).
    float sharpness = 8.f;

    void Start() override;
    void LateUpdate() override;
    [[nodiscard]] unsigned passes() const override { return kLateUpdate; }

    // Where the camera goes for a target at `at` (only its z counts).
    [[nodiscard]] Vector3 Goal(const Vector3& at) const;

private:
    void Place(float blend);
};

}  // namespace pl
