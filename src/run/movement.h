#pragma once
// Movement: the rider's board physics and touch steering. Drives the body forward at `playerSpeed` (z velocity
// = playerSpeed × physics step length), steers it sideways towards the touched point of the slope with a
// fresh tween every frame, turns the visible body towards that point, tests the ground under the board, plays
// the sliding sound and ground effect while grounded, and aligns the rig with the slope on each shared tick.
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/core/transform_ref.h"
#include "platform/physics/rigidbody.h"
#include "run/defeat_manager.h"

namespace pl {

class StartPowerScript;

class Movement : public Component {
public:
    float groundDist = 2.f;
    Ref<Rigidbody> rb;
    // Steering tween duration factor: each frame's tween lasts speed × frame time.
    float speed = 0.f;
    float playerSpeed = 0.f;
    bool grounded = false;
    float distRange = 5.f;
    TransformRef orientation;
    Ref<DefeatManager> def;
    Ref<AudioSource> sled;
    // Degrees of yaw per world unit of sideways distance to the touched point.
    float ammount = 0.f;
    float ammountAirborne = 0.f;
    TransformRef player;
    Ref<GameObject> partLand;
    float lastSpeed = 0.f;
    TransformRef playerRig;
    float rotNormSpeed = 0.f;
    Ref<StartPowerScript> sps;

    // The last world point the finger touched.
    [[nodiscard]] const Vector3& touchedPoint() const { return pos; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate | kFixedUpdate; }

    // Slope alignment; runs on each shared tick while enabled.
    void AlignNormal();
    Routine StartDie();

private:
    Vector3 pos{0.f};
    Subscription tick_;
};

}  // namespace pl
