#pragma once
// AudioSystem: advances every AudioSource once per frame. It is an extension of the engine's persistent scene,
// so it runs in step 6 of every frame whatever scene is loaded (scene loads never remove it), and it advances by
// the frame's unscaled time (Time::unscaledDeltaTime): sound runs in real time, the time scale reaches it only
// through pitches that game code sets. After the sources it pumps the device.
#include <vector>

#include "platform/core/scene.h"

namespace pl {

class AudioSource;

class AudioSystem final : public SceneExtension {
public:
    explicit AudioSystem(Scene& /*persistent*/) {}

    // Creates the system on the current engine's persistent scene if it is missing; nothing without an engine.
    static void EnsurePumped();
    // Advances every live source by `realDt` seconds, then pumps the device. Advance calls it each frame.
    static void Step(float realDt);

    void Advance(float scaledDt) override;

private:
    friend class AudioSource;
    static void Register(AudioSource& s);
    static void Unregister(AudioSource& s);
    static std::vector<AudioSource*>& Sources();
};

}  // namespace pl
