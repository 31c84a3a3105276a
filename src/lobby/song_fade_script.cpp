/*
 * Does nothing until FadeSong is called; with timeToFade 0.5 and type -1, volume 1 reaches 0 after
 * 2 s.
 */
#include "lobby/song_fade_script.h"

#include "platform/core/time.h"

namespace pl {

void SongFadeScript::Update() {
    if (!fade || !sfx) return;
    sfx->SetVolume(sfx->volume() + Time::deltaTime() * timeToFade * static_cast<float>(type));
}

}  // namespace pl
