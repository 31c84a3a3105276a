#pragma once
// DisableCam: hooks that scene data binds around a flip and a death. DisTrickCam ends the running flip (bound to
// the end of the flip animations); TriggerRevive and TriggerCam show the revive screen and the death camera
// (bound to the death's first event list).
#include "platform/core/component.h"

namespace pl {

class TricksManager;

class DisableCam : public Component {
public:
    Ref<GameObject> revScreen;
    Ref<GameObject> dieCam;
    Ref<TricksManager> tricksMan;

    // Ends the running flip: `tricksMan->isDone` = true and its animator's root motion on. Leaves the trick
    // camera alone (TricksManager::DisableCam switches it off).
    void DisTrickCam();
    // Shows `revScreen`.
    void TriggerRevive();
    // Shows `dieCam`.
    void TriggerCam();

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
