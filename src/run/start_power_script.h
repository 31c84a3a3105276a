#pragma once
// StartPowerScript: the launch phase. Downward swipes of at least "SwipeAmmount" / 5 pixels each add
// `powerToAdd` to the launch speed, which bleeds off at 5 per second; when the countdown runs out or the speed
// reaches "BoardMaxSpeed", the speed is handed to the rider 2 seconds later, tricks and steering come back,
// hold-to-play is allowed and the launch removes itself and its sliders.
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/slider.h"
#include "run/movement.h"
#include "run/tricks_manager.h"

namespace pl {

class StartPowerScript : public Component {
public:
    Ref<Slider> powerSlider;
    Ref<Slider> timeSlider;
    float timer = 0.f;
    float playerSpeedLimit = 0.f;
    float powerToAdd = 0.f;
    // Swipe threshold in pixels.
    float ammount = 0.f;
    Ref<Movement> mov;
    Ref<TricksManager> trickMan;
    Ref<Rigidbody> rb;
    float playerSpeed = 0.f;
    Ref<AudioSource> impulseSfx;

    [[nodiscard]] bool handOverStarted() const { return handOver_; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate | kFixedUpdate; }

    Routine GiveMov();

private:
    // Where the current swipe started, in pixels; all 0 means none is recorded.
    Vector3 startPos{0.f};
    bool handOver_ = false;
};

}  // namespace pl
