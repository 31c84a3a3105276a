#pragma once
// SongFadeScript: once started, moves a source's volume by timeToFade × type per second of game time, for the
// rest of its life (the source holds the volume within 0..1).
#include "platform/audio/audio_source.h"

namespace pl {

class SongFadeScript : public Component {
public:
    Ref<AudioSource> sfx;
    float timeToFade = 0.f;

    void FadeSong(int sens) {
        type = sens;
        fade = true;
    }
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }
    [[nodiscard]] int direction() const { return type; }
    [[nodiscard]] bool fading() const { return fade; }

private:
    int type = 1;
    bool fade = false;
};

}  // namespace pl
