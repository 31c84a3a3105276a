#pragma once
// PlayAnimScript: plays a named clip on a clip player.
#include <string>

#include "platform/anim/clip_player.h"

namespace pl {

class PlayAnimScript : public Component {
public:
    Ref<ClipPlayer> anim;
    void PlayAnim(const std::string& clip) {
        if (anim) anim->Play(clip);
    }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
