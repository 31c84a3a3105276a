#pragma once
// GameManager: the run scene's manager. Starts the opening music and the first track slot, and applies the
// hold-to-play rule every frame: full speed while a finger is down (and during the launch phase and while the
// rider is dead), otherwise the time scale falls by four times the scaled frame time towards 0; the music's
// pitch follows the time scale.
#include "platform/core/component.h"
#include "run/defeat_manager.h"
#include "run/platform_manager.h"

namespace pl {

class GameManager : public Component {
public:
    static inline Ref<GameManager> i;

    Ref<DefeatManager> def;
    Ref<PlatformManager> pm;
    // Whether the hold-to-play slow-down is allowed; the launch phase's hand-over sets it.
    bool canPause = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }
};

}  // namespace pl
