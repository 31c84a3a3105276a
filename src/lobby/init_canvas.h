#pragma once
// InitCanvas: fades the loading screen in when its object starts.
#include "platform/anim/clip_player.h"

namespace pl {

class InitCanvas : public Component {
public:
    Ref<ClipPlayer> anim;
    void Start() override {
        if (anim) anim->Play("FadeInLoadingScreen");
    }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
