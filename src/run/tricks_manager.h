#pragma once
// TricksManager: the rider's flips in the air, one per airtime. Late in each frame, while the rider is in the
// air (`mov->grounded` false), it takes the pointer position as the airtime's start, and a vertical pointer
// travel of at least `sens` pixels from there starts a front flip (upwards) or a back flip (downwards). A flip
// runs (`isDone` false) until its end hook, DisableCam::DisTrickCam, comes; landing before that is a death (the
// defeat manager's landing check). A contact with a "Ground" object ends the airtime; it is handled whether or
// not the component is enabled. While the rider is dead, and after a revive until its movement is back, no
// test runs: the movement's ground test is not fresh then.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pl {

class Animator;
class Movement;

class TricksManager : public Component {
public:
    Ref<Movement> mov;
    Ref<Animator> anim;
    // Vertical pointer travel in screen pixels that makes a flip; replaced by the saved "SwipeAmmount" at start.
    float sens = 0.f;
    // Pointer position (pixels, z = 0) taken at the start of the airtime; the zero vector means none is held.
    Vector3 startPos{0.f};
    // Switched on at a flip's start when `useTrickCam` is set; switched off by DisableCam().
    Ref<GameObject> trickCam;
    bool useTrickCam = false;
    // True while no flip is running.
    bool isDone = true;
    // Flips of this run; only ever grow.
    int frontTricks = 0;
    int backTricks = 0;
    // 1 once the current airtime has taken its start position; 0 again after a "Ground" contact.
    int cnt = 0;

    // Target frame rate 120 and `sens` from the saves: once, before the first late-frame test.
    void Start() override;
    // The three tests: take the start position, front flip, back flip (in that order).
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    [[nodiscard]] unsigned passes() const override { return kLateUpdate; }

    // Root motion back on and the trick camera off; bound by scene data to a flip's end.
    void DisableCam();

private:
    enum class Flip { Front, Back };
    void DoFlip(Flip flip);
};

}  // namespace pl
