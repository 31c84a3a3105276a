#pragma once
// ClickEventRegister: a pressable object of the 3D scene. A press raises OnClick; for a house it also plays
// the fade-out animations and moves the camera to the pressed object over 0.5 s.
#include "platform/anim/clip_player.h"
#include "platform/core/event.h"

namespace pl {

class ClickEventRegister : public Component {
public:
    EventList OnClick;
    bool isHouse = true;
    Ref<ClipPlayer> anim;
    Ref<ClipPlayer> anim2;
    Ref<GameObject> cam;

    void OnPointerDown() override { TutorialFunction(); }
    [[nodiscard]] unsigned passes() const override { return 0; }
    // The same steps as a press.
    void TutorialFunction();
    void TriggerEvents() { OnClick.Invoke(); }
};

}  // namespace pl
