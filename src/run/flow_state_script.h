#pragma once
// FlowStateScript: the flow bar and the flow state. Each fill (FillBar, bound by scene data with an amount)
// shows the bar, adds to it (held at its maximum, `powerRequired`) and hides it again 2 s of game time later;
// the fill that makes the bar full switches the outline on, and the next fill starts the flow state: an upward
// kick, the breakcore track, animations at triple speed and a time scale of 0.5. During the flow state the bar
// drains at 100 units per second of game time; when it is empty the flow state ends (bar hidden, animation
// speed 1, time scale 1). The bar's minimum must be 0.
#include "platform/core/component.h"

namespace pl {

class Animator;
class Outline;
class Rigidbody;
class Slider;

class FlowStateScript : public Component {
public:
    static constexpr float kDrainPerSecond = 100.f;
    static constexpr float kHideDelay = 2.f;

    Ref<Slider> progressSlider;
    Ref<Outline> outline;
    Ref<Rigidbody> rb;
    // Upward force (world y) added for one physics step at the start of a flow state.
    float jumpPower = 0.f;
    // The bar's maximum; a flow state lasts powerRequired / 100 seconds of game time.
    float powerRequired = 0.f;
    Ref<Animator> anim;
    bool isInFlowState = false;

    // Hides the bar, switches the outline off and sets the bar's maximum.
    void Start() override;
    // The drain, while a flow state runs.
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    void FillBar(float ammount);

private:
    void BeginFlow();
    void EndFlow();
    void ShowBar(bool on) const;
    // Each partial fill starts one; none is ever cancelled.
    Routine HideLater();
};

}  // namespace pl
